// Another X client holding the pointer while it lives, as the window manager does while it
// moves a window or a screen-grab tool does: the X server refuses every other grab meanwhile.
#pragma once

struct _XDisplay;

namespace test {

class PointerGrab {
 public:
  PointerGrab();
  ~PointerGrab();
  PointerGrab(const PointerGrab&) = delete;
  PointerGrab& operator=(const PointerGrab&) = delete;

  bool held() const { return held_; }

 private:
  _XDisplay* display_ = nullptr;
  bool held_ = false;
};

}  // namespace test
