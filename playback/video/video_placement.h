// tl::skia::VideoPlacement: what the video layer's drawing reads from the player's state
// in one frame: how the picture is fitted, turned, mirrored, zoomed in full screen and
// colour-adjusted, where the subtitles go, and whether an audio visualization takes the
// picture's place. The caller builds one per frame (player_core::BuildVideoPlacement) and
// hands it to both drawing calls of the playback object. Plain data.
//
// A default placement draws as if there were no player state: the frame's own aspect,
// upright, no zoom or colour adjustment, subtitles where the output put them, no
// visualization.
#pragma once

#include <cstdint>
#include <string>

#include "playback/video/video_composition_settings.h"

namespace tl::skia {

struct VideoPlacement {
  // Width over height the picture is shown at, before the quarter turn; 0 or less: the
  // frame's own display aspect.
  double aspect = 0.0;
  bool fill = false;            // the picture covers the whole drawable, whatever its aspect
  bool rotate90 = false;        // turned a quarter clockwise
  bool flipHorizontal = false;  // mirrored left to right, before the turn
  bool flipVertical = false;
  // Full screen, the window's size in points and the picture's insets; the subtitle
  // percent in it is not read (the subtitle overlays follow subtitlePercent below).
  video_composition::Settings composition;

  // Colour adjustment of the picture, only with adjustColor: brightness 0..2, contrast
  // 0..2, saturation 0..3; 1 leaves a channel as it is.
  bool adjustColor = false;
  float brightness = 1.0f;
  float contrast = 1.0f;
  float saturation = 1.0f;

  // Vertical place of the subtitle overlays, percent of the free height (0 top, 50 middle,
  // 100 bottom); 98 leaves them where the output put them.
  int32_t subtitlePercent = 98;

  // Media without video shows the audio visualization `visualizationEffect` (a UTF-8
  // effect name, e.g. "spectrum"; empty unless visualization) instead of the picture.
  bool visualization = false;
  std::string visualizationEffect;

  bool operator==(const VideoPlacement&) const = default;
};

}  // namespace tl::skia
