#include "app/keyboard_map.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace {

using player_core::PlayerShortcut;
using tl::app::ChooseKeyMapAction;
using tl::app::KeyMapAction;
using tl::app::KeyPress;

constexpr uint16_t kCtrl = KMOD_LCTRL, kShift = KMOD_LSHIFT, kAlt = KMOD_LALT, kSuper = KMOD_LGUI;

TEST(KeyboardMap, EachRowInItsOrder) {
  struct Case {
    const char* what;
    KeyPress key;
    bool player, playing;
    KeyMapAction action;
    PlayerShortcut shortcut;
  };
  const Case cases[] = {
      {"F2", {SDLK_F2}, false, false, KeyMapAction::kToggleSettings, PlayerShortcut::None},
      {"F2 repeat", {SDLK_F2, 0, true}, false, false, KeyMapAction::kNotMapped, PlayerShortcut::None},
      {"F3", {SDLK_F3, kShift}, false, false, KeyMapAction::kShowUrlDialog, PlayerShortcut::None},
      {"play/pause", {SDLK_AUDIOPLAY}, true, true, KeyMapAction::kMediaShortcut, PlayerShortcut::TogglePause},
      {"play/pause repeat", {SDLK_AUDIOPLAY, 0, true}, true, true, KeyMapAction::kNotMapped, PlayerShortcut::None},
      {"volume up repeats", {SDLK_VOLUMEUP, 0, true}, false, false, KeyMapAction::kMediaShortcut,
       PlayerShortcut::VolumeUp},
      {"rewind repeats", {SDLK_AUDIOREWIND, 0, true}, true, true, KeyMapAction::kMediaShortcut,
       PlayerShortcut::SeekBackward},
      {"media next", {SDLK_AUDIONEXT}, false, false, KeyMapAction::kMediaShortcut, PlayerShortcut::PlayNext},
      {"Control+O", {SDLK_o, kCtrl}, false, false, KeyMapAction::kOpenVideo, PlayerShortcut::None},
      {"Control+Shift+O", {SDLK_o, kCtrl | kShift}, false, false, KeyMapAction::kSearchSubtitle,
       PlayerShortcut::None},
      {"O alone", {SDLK_o}, false, false, KeyMapAction::kShortcut, PlayerShortcut::OpenVideo},
      {"Super+O is no command", {SDLK_o, kSuper}, false, false, KeyMapAction::kNotMapped, PlayerShortcut::None},
      {"space", {SDLK_SPACE}, true, true, KeyMapAction::kShortcut, PlayerShortcut::TogglePause},
      {"shift keeps one-key", {SDLK_f, kShift}, false, false, KeyMapAction::kShortcut,
       PlayerShortcut::ToggleFullscreen},
      {"F11", {SDLK_F11}, false, false, KeyMapAction::kShortcut, PlayerShortcut::ToggleFullscreen},
      {"control blocks one-key", {SDLK_f, kCtrl}, false, false, KeyMapAction::kNotMapped, PlayerShortcut::None},
      {"alt blocks one-key", {SDLK_SPACE, kAlt}, false, false, KeyMapAction::kNotMapped, PlayerShortcut::None},
      {"right repeats", {SDLK_RIGHT, 0, true}, true, true, KeyMapAction::kShortcut, PlayerShortcut::SeekForward},
      {"B on repeat", {SDLK_b, 0, true}, true, true, KeyMapAction::kNotMapped, PlayerShortcut::None},
      {"R on repeat", {SDLK_r, 0, true}, true, true, KeyMapAction::kNotMapped, PlayerShortcut::None},
      {"keypad 8", {SDLK_KP_8}, false, false, KeyMapAction::kShortcut, PlayerShortcut::MoveVideoUp},
      {"escape", {SDLK_ESCAPE}, false, false, KeyMapAction::kShortcut, PlayerShortcut::Escape},
      {"unmapped", {SDLK_q}, false, false, KeyMapAction::kNotMapped, PlayerShortcut::None},
  };
  for (const Case& c : cases) {
    const auto choice = ChooseKeyMapAction(c.key, c.player, c.playing);
    EXPECT_EQ(choice.action, c.action) << c.what;
    EXPECT_EQ(choice.shortcut, c.shortcut) << c.what;
  }
}

TEST(KeyboardMap, ControlNWithoutRepeatStartsANewInstance) {
  EXPECT_TRUE(tl::app::IsNewInstanceKey({SDLK_n, kCtrl}));
  EXPECT_TRUE(tl::app::IsNewInstanceKey({SDLK_n, KMOD_RCTRL | kShift}));
  EXPECT_FALSE(tl::app::IsNewInstanceKey({SDLK_n, kCtrl, true}));
  EXPECT_FALSE(tl::app::IsNewInstanceKey({SDLK_n}));
  EXPECT_FALSE(tl::app::IsNewInstanceKey({SDLK_n, kSuper}));
}

}  // namespace
