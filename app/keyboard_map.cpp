#include "app/keyboard_map.h"

#include <SDL_keycode.h>

#include "core/playback_commands.h"
#include "host/shortcut_keys.h"

namespace tl::app {
namespace {

using player_core::PlayerShortcut;

enum class When { kNoRepeat, kAlways, kPlayerPaused, kPlayerPlaying };

struct MediaKey {
  uint32_t key;
  PlayerShortcut shortcut;
  When when;
};

// SDL2 has one key for the media Play, Pause and Play/Pause keys (X11 reports them all as
// play): it is the Play/Pause row, and the two conditional rows have no key of their own.
constexpr MediaKey kMediaKeys[] = {
    {SDLK_AUDIOPLAY, PlayerShortcut::TogglePause, When::kNoRepeat},
    {SDLK_AUDIOSTOP, PlayerShortcut::Stop, When::kNoRepeat},
    {SDLK_AUDIONEXT, PlayerShortcut::PlayNext, When::kNoRepeat},
    {SDLK_AUDIOPREV, PlayerShortcut::PlayPrevious, When::kNoRepeat},
    {SDLK_VOLUMEUP, PlayerShortcut::VolumeUp, When::kAlways},
    {SDLK_VOLUMEDOWN, PlayerShortcut::VolumeDown, When::kAlways},
    {SDLK_AUDIOMUTE, PlayerShortcut::ToggleMute, When::kNoRepeat},
    {SDLK_MUTE, PlayerShortcut::ToggleMute, When::kNoRepeat},
    {SDLK_AUDIOFASTFORWARD, PlayerShortcut::SeekForward, When::kAlways},
    {SDLK_AUDIOREWIND, PlayerShortcut::SeekBackward, When::kAlways},
};

bool Passes(When when, bool repeat, bool player_exists, bool playing) {
  switch (when) {
    case When::kAlways: return true;
    case When::kNoRepeat: return !repeat;
    case When::kPlayerPaused: return !repeat && player_exists && !playing;
    case When::kPlayerPlaying: return !repeat && player_exists && playing;
  }
  return false;
}

bool Command(const KeyPress& key) { return (key.modifiers & kCommandModifiers) != 0; }

}  // namespace

KeyMapChoice ChooseKeyMapAction(const KeyPress& key, bool player_exists, bool playing) {
  if (key.key == SDLK_F2 && !key.repeat) return {KeyMapAction::kToggleSettings};
  if (key.key == SDLK_F3 && !key.repeat) return {KeyMapAction::kShowUrlDialog};
  for (const MediaKey& media : kMediaKeys) {
    if (media.key == key.key && Passes(media.when, key.repeat, player_exists, playing)) {
      return {KeyMapAction::kMediaShortcut, media.shortcut};
    }
  }
  if (key.key == SDLK_o && Command(key) && !key.repeat) {
    return {(key.modifiers & kShiftModifiers) != 0 ? KeyMapAction::kSearchSubtitle : KeyMapAction::kOpenVideo};
  }
  if ((key.modifiers & kNoOneKeyModifiers) != 0) return {};
  const PlayerShortcut shortcut = player_core::DecodeShortcut(tl::ShortcutKeyFromSdl(key.key), key.repeat);
  if (shortcut == PlayerShortcut::None) return {};
  return {KeyMapAction::kShortcut, shortcut};
}

bool IsNewInstanceKey(const KeyPress& key) { return key.key == SDLK_n && Command(key) && !key.repeat; }

}  // namespace tl::app
