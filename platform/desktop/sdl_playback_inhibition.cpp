/*
 * Passes the negated wish to SDL's screen-saver switch and logs a failure only when the call
 * before it had not failed too.
 */
#include "platform/desktop/sdl_playback_inhibition.h"

#include <SDL_error.h>
#include <SDL_log.h>

#include "platform/sdl_compat_screen_saver.h"

namespace player::platform {

bool SdlPlaybackInhibition::SetInhibited(bool inhibited) {
  const bool ok = tl::sdlcompat::SetScreenSaverEnabled(!inhibited);
  if (!ok && !failureLogged) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Cannot update playback screen inhibition: %s", SDL_GetError());
  }
  failureLogged = !ok;
  return ok;
}

}  // namespace player::platform
