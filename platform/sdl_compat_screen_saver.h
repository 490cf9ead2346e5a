// SDL3's SDL_DisableScreenSaver / SDL_EnableScreenSaver, which report failure; SDL2's return
// nothing and do nothing while the video subsystem is down.
#pragma once

namespace tl::sdlcompat {

// False, with SDL's error text set, while SDL's video subsystem is not initialised.
bool SetScreenSaverEnabled(bool enabled);

}  // namespace tl::sdlcompat
