// Where the video and its subtitles go: the composition record of the playback library's
// composition callback, its adjustment by the composition settings, and the placement the
// playback object draws with.
#pragma once

#include <cstdint>
#include <span>

#include "playback/video/video_composition_settings.h"
#include "render/rect.h"

// The record the composition callback publishes (declared in tolvane_player_hooks.h). No
// video output of ours calls that callback; PlaceInFullScreen fills one for the video
// drawing.
struct libvlc_video_composition_t {
  // 1: subtitles placed within the whole display, 2: within the subtitle area; kinds 1 and
  // 4 keep their place in full screen; the video drawing's own record is kind 0.
  int32_t kind = 0;
  float x = 0.0f;    // video rectangle in display units
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float subtitle_area_top = 0.0f;
  float subtitle_area_height = 0.0f;
  float subtitle_block_top = 0.0f;
  float subtitle_block_height = 0.0f;
  uint32_t display_width = 0;
  uint32_t display_height = 0;
};

namespace video_composition {

// Moves the record's video rectangle for the subtitle position (kinds 1 and 2) and, in full
// screen, maps it onto the picture placement of the full-screen insets (points converted to
// display units). Nothing for an empty rectangle or display.
void Adjust(const Settings& settings, libvlc_video_composition_t& composition);

// The video's rectangle in a drawable of width x height: "fill" covers it, otherwise the
// largest centred rectangle of `aspect` (width over height, > 0).
tl::skia::Rect FitVideo(int width, int height, double aspect, bool fill);

// The video rectangle `fitted` of a drawable of width x height mapped by Adjust onto the
// full-screen insets (as a record of kind 0); returned as it is out of full screen.
tl::skia::Rect PlaceInFullScreen(const Settings& settings, const tl::skia::Rect& fitted, int width,
                                 int height);

// The vertical shift, in display units, that puts the union of the overlay destinations at
// `percent` of the display's free height (0 top, 50 middle, 100 bottom); 98 and an empty
// set leave them where they are.
float SubtitleShift(std::span<const tl::skia::Rect> destinations, uint32_t displayHeight,
                    int32_t percent);

}  // namespace video_composition
