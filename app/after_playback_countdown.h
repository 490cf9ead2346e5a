// The root's side of the after-playback countdown: the status line counts the seconds down
// with the action's name, and when the countdown fires the close-the-player action ends the
// program normally while every other action goes to the operating system. Main thread.
#pragma once

#include <string>

#include "app/root_feedback.h"
#include "core/after_playback_action.h"

namespace player_core {
struct PlayerState;
}

namespace tl::app {

class CountdownActions {
 public:
  virtual ~CountdownActions() = default;

  // The media menu's quit hook: the running flag clears and the normal shutdown follows.
  virtual void closePlayer() = 0;
  // tl::platform::RequestSystemAfterPlaybackAction; false when it was not carried out.
  virtual bool systemAction(player_core::AfterPlaybackAction action) = 0;
};

// "<action's label>: <seconds>" in the UI language; empty for an action outside 1..7.
std::wstring CountdownText(const player_core::PlayerState& state, int32_t action, int32_t seconds);

// A tick shows the countdown text; a fire clears the chosen action first, then closes the
// player (7) or asks the system, whose refusal shows "ActionError". Nothing else is done.
void ApplyCountdownUpdate(player_core::PlayerState& state, const player_core::AfterPlaybackCountdownUpdate& update,
                          RootFeedback& feedback, CountdownActions& actions);

}  // namespace tl::app
