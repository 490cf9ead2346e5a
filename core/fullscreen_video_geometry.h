// The picture's placement in full screen, kept as four insets in the player state
// (video_composition::Insets): zoom, move, vertical stretch and pinch. On a display W x H the
// picture spans x = left .. W + right and y = top .. H + bottom; all zero fills the display.
// Pure; any thread. A result record is written only when the function returns true; it may
// be the input record itself.
#pragma once

#include "core/window_geometry.h"
#include "playback/video/video_composition_settings.h"

namespace player_core {

// The picture scaled by 1.05 or 0.95 about its centre. Refused below max(W / 3, 120) x
// max(H / 3, 120), and above 4 W x 4 H (the pinch's bound): without it an auto-repeated
// key would grow the size past the 32-bit range.
bool ZoomFullscreenVideo(int W, int H, const video_composition::Insets& in, bool zoom_in,
                         video_composition::Insets* out);
// Shifted by dx, dy; unbounded, so the picture may leave the display (held at the
// 32-bit range). Nothing for a null out.
void MoveFullscreenVideo(const video_composition::Insets& in, int dx, int dy, video_composition::Insets* out);
// dy > 0 makes the picture 2 dy shorter, refused below a third of the display height
// (of 120 for displays of 120 or less); dy < 0 makes it taller and is never refused.
bool StretchFullscreenVideoY(int H, const video_composition::Insets& in, int dy,
                             video_composition::Insets* out);
// The picture scaled by the square root of `scale` (positive finite), between the zoom's
// lower bound and 4 W x 4 H, about its centre.
bool PlanFullscreenPinch(PresentationSize display, const video_composition::Insets& in, double scale,
                         video_composition::Insets* out);

}  // namespace player_core
