// The main window's keyboard map: function keys, media keys, the Command shortcuts and the
// one-key shortcuts, tried in that order. X11 desktops keep the Super key (SDL's GUI
// modifier) for themselves, so Control plays the Command key's part here (Control+O,
// Control+Shift+O, Control+N); a one-key shortcut still needs Control, Alt and Super up.
// Pure; main thread.
#pragma once

#include <cstdint>

#include "core/player_shortcut.h"

namespace tl::app {

// SDL modifier bits.
inline constexpr uint16_t kShiftModifiers = 0x0003;
inline constexpr uint16_t kCommandModifiers = 0x00C0;  // Control (the GUI bits are 0x0C00)
inline constexpr uint16_t kNoOneKeyModifiers = 0x0FC0;  // Control, Alt, GUI

struct KeyPress {
  uint32_t key = 0;  // SDL key code
  uint16_t modifiers = 0;
  bool repeat = false;
};

enum class KeyMapAction {
  kNotMapped,       // goes on to the form user interface
  kToggleSettings,  // F2
  kShowUrlDialog,   // F3
  kMediaShortcut,   // a media key: HandlePlayerShortcut, consumed whatever it answers
  kOpenVideo,       // Command+O: menu command "MOpenVideo"
  kSearchSubtitle,  // Command+Shift+O: menu command "MTXTSearch"
  kShortcut,        // a one-key shortcut: HandlePlayerShortcut, consumed when it answers true
};

struct KeyMapChoice {
  KeyMapAction action = KeyMapAction::kNotMapped;
  player_core::PlayerShortcut shortcut = player_core::PlayerShortcut::None;
};

// player_exists and playing decide the media Play and Pause keys.
KeyMapChoice ChooseKeyMapAction(const KeyPress& key, bool player_exists, bool playing);

// Command+N without repeat: a new instance of the program without media.
bool IsNewInstanceKey(const KeyPress& key);

}  // namespace tl::app
