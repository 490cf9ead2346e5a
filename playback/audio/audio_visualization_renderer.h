// Draws the audio visualization chosen by name on a Cairo context.
#pragma once

#include <string_view>

#include "playback/audio/audio_visualization_frame.h"
#include "playback/audio/audio_visualization_scene.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_rectangle cairo_rectangle_t;

namespace tl::skia {

// Holds one scene; main thread only.
class AudioVisualizationRenderer {
 public:
  // Draws `frame` into `rect` (user space of `canvas`) in one mesh draw, with the steady
  // clock as the scene's time. False, with nothing drawn, for an unknown effect name, an
  // empty or non-finite rectangle, a null canvas or a scene without triangles.
  bool draw(cairo_t* canvas, const cairo_rectangle_t& rect, std::string_view effectName,
            const player_core::audio_visualization::Frame& frame);
  // The same at a given monotonic time in seconds.
  bool drawAt(cairo_t* canvas, const cairo_rectangle_t& rect, std::string_view effectName,
              const player_core::audio_visualization::Frame& frame, double timeSeconds);

  // The playback object resets it while no visualization is shown.
  player_core::audio_visualization::Scene& scene() { return scene_; }

 private:
  player_core::audio_visualization::Scene scene_;
};

}  // namespace tl::skia
