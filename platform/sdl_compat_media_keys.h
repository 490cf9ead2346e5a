// SDL3's separate media Play and Pause keys on SDL2 under X11. SDL2 gives the Play key and
// the Play/Pause key one code (SDLK_AUDIOPLAY) and the Pause key none at all, so a headset
// or remote that sends Play and Pause toggled the playback at one press in two. The X key
// events tell the keys apart by the keymap, as SDL3 does by the key: a key whose symbols
// hold XF86AudioPlay without XF86AudioPause is Play, a press whose symbol is XF86AudioPause
// is Pause, and XF86AudioPlay on a key that also holds XF86AudioPause is Play/Pause.
#pragma once

#include <cstdint>

namespace tl::sdlcompat {

// The key codes of the three keys as key presses carry them (SDL3's SDLK_MEDIA_PLAY,
// SDLK_MEDIA_PAUSE and SDLK_MEDIA_PLAY_PAUSE): Play/Pause keeps SDL2's SDLK_AUDIOPLAY, and
// Play and Pause take codes beyond every scancode SDL2 knows, which it never gives.
inline constexpr uint32_t kMediaPlayPauseKey = 0x40000105;
inline constexpr uint32_t kMediaPlayKey = 0x40000201;
inline constexpr uint32_t kMediaPauseKey = 0x40000202;

// Once SDL's video runs on X11: presses of the Play and Pause keys come as SDL_KEYDOWN of
// kMediaPlayKey and kMediaPauseKey (repeat set while the key is held), to the window with
// the keyboard focus, instead of SDL2's own SDLK_AUDIOPLAY or nothing. An event filter set
// before is chained behind; events already queued stay. Nothing for another video driver,
// where SDLK_AUDIOPLAY stays the Play/Pause key. Main thread.
void TellMediaPlayAndPauseApart();

}  // namespace tl::sdlcompat
