// The video layer's placement for one frame, read from the player state: what the
// playback object's two drawing calls need, and nothing of the state besides. Pure; main
// thread (the state is).
#pragma once

#include "playback/video/video_placement.h"

namespace player_core {

struct PlayerState;

// The forced aspect ("fill" covers the drawable; unknown texts and null keep the frame's),
// the turn and mirrors, the full-screen composition, the colour adjustment when any is
// set, the subtitle percent, and the visualization in place of the picture for media
// without video (with audio tracks, not ended, visualizations on, no S/PDIF or HDMI
// pass-through).
tl::skia::VideoPlacement BuildVideoPlacement(const PlayerState& state);

}  // namespace player_core
