/*
 * Turns each countdown update into a status line or a finishing action. It counts no time itself:
 * seconds and action both arrive in the update, while the player state supplies the settings for
 * the wording.
 */
#include "app/after_playback_countdown.h"

#include "core/player_state.h"
#include "core/text_keys.h"
#include "settings/text_lookup.h"

namespace tl::app {

using player_core::AfterPlaybackCountdownKind;

std::wstring CountdownText(const player_core::PlayerState& state, int32_t action, int32_t seconds) {
  for (const player_core::AfterPlaybackMenuEntry& entry : player_core::afterPlaybackMenu) {
    if (entry.action != action) continue;
    return std::wstring(player_setup::core::Text(&state.settings, entry.label)) + L": " + std::to_wstring(seconds);
  }
  return {};
}

void ApplyCountdownUpdate(player_core::PlayerState& state, const player_core::AfterPlaybackCountdownUpdate& update,
                          RootFeedback& feedback, CountdownActions& actions) {
  if (update.kind == AfterPlaybackCountdownKind::Tick) {
    const std::wstring text = CountdownText(state, update.action, update.seconds);
    // An action without a menu entry gives empty text; the status line is then left as it was.
    if (!text.empty()) feedback.ShowStatus(text);
    return;
  }
  if (update.kind != AfterPlaybackCountdownKind::Fire) return;
  // The action to carry out is read from the update, so clearing the state first loses nothing and
  // also holds on the early return below.
  state.after_playback_action = 0;
  const auto action = static_cast<player_core::AfterPlaybackAction>(update.action);
  if (action == player_core::AfterPlaybackAction::ClosePlayer) {
    actions.closePlayer();
    return;
  }
  if (!actions.systemAction(action)) {
    feedback.ShowStatus(player_setup::core::Text(&state.settings, player_core::text_keys::kActionError));
  }
}

}  // namespace tl::app
