/*
 * Hands the stop request and the state query for a playback to the VLC library, through the player
 * the playback holds.
 */
#include "app/stopping_remote_players.h"

#include "playback/metal_playback.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl::app {

void MetalPlaybackStopping::StopAsync(tl::platform::MetalPlayback& playback) { vlc_lib::StopAsync(playback.player()); }

int MetalPlaybackStopping::State(tl::platform::MetalPlayback& playback) { return vlc_lib::GetState(playback.player()); }

}  // namespace tl::app
