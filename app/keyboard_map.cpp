/*
 * Turns a key press into a menu command by searching a constant table from the top. A row takes a
 * press when the key, the repeat flag, the modifiers and the player's state all agree, and the
 * first such row wins. The release of a seek key is judged from the same table by its key code
 * alone, while the shortcut for a new instance is tested apart from it.
 */
#include "app/keyboard_map.h"

#include <SDL_keycode.h>

#include "platform/sdl_compat_media_keys.h"

namespace tl::app {
namespace {

using Kind = player_core::MenuCommandKind;
using enum ModifierRule;
using enum RepeatRule;

// Rows may share a key as long as their rules tell them apart. O with Control and Shift opens a
// subtitle, O with Control but no Shift opens a video, and O without Control, Alt or Super opens a
// video through a third row that also wakes the panels. A new row for a key already listed must
// either exclude the earlier ones by its rules or stand before them, or it is never reached.
constexpr KeyRow kKeyboardMap[] = {
    {SDLK_F2, kAny, kNoRepeat, Kind::ToggleSettings, false},
    {SDLK_F3, kAny, kNoRepeat, Kind::OpenUrl, false},
    // Play only plays and Pause only pauses: a headset that sends them in turn stays in step.
    {sdlcompat::kMediaPlayKey, kAny, kNoRepeat, Kind::TogglePause, true, PlayerRule::kNotPlaying},
    {sdlcompat::kMediaPauseKey, kAny, kNoRepeat, Kind::TogglePause, true, PlayerRule::kPlaying},
    {sdlcompat::kMediaPlayPauseKey, kAny, kNoRepeat, Kind::TogglePause, true},
    {SDLK_AUDIOSTOP, kAny, kNoRepeat, Kind::Stop, true},
    {SDLK_AUDIONEXT, kAny, kNoRepeat, Kind::PlayNext, true},
    {SDLK_AUDIOPREV, kAny, kNoRepeat, Kind::PlayPrevious, true},
    {SDLK_VOLUMEUP, kAny, kAlways, Kind::VolumeUp, true},
    {SDLK_VOLUMEDOWN, kAny, kAlways, Kind::VolumeDown, true},
    {SDLK_AUDIOMUTE, kAny, kNoRepeat, Kind::ToggleMute, true},
    {SDLK_MUTE, kAny, kNoRepeat, Kind::ToggleMute, true},
    {SDLK_AUDIOFASTFORWARD, kAny, kAlways, Kind::SeekForward, true},
    {SDLK_AUDIOREWIND, kAny, kAlways, Kind::SeekBackward, true},
    {SDLK_o, kCommandShift, kNoRepeat, Kind::SubtitleOpenFile, false},
    {SDLK_o, kCommand, kNoRepeat, Kind::OpenVideo, false},
    {SDLK_SPACE, kOneKey, kAlways, Kind::TogglePause, true},
    {SDLK_s, kOneKey, kAlways, Kind::Stop, true},
    {SDLK_KP_PLUS, kOneKey, kAlways, Kind::SizeUp, true},
    {SDLK_KP_MINUS, kOneKey, kAlways, Kind::SizeDown, true},
    {SDLK_KP_8, kOneKey, kAlways, Kind::MoveVideoUp, true},
    {SDLK_KP_2, kOneKey, kAlways, Kind::MoveVideoDown, true},
    {SDLK_KP_6, kOneKey, kAlways, Kind::MoveVideoRight, true},
    {SDLK_KP_4, kOneKey, kAlways, Kind::MoveVideoLeft, true},
    {SDLK_KP_7, kOneKey, kAlways, Kind::StretchVideoLess, true},
    {SDLK_KP_1, kOneKey, kAlways, Kind::StretchVideoMore, true},
    {SDLK_UP, kOneKey, kAlways, Kind::VolumeUp, true},
    {SDLK_DOWN, kOneKey, kAlways, Kind::VolumeDown, true},
    {SDLK_RIGHT, kOneKey, kAlways, Kind::SeekForward, true},
    {SDLK_LEFT, kOneKey, kAlways, Kind::SeekBackward, true},
    {SDLK_m, kOneKey, kAlways, Kind::ToggleMute, true},
    {SDLK_b, kOneKey, kNoRepeat, Kind::PlayPrevious, true},
    {SDLK_n, kOneKey, kAlways, Kind::PlayNext, true},
    {SDLK_z, kOneKey, kAlways, Kind::Minimize, true},
    {SDLK_o, kOneKey, kAlways, Kind::OpenVideo, true},
    {SDLK_KP_3, kOneKey, kAlways, Kind::Aspect4x3, true},
    {SDLK_KP_9, kOneKey, kAlways, Kind::Aspect16x9, true},
    {SDLK_KP_MULTIPLY, kOneKey, kAlways, Kind::AspectOriginal, true},
    {SDLK_a, kOneKey, kAlways, Kind::NextAspect, true},
    {SDLK_1, kOneKey, kAlways, Kind::NextFrame, true},
    {SDLK_f, kOneKey, kAlways, Kind::FullScreen, true},
    {SDLK_F11, kOneKey, kAlways, Kind::FullScreen, true},
    {SDLK_i, kOneKey, kAlways, Kind::MediaInfo, true},
    {SDLK_ESCAPE, kOneKey, kAlways, Kind::Escape, true},
    {SDLK_F10, kOneKey, kAlways, Kind::SetPassword, true},
    {SDLK_F12, kOneKey, kAlways, Kind::Snapshot, true},
    {SDLK_LEFTBRACKET, kOneKey, kAlways, Kind::RateDown, true},
    {SDLK_r, kOneKey, kNoRepeat, Kind::ToggleRepeatFragment, true},
    {SDLK_RIGHTBRACKET, kOneKey, kAlways, Kind::RateUp, true},
    {SDLK_COMMA, kOneKey, kAlways, Kind::SubtitleDelayUp, true},
    {SDLK_PERIOD, kOneKey, kAlways, Kind::SubtitleDelayDown, true},
    {SDLK_PLUS, kOneKey, kAlways, Kind::BrightnessUp, true},
    {SDLK_EQUALS, kOneKey, kAlways, Kind::BrightnessUp, true},
    {SDLK_MINUS, kOneKey, kAlways, Kind::BrightnessDown, true},
};

// The mask 0x00C0 covers the left and the right Control key, and either one is enough.
bool Command(const KeyPress& key) { return (key.modifiers & kCommandModifiers) != 0; }
bool Shift(const KeyPress& key) { return (key.modifiers & kShiftModifiers) != 0; }

// The two Command rules look at Control and Shift only, so Alt or Super held as well does not stop
// them. kOneKey leaves Shift free: modifiers 0x0001 masked with 0x0FC0 give 0 and the row takes
// the press, while 0x0040 for the left Control stays set and refuses it. Num Lock and Caps Lock
// lie outside these masks, so the keypad rows work with Num Lock on or off.
bool Takes(ModifierRule rule, const KeyPress& key) {
  switch (rule) {
    case kAny: return true;
    case kCommand: return Command(key) && !Shift(key);
    case kCommandShift: return Command(key) && Shift(key);
    case kOneKey: return (key.modifiers & kNoOneKeyModifiers) == 0;
  }
  // The switch covers each named rule; a value outside them takes no press.
  return false;
}

// kNone satisfies neither kPlaying nor kNotPlaying, so without a player the separate media Play
// and Pause keys match no row, while the kWhatever rows still do.
bool Takes(PlayerRule rule, PlayerNow player) {
  switch (rule) {
    case PlayerRule::kWhatever: return true;
    case PlayerRule::kNotPlaying: return player == PlayerNow::kNotPlaying;
    case PlayerRule::kPlaying: return player == PlayerNow::kPlaying;
  }
  return false;
}

}  // namespace

std::span<const KeyRow> KeyboardMap() { return kKeyboardMap; }

const KeyRow* ChooseKeyRow(const KeyPress& key) {
  for (const KeyRow& row : kKeyboardMap) {
    // A held key's repeats pass only kAlways rows, and a row that refuses does not end the search.
    // Holding Control+O gives OpenVideo once and null for each repeat, because the later kOneKey
    // row for O refuses Control.
    if (row.key == key.key && (row.repeat == kAlways || !key.repeat) && Takes(row.modifiers, key) &&
        Takes(row.player, key.player)) {
      return &row;
    }
  }
  return nullptr;
}

// Modifiers are left out, since they may have changed between press and release. Left, Right and
// the media rewind and fast-forward keys give true.
bool EndsSeekChain(uint32_t key) {
  for (const KeyRow& row : kKeyboardMap) {
    if (row.key == key && (row.command == Kind::SeekForward || row.command == Kind::SeekBackward)) return true;
  }
  return false;
}

// Control+N finds no row in the table, because the only row for N is kOneKey. Shift is not tested,
// so Control+Shift+N counts too.
bool IsNewInstanceKey(const KeyPress& key) { return key.key == SDLK_n && Command(key) && !key.repeat; }

}  // namespace tl::app
