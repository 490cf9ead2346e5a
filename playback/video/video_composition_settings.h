// Where the main video goes on screen: read by the video drawing every frame, rewritten
// by the root before each draw and changed by the full-screen zoom, move and stretch keys.
// Plain data inside the player state; main thread only.
#pragma once

#include <cstdint>

namespace video_composition {

// Offsets of the picture's edges in full screen, in whole window points: the picture spans
// x = left .. window width + right and y = top .. window height + bottom. The full-screen
// zoom, move, stretch and pinch (core/fullscreen_video_geometry.h) step them.
struct Insets {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const Insets&) const = default;
};

struct Settings {
  bool fullscreen = false;      // the main window is full screen
  float window_width = 0.0f;    // points
  float window_height = 0.0f;   // points
  Insets fullscreen_insets;     // all zero: the picture fills the display
  int32_t subtitle_percent = 90;  // vertical subtitle position, 0..100

  bool operator==(const Settings&) const = default;
};

}  // namespace video_composition
