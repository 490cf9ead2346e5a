#include "tests/support/x11_error.h"

#include "platform/sdl_compat.h"

// Last: it brings Xlib's macros (None, Bool, Status), which nothing above should see.
#include <X11/Xlib.h>

namespace test {

void MeetAnX11Error(SDL_Window* window) {
  Display* display = tl::sdlcompat::X11DisplayOf(window);
  if (display == nullptr) return;
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(display, gone);
  XMapWindow(display, gone);
  XSync(display, False);
}

}  // namespace test
