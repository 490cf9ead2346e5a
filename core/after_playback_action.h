// What happens when a media ends with an after-playback action chosen: the actions, the
// menu that chooses them and the countdown report. The root carries an action out;
// nothing here touches the machine.
#pragma once

#include <cstdint>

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
  const char* label_key;
  const wchar_t* polish_label;
};

// The after-playback menu, in order; also the labels of the countdown text.
inline constexpr AfterPlaybackMenuEntry afterPlaybackMenu[] = {
    {34, 1, "AfterShutdownAction", L"Wyłącz komputer"},
    {35, 2, "AfterShutdownAction", L"Wyłącz komputer"},
    {36, 3, "AfterHibernateAction", L"Hibernacja"},
    {37, 4, "AfterSuspendAction", L"Uśpij"},
    {38, 5, "AfterLogoffAction", L"Wyloguj"},
    {39, 6, "AfterMonitorAction", L"Wyłącz monitor"},
    {40, 7, "AfterClosePlayerAction", L"Zamknij Tolvane"},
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
