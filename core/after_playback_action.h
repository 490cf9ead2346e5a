// What happens when a media ends with an after-playback action chosen: the actions, the
// menu that chooses them and the countdown report. The root carries an action out;
// nothing here touches the machine.
#pragma once

#include <cstdint>

#include "core/text_keys.h"

namespace player_core {

// Kept in the player state's `after_playback_action` as its number.
enum class AfterPlaybackAction : int32_t {
  None = 0,
  ShutDown = 1,
  ShutDownAgain = 2,  // a second entry with the same key and label
  Hibernate = 3,
  Sleep = 4,
  LogOut = 5,
  DisplayOff = 6,
  ClosePlayer = 7,
};

struct AfterPlaybackMenuEntry {
  int32_t menu_command;  // the menu command kind that chooses the action
  int32_t action;        // an AfterPlaybackAction
  player::platform::KeyedText label;
};

// The after-playback menu, in order; also the labels of the countdown text.
inline constexpr AfterPlaybackMenuEntry afterPlaybackMenu[] = {
    {34, 1, text_keys::kAfterShutdownAction},  {35, 2, text_keys::kAfterShutdownAction},
    {36, 3, text_keys::kAfterHibernateAction}, {37, 4, text_keys::kAfterSuspendAction},
    {38, 5, text_keys::kAfterLogoffAction},    {39, 6, text_keys::kAfterMonitorAction},
    {40, 7, text_keys::kAfterClosePlayerAction},
};

enum class AfterPlaybackCountdownKind : int32_t {
  Nothing = 0,
  Tick = 1,  // the shown seconds changed
  Fire = 2,  // the deadline was reached
};

struct AfterPlaybackCountdownUpdate {
  AfterPlaybackCountdownKind kind = AfterPlaybackCountdownKind::Nothing;
  int32_t action = 0;   // the AfterPlaybackAction counted down
  int32_t seconds = 0;  // whole seconds left for a tick, 0 otherwise

  bool operator==(const AfterPlaybackCountdownUpdate&) const = default;
};

}  // namespace player_core
