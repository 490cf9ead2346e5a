/*
 * Turns the player state into one frame's placement record, taking aspect, turn, mirrors,
 * composition and subtitle percent on each call, but the colour values and the visualization
 * effect only when their switch comes out true.
 */
#include "core/video_placement.h"

#include <string_view>

#include "core/aspect_ratios.h"
#include "core/picture_settings_presentation.h"
#include "core/player_state.h"
#include "platform/strict_utf8.h"

namespace player_core {
tl::skia::VideoPlacement BuildVideoPlacement(const PlayerState& state) {
  tl::skia::VideoPlacement placement;
  placement.aspect = AspectRatioValue(state.aspect_ratio);
  // The null test has to come first, because building a string_view from a null pointer is
  // undefined.
  placement.fill = state.aspect_ratio != nullptr && std::string_view(state.aspect_ratio) == "fill";
  placement.rotate90 = state.rotate_90;
  placement.flipHorizontal = state.flip_horizontal;
  placement.flipVertical = state.flip_vertical;
  placement.composition = state.video_composition;

  const auto adjust = player::core::playback_presentation::BuildVideoColorAdjustments(state.settings);
  placement.adjustColor = adjust.enabled;
  // With the adjustment off, the three values are left at the record's own defaults.
  if (adjust.enabled) {
    placement.brightness = adjust.brightness;
    placement.contrast = adjust.contrast;
    placement.saturation = adjust.saturation;
  }

  placement.subtitlePercent = state.settings.vertical_percent;

  // With S/PDIF or HDMI pass-through the audio leaves encoded, past the tap: nothing to show.
  placement.visualization = state.audio_only && !state.audio_tracks.empty() && !state.playback_ended &&
                            !state.settings.visual_plugin_off && !state.settings.audio_spdif &&
                            !state.settings.audio_hdmi_passthrough;
  // The effect name is converted to UTF-8 only when it will be shown.
  if (placement.visualization) {
    placement.visualizationEffect = vlc_lib::platform::WideToUtf8(state.settings.visualization_effect);
  }
  return placement;
}

}  // namespace player_core
