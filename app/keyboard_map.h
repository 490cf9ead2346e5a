// The main window's keyboard map: one table of rows {key, modifier rule, repeat rule,
// command}, tried in order (function keys, media keys, the Command shortcuts, the one-key
// shortcuts). X11 desktops keep the Super key (SDL's GUI modifier) for themselves, so
// Control plays the Command key's part here (Control+O, Control+Shift+O, Control+N); a
// one-key shortcut still needs Control, Alt and Super up. The command table
// (app/command_table.h) carries out what a row names. Pure; main thread.
#pragma once

#include <cstdint>
#include <span>

#include "core/menu_command.h"

namespace tl::app {

// SDL modifier bits.
inline constexpr uint16_t kShiftModifiers = 0x0003;
inline constexpr uint16_t kCommandModifiers = 0x00C0;  // Control (the GUI bits are 0x0C00)
inline constexpr uint16_t kNoOneKeyModifiers = 0x0FC0;  // Control, Alt, GUI

// Where a media player stands as a press finds it: the media Play and Pause keys act only
// on a player that is paused, or playing.
enum class PlayerNow : uint8_t { kNone, kPlaying, kNotPlaying };

struct KeyPress {
  uint32_t key = 0;  // SDL key code (the media keys as platform/sdl_compat_media_keys.h has them)
  uint16_t modifiers = 0;
  bool repeat = false;
  PlayerNow player = PlayerNow::kNone;
};

enum class ModifierRule : uint8_t {
  kAny,             // whatever is held
  kCommand,         // Command held, Shift up
  kCommandShift,    // Command and Shift held
  kOneKey,          // Control, Alt and Super up
};

enum class RepeatRule : uint8_t {
  kNoRepeat,  // the first press only
  kAlways,    // auto-repeat too
};

enum class PlayerRule : uint8_t {
  kWhatever,     // wherever the player stands
  kNotPlaying,   // a player exists and does not play
  kPlaying,      // a player exists and plays
};

struct KeyRow {
  uint32_t key;  // SDL key code; letters as SDL reports them, lower case
  ModifierRule modifiers;
  RepeatRule repeat;
  player_core::MenuCommandKind command;
  // The media keys and one-key shortcuts show the panels after a command the core does not
  // carry out; the function keys and Command shortcuts leave them as they are.
  bool wakesPanels;
  PlayerRule player = PlayerRule::kWhatever;
};

// The rows in the order they are tried.
std::span<const KeyRow> KeyboardMap();

// The first row that takes the press; null when none does (the press goes on to the form
// user interface).
const KeyRow* ChooseKeyRow(const KeyPress& key);

// A key that seeks by the skip step: its release ends the chain of its presses, so the next
// press seeks from the playing time and the time label follows the playback again.
bool EndsSeekChain(uint32_t key);

// Command+N without repeat: a new instance of the program without media.
bool IsNewInstanceKey(const KeyPress& key);

}  // namespace tl::app
