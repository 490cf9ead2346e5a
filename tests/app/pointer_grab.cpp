/*
 * Takes the pointer over its own X connection for as long as the object lives; without a server to
 * connect to, held() stays false and the destructor does nothing.
 */
#include "tests/app/pointer_grab.h"

#include <X11/Xlib.h>

namespace test {

PointerGrab::PointerGrab() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) return;
  held_ = XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                       None, None, CurrentTime) == GrabSuccess;
  XSync(display_, False);
}

PointerGrab::~PointerGrab() {
  if (display_ == nullptr) return;
  XUngrabPointer(display_, CurrentTime);
  XCloseDisplay(display_);
}

}  // namespace test
