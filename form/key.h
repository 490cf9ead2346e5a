// The editing keys the form runtime understands; hosts map their key codes to these and
// everything else to None.
#pragma once

#include <cstdint>

namespace ui::fmx {

enum class Key : int32_t {
  None = 0,
  A = 1,
  C = 2,
  X = 3,
  Left = 4,
  Right = 5,
  Up = 6,
  Down = 7,
  Home = 8,
  End = 9,
  Delete = 10,  // forward delete
  Return = 11,
  Space = 12,
};

}  // namespace ui::fmx
