/*
 * Checks how a key press, with its modifiers, auto-repeat flag and the player's current state, is
 * matched to a row that names a command and says whether the panels wake. Tables of presses go
 * through one helper that turns the chosen row, or the lack of one, into plain values. Two further
 * questions are asked of the map separately: whether releasing a key ends a chain of seeks, and
 * whether a press starts a new instance.
 */
#include "app/keyboard_map.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/sdl_compat_media_keys.h"

namespace {

using player_core::MenuCommandKind;
using tl::app::ChooseKeyRow;
using tl::app::KeyPress;
using Kind = MenuCommandKind;

// Left-hand modifiers only; the right Control key is tried in the last test.
constexpr uint16_t kCtrl = KMOD_LCTRL, kShift = KMOD_LSHIFT, kAlt = KMOD_LALT, kSuper = KMOD_LGUI;

struct Choice {
  Kind command = Kind::None;  // None: no row takes the press
  bool wakes = false;
};

// A press without a row becomes the default Choice, None without a wake, so the tables can state
// "nothing happens" like any other result.
Choice Choose(const KeyPress& key) {
  const tl::app::KeyRow* row = ChooseKeyRow(key);
  return row == nullptr ? Choice{} : Choice{row->command, row->wakesPanels};
}

TEST(KeyboardMap, EachRuleInItsOrder) {
  struct Case {
    const char* what;
    KeyPress key;
    Kind command;
    bool wakes;
  };
  // Each press lists the key, then the modifiers, then whether it is an auto-repeat; what is left
  // out means no modifier and a first press. Neighbouring cases show where the rules part.
  // Control+O opens a video even with Alt held, but adding Shift turns it into opening subtitles.
  // O alone, or with Shift, opens a video through the one-key shortcuts and wakes the panels,
  // which the Control form does not. Control, Alt and Super block the one-key shortcuts.
  const Case cases[] = {
      {"F2", {SDLK_F2}, Kind::ToggleSettings, false},
      {"F2 repeat", {SDLK_F2, 0, true}, Kind::None, false},
      {"F3 whatever is held", {SDLK_F3, kShift}, Kind::OpenUrl, false},
      {"F3 with Control", {SDLK_F3, kCtrl}, Kind::OpenUrl, false},
      {"play/pause", {SDLK_AUDIOPLAY}, Kind::TogglePause, true},
      {"play/pause with Control", {SDLK_AUDIOPLAY, kCtrl}, Kind::TogglePause, true},
      {"play/pause repeat", {SDLK_AUDIOPLAY, 0, true}, Kind::None, false},
      {"media stop", {SDLK_AUDIOSTOP}, Kind::Stop, true},
      {"media previous", {SDLK_AUDIOPREV}, Kind::PlayPrevious, true},
      {"volume up repeats", {SDLK_VOLUMEUP, 0, true}, Kind::VolumeUp, true},
      {"volume down repeats", {SDLK_VOLUMEDOWN, 0, true}, Kind::VolumeDown, true},
      {"audio mute", {SDLK_AUDIOMUTE}, Kind::ToggleMute, true},
      {"mute", {SDLK_MUTE}, Kind::ToggleMute, true},
      {"mute repeat", {SDLK_MUTE, 0, true}, Kind::None, false},
      {"fast forward repeats", {SDLK_AUDIOFASTFORWARD, 0, true}, Kind::SeekForward, true},
      {"rewind repeats", {SDLK_AUDIOREWIND, 0, true}, Kind::SeekBackward, true},
      {"media next", {SDLK_AUDIONEXT}, Kind::PlayNext, true},
      {"media next repeat", {SDLK_AUDIONEXT, 0, true}, Kind::None, false},
      {"Control+O", {SDLK_o, kCtrl}, Kind::OpenVideo, false},
      {"Control+Alt+O", {SDLK_o, kCtrl | kAlt}, Kind::OpenVideo, false},
      {"Control+O repeat", {SDLK_o, kCtrl, true}, Kind::None, false},
      {"Control+Shift+O", {SDLK_o, kCtrl | kShift}, Kind::SubtitleOpenFile, false},
      {"O alone", {SDLK_o}, Kind::OpenVideo, true},
      {"Shift+O", {SDLK_o, kShift}, Kind::OpenVideo, true},
      {"Super+O is no command", {SDLK_o, kSuper}, Kind::None, false},
      {"space", {SDLK_SPACE}, Kind::TogglePause, true},
      {"shift keeps one-key", {SDLK_f, kShift}, Kind::FullScreen, true},
      {"F11", {SDLK_F11}, Kind::FullScreen, true},
      {"control blocks one-key", {SDLK_f, kCtrl}, Kind::None, false},
      {"alt blocks one-key", {SDLK_SPACE, kAlt}, Kind::None, false},
      {"super blocks one-key", {SDLK_SPACE, kSuper}, Kind::None, false},
      {"right repeats", {SDLK_RIGHT, 0, true}, Kind::SeekForward, true},
      {"B", {SDLK_b}, Kind::PlayPrevious, true},
      {"B on repeat", {SDLK_b, 0, true}, Kind::None, false},
      {"R", {SDLK_r}, Kind::ToggleRepeatFragment, true},
      {"R on repeat", {SDLK_r, 0, true}, Kind::None, false},
      {"N on repeat", {SDLK_n, 0, true}, Kind::PlayNext, true},
      {"keypad 8", {SDLK_KP_8}, Kind::MoveVideoUp, true},
      {"escape", {SDLK_ESCAPE}, Kind::Escape, true},
      {"unmapped", {SDLK_q}, Kind::None, false},
  };
  for (const Case& c : cases) {
    const Choice choice = Choose(c.key);
    EXPECT_EQ(choice.command, c.command) << c.what;
    // Checked for unmatched presses too, which must not wake the panels.
    EXPECT_EQ(choice.wakes, c.wakes) << c.what;
  }
}

// Every key of the one-key shortcuts, with no modifier and on auto-repeat, and the keys
// that are none.
TEST(KeyboardMap, EveryOneKeyShortcut) {
  // Keys are given as raw SDL key codes, so the table does not lean on the SDLK names. Printable
  // keys use their character code, 102 being "f"; the others are the scancode with bit 30 set, so
  // 0x40000044 is scancode 0x44, F11. Both of these lead to FullScreen.
  const struct {
    uint32_t sdl;
    Kind command;
  } cases[] = {
      {32, Kind::TogglePause},         {115, Kind::Stop},
      {0x40000057, Kind::SizeUp},      {0x40000056, Kind::SizeDown},
      {0x40000060, Kind::MoveVideoUp}, {0x4000005A, Kind::MoveVideoDown},
      {0x4000005E, Kind::MoveVideoRight}, {0x4000005C, Kind::MoveVideoLeft},
      {0x4000005F, Kind::StretchVideoLess}, {0x40000059, Kind::StretchVideoMore},
      {0x40000052, Kind::VolumeUp},    {0x40000051, Kind::VolumeDown},
      {0x4000004F, Kind::SeekForward}, {0x40000050, Kind::SeekBackward},
      {109, Kind::ToggleMute},         {98, Kind::PlayPrevious},
      {110, Kind::PlayNext},           {122, Kind::Minimize},
      {111, Kind::OpenVideo},          {0x4000005B, Kind::Aspect4x3},
      {0x40000061, Kind::Aspect16x9},  {0x40000055, Kind::AspectOriginal},
      {97, Kind::NextAspect},          {49, Kind::NextFrame},
      {102, Kind::FullScreen},         {0x40000044, Kind::FullScreen},
      {105, Kind::MediaInfo},          {27, Kind::Escape},
      {0x40000043, Kind::SetPassword}, {0x40000045, Kind::Snapshot},
      {91, Kind::RateDown},            {114, Kind::ToggleRepeatFragment},
      {93, Kind::RateUp},              {44, Kind::SubtitleDelayUp},
      {46, Kind::SubtitleDelayDown},   {43, Kind::BrightnessUp},
      {61, Kind::BrightnessUp},        {45, Kind::BrightnessDown},
      // Upper-case letter codes, other keys and the modifiers alone give nothing.
      {70, Kind::None},                {83, Kind::None},
      {0, Kind::None},                 {50, Kind::None},
      {0x400000E1, Kind::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Choose({c.sdl}).command, c.command) << std::hex << c.sdl;
    // Only the B and R shortcuts ignore auto-repeat; the rest give the same command while held.
    // This holds for the one-key shortcuts alone: M repeats its mute, while the media mute key in
    // the test above does not.
    const bool repeats = c.command != Kind::PlayPrevious && c.command != Kind::ToggleRepeatFragment;
    EXPECT_EQ(Choose({c.sdl, 0, true}).command, repeats ? c.command : Kind::None) << std::hex << c.sdl << " repeat";
  }
}

// The media Play key only plays and Pause only pauses, so that a headset sending them in turn
// stays in step; Play/Pause toggles wherever the player stands.
TEST(KeyboardMap, MediaPlayAndPauseActOnlyWhereTheyChangeSomething) {
  using tl::app::PlayerNow;
  using tl::sdlcompat::kMediaPauseKey;
  using tl::sdlcompat::kMediaPlayKey;
  using tl::sdlcompat::kMediaPlayPauseKey;
  // The fourth value of a press is what the player is doing. Play and Pause both end in
  // TogglePause, so the state has to be checked before a row is chosen: a toggle sent for Play on
  // a playing player would pause it. Without a player neither gives a command, and Shift held with
  // Pause makes no difference.
  const struct {
    const char* what;
    KeyPress key;
    Kind command;
  } cases[] = {
      {"Play on a paused player", {kMediaPlayKey, 0, false, PlayerNow::kNotPlaying}, Kind::TogglePause},
      {"Play on a playing one", {kMediaPlayKey, 0, false, PlayerNow::kPlaying}, Kind::None},
      {"Play without a player", {kMediaPlayKey, 0, false, PlayerNow::kNone}, Kind::None},
      {"Play held", {kMediaPlayKey, 0, true, PlayerNow::kNotPlaying}, Kind::None},
      {"Pause on a playing player", {kMediaPauseKey, kShift, false, PlayerNow::kPlaying}, Kind::TogglePause},
      {"Pause on a paused one", {kMediaPauseKey, 0, false, PlayerNow::kNotPlaying}, Kind::None},
      {"Pause without a player", {kMediaPauseKey, 0, false, PlayerNow::kNone}, Kind::None},
      {"Play/Pause playing", {kMediaPlayPauseKey, 0, false, PlayerNow::kPlaying}, Kind::TogglePause},
      {"Play/Pause paused", {kMediaPlayPauseKey, 0, false, PlayerNow::kNotPlaying}, Kind::TogglePause},
  };
  for (const auto& c : cases) {
    const Choice choice = Choose(c.key);
    EXPECT_EQ(choice.command, c.command) << c.what;
    // In this table a press wakes the panels exactly when it yields a command, so a Play or Pause
    // with nothing to change leaves them alone.
    EXPECT_EQ(choice.wakes, c.command != Kind::None) << c.what;
  }
}

// Every key that seeks by the step, the media keys as well as the arrows, ends its chain of
// presses when released; the other keys leave it.
TEST(KeyboardMap, TheReleaseOfEverySeekKeyEndsTheSeekChain) {
  struct Case {
    const char* what;
    uint32_t key;
    bool ends;
  };
  // The frame step moves the picture too, but it is not a seek by the step and must leave the
  // chain open.
  const Case cases[] = {
      {"right", SDLK_RIGHT, true},
      {"left", SDLK_LEFT, true},
      {"media fast forward", SDLK_AUDIOFASTFORWARD, true},
      {"media rewind", SDLK_AUDIOREWIND, true},
      {"space", SDLK_SPACE, false},
      {"up", SDLK_UP, false},
      {"media next", SDLK_AUDIONEXT, false},
      {"frame step", SDLK_1, false},
  };
  // Only the key code is passed, so the modifiers held at the release play no part.
  for (const Case& c : cases) EXPECT_EQ(tl::app::EndsSeekChain(c.key), c.ends) << c.what;
}

TEST(KeyboardMap, ControlNWithoutRepeatStartsANewInstance) {
  // Control on either side counts, and Shift may be held with it. Auto-repeat is refused, so
  // holding the keys down starts one instance rather than a row of them; Super does not stand in
  // for Control.
  EXPECT_TRUE(tl::app::IsNewInstanceKey({SDLK_n, kCtrl}));
  EXPECT_TRUE(tl::app::IsNewInstanceKey({SDLK_n, KMOD_RCTRL | kShift}));
  EXPECT_FALSE(tl::app::IsNewInstanceKey({SDLK_n, kCtrl, true}));
  EXPECT_FALSE(tl::app::IsNewInstanceKey({SDLK_n}));
  EXPECT_FALSE(tl::app::IsNewInstanceKey({SDLK_n, kSuper}));
}

}  // namespace
