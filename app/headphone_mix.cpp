/*
 * Corrects the setting first and then calls the player at most once. A refused call therefore
 * leaves the corrected setting in place, and putting it back is up to the caller.
 */
#include "app/headphone_mix.h"

#include <utility>

#include "core/player_state.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl::app {

HeadphoneMix::HeadphoneMix(SetMixMode setMixMode) : setMixMode_(std::move(setMixMode)) {}

bool HeadphoneMix::Apply(player_core::PlayerState& state, bool supported) {
  int32_t& mode = state.settings.audio_headphone_mode;
  const bool wanted = mode == 1 && supported;
  if (!wanted) mode = 0;
  if (state.player == nullptr || wanted == applied_) return true;
  if (!setMixMode_(state.player, wanted ? vlc_lib::Mix7_1 : vlc_lib::MixUnset)) return false;
  // Reached only after the player accepted, so the next call tries a refused change again.
  applied_ = wanted;
  return true;
}

}  // namespace tl::app
