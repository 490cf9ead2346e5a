#include "platform/sdl_compat.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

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

}  // namespace tl::sdlcompat
