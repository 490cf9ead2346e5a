/*
 * Switches the screen saver through SDL, checking first that video is up because SDL2's own calls
 * report no failure.
 */
#include "platform/sdl_compat_screen_saver.h"

#include <SDL.h>

namespace tl::sdlcompat {

bool SetScreenSaverEnabled(bool enabled) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    SDL_SetError("Video subsystem has not been initialized");
    return false;
  }
  if (enabled) {
    SDL_EnableScreenSaver();
  } else {
    SDL_DisableScreenSaver();
  }
  return true;
}

}  // namespace tl::sdlcompat
