#include "platform/sdl_compat.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

// Last: it brings Xlib, whose macros (None, Bool, Status) nothing above should see.
#include <SDL_syswm.h>

namespace tl::sdlcompat {

bool IsMainThread() { return syscall(SYS_gettid) == getpid(); }

bool PushWindowCloseRequested(SDL_Window* window) {
  if (window == nullptr) return false;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.timestamp = SDL_GetTicks();
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  return SDL_PushEvent(&event) == 1;
}

_XDisplay* X11DisplayOf(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  return wm.info.x11.display;
}

uint32_t UtilityWindowFlags() {
  // SDL2's utility type alone leaves the window in the task bar and under the others; X11
  // has no "hide with the application" for it.
  return SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
}

}  // namespace tl::sdlcompat
