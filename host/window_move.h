// A move of the borderless main window that the program carries out itself. A left press on
// the draggable video arms it; the window then follows the pointer only while that press is
// held and stops with its release. Pure; screen coordinates.
#pragma once

#include <cstdint>
#include <optional>

namespace tl {

struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

class WindowMove {
 public:
  // A left press with the pointer at `pointer` and the window's top-left corner at `window`.
  void Press(ScreenPoint pointer, ScreenPoint window);
  // The pointer is at `pointer`, with the left button `held` or not. While the press is held:
  // the window's new top-left corner, moved by as much as the pointer moved since the press,
  // when that differs from the last one given. Motion without the button ends the move: its
  // release went somewhere else.
  std::optional<ScreenPoint> Motion(ScreenPoint pointer, bool held);
  // The release, a lost focus or anything else that ends the press.
  void End() { press_.reset(); }
  bool armed() const { return press_.has_value(); }

 private:
  struct Held {
    ScreenPoint pointer;
    ScreenPoint window;
    ScreenPoint last;  // the corner given last
  };
  std::optional<Held> press_;
};

}  // namespace tl
