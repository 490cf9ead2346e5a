// The answer of the form runtime to one pointer event, routed by the host to the player.
#pragma once

#include <cstdint>
#include <string>

namespace ui::fmx {

enum class ActionKind : int32_t {
  None = 0,
  Click = 1,
  DoubleClick = 2,
  Slider = 3,  // drag of "SliderPos"
  Popup = 4,   // a popup menu is asked for; `name` is the menu name
  Change = 5,  // value of a track bar or colour panel changed
};

struct Action {
  ActionKind kind = ActionKind::None;
  std::string name;  // node name; the menu name for Popup; "SliderPos" for Slider
  // Change: the node's value, or a colour panel's ARGB colour as a number. Slider: the
  // ratio 0..1. String grid Click and DoubleClick: the row. Otherwise 0.
  double value = 0;
  int column = -1;  // string grid column of a Click or DoubleClick, else -1
};

}  // namespace ui::fmx
