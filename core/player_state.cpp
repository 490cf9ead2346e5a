/*
 * Creates the player record with a fresh loudness meter, never null.
 */
#include "core/player_state.h"

namespace player_core {

PlayerState::PlayerState() : level_meter(std::make_shared<PcmLevelMeter>()) {}

PlayerState::~PlayerState() = default;

}  // namespace player_core
