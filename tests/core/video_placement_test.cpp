/*
 * Each row changes a fresh player state and, separately, a default placement, then requires
 * BuildVideoPlacement to turn the first into exactly the second. Comparing whole placements means
 * a row also fails when a setting leaks into a field it should not touch. A printer for the
 * placement makes such a mismatch readable. The later rows cover when a visualization replaces the
 * picture, each starting from one helper that sets up the state in which it shows.
 */
#include "core/video_placement.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "core/player_state.h"

namespace tl::skia {

// Failures show the placement field by field.
void PrintTo(const VideoPlacement& p, std::ostream* os) {
  // GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
  // VideoPlacement; elsewhere failures would fall back to a generic dump.
  const auto& c = p.composition;
  *os << "{aspect " << p.aspect << ", fill " << p.fill << ", rotate " << p.rotate90 << ", flips "
      << p.flipHorizontal << p.flipVertical << ", full screen " << c.fullscreen << " " << c.window_width << "x"
      << c.window_height << " insets " << c.fullscreen_insets.left << "," << c.fullscreen_insets.top << ","
      << c.fullscreen_insets.right << "," << c.fullscreen_insets.bottom << ", colour " << p.adjustColor << " "
      << p.brightness << "/" << p.contrast << "/" << p.saturation << ", subtitles " << p.subtitlePercent
      << ", visualization " << p.visualization << " \"" << p.visualizationEffect << "\"}";
}

}  // namespace tl::skia

namespace {

using player_core::BuildVideoPlacement;
using player_core::PlayerState;
using tl::skia::VideoPlacement;

// Media without video that has something to analyse: the visualization shows.
void AudioOnly(PlayerState& s) {
  // Both settings are needed: the rows below show that audio_only without tracks, or tracks
  // without audio_only, leaves the visualization off.
  s.audio_only = true;
  s.audio_tracks.resize(1);
}

TEST(VideoPlacement, EachStateFieldReachesItsPlaceAndNothingElse) {
  struct Case {
    std::string what;
    // Applied to a default PlayerState, so a row names only what differs from the defaults.
    std::function<void(PlayerState&)> state;
    // Applied to a default VideoPlacement; an empty function therefore claims that the state
    // change has no effect on the placement at all.
    std::function<void(VideoPlacement&)> want;
  };
  const Case cases[] = {
      {"a fresh state draws as no state does", [](PlayerState&) {}, [](VideoPlacement&) {}},
      {"a forced aspect", [](PlayerState& s) { s.aspect_ratio = "16:9"; },
       [](VideoPlacement& p) { p.aspect = 16.0 / 9; }},
      {"fill covers the drawable, with no aspect of its own", [](PlayerState& s) { s.aspect_ratio = "fill"; },
       [](VideoPlacement& p) { p.fill = true; }},
      {"an unknown aspect text keeps the frame's", [](PlayerState& s) { s.aspect_ratio = "7:3x"; },
       [](VideoPlacement&) {}},
      {"a quarter turn", [](PlayerState& s) { s.rotate_90 = true; }, [](VideoPlacement& p) { p.rotate90 = true; }},
      {"both mirrors",
       [](PlayerState& s) {
         s.flip_horizontal = true;
         s.flip_vertical = true;
       },
       [](VideoPlacement& p) {
         p.flipHorizontal = true;
         p.flipVertical = true;
       }},
      {"the full-screen composition",
       [](PlayerState& s) {
         s.video_composition.fullscreen = true;
         // Width and height differ, so a builder that swapped them would fail here.
         s.video_composition.window_width = 300;
         s.video_composition.window_height = 100;
         s.video_composition.fullscreen_insets = {-60, 0, 60, 0};
       },
       [](VideoPlacement& p) {
         p.composition.fullscreen = true;
         p.composition.window_width = 300;
         p.composition.window_height = 100;
         p.composition.fullscreen_insets = {-60, 0, 60, 0};
       }},
      {"brightness turns the adjustment on", [](PlayerState& s) { s.settings.brightness = 5; },
       [](VideoPlacement& p) {
         p.adjustColor = true;
         // The setting 5 arrives as the factor 1.5, not as the raw number.
         p.brightness = 1.5f;
       }},
      {"contrast and saturation as factors",
       [](PlayerState& s) {
         s.settings.contrast = -0.5;
         s.settings.saturation = 2;
       },
       [](VideoPlacement& p) {
         p.adjustColor = true;
         // Contrast is stored as an offset and placed as a factor, so -0.5 becomes 0.5; saturation
         // is already a factor and 2 stays 2.
         p.contrast = 0.5f;
         p.saturation = 2;
       }},
      {"a change within the rounding leaves the adjustment off",
       [](PlayerState& s) { s.settings.saturation = 1.00001; }, [](VideoPlacement&) {}},
      {"the subtitle percent", [](PlayerState& s) { s.settings.vertical_percent = 0; },
       [](VideoPlacement& p) { p.subtitlePercent = 0; }},
      {"audio only with a track shows the chosen effect", AudioOnly,
       [](VideoPlacement& p) {
         p.visualization = true;
         // AudioOnly chooses no effect, so this name comes from the default settings.
         p.visualizationEffect = "spectrum";
       }},
      {"another effect by its name",
       [](PlayerState& s) {
         AudioOnly(s);
         s.settings.visualization_effect = L"vuMeter";
       },
       [](VideoPlacement& p) {
         p.visualization = true;
         p.visualizationEffect = "vuMeter";
       }},
      {"a name with a unit beyond ASCII keeps it in UTF-8, never narrowed to a near name",
       [](PlayerState& s) {
         AudioOnly(s);
         s.settings.visualization_effect = L"\u0173pectrum";  // 0x173 narrows to 's'
       },
       [](VideoPlacement& p) {
         p.visualization = true;
         // U+0173 takes two bytes in UTF-8, C5 B3. The escape ends at the p because that is not a
         // hexadecimal digit; a following letter from a to f would be swallowed by it.
         p.visualizationEffect = "\xC5\xB3pectrum";
       }},
      {"audio only without tracks: nothing to show",
       [](PlayerState& s) { s.audio_only = true; }, [](VideoPlacement&) {}},
      {"video with audio tracks: the picture", [](PlayerState& s) { s.audio_tracks.resize(1); },
       [](VideoPlacement&) {}},
      {"not after the end",
       [](PlayerState& s) {
         // From here on each row first makes the visualization show and then sets one switch.
         // Without this call the placement would be empty anyway and the row would prove nothing
         // about the switch.
         AudioOnly(s);
         s.playback_ended = true;
       },
       [](VideoPlacement&) {}},
      {"not with visualizations off",
       [](PlayerState& s) {
         AudioOnly(s);
         s.settings.visual_plugin_off = true;
       },
       [](VideoPlacement&) {}},
      {"not with S/PDIF pass-through",
       [](PlayerState& s) {
         AudioOnly(s);
         s.settings.audio_spdif = true;
       },
       [](VideoPlacement&) {}},
      {"not with HDMI pass-through",
       [](PlayerState& s) {
         AudioOnly(s);
         s.settings.audio_hdmi_passthrough = true;
       },
       [](VideoPlacement&) {}},
  };
  for (const auto& c : cases) {
    // State and expectation are built anew for each row, so no change carries over to the next
    // one.
    PlayerState state;
    c.state(state);
    VideoPlacement want;
    c.want(want);
    EXPECT_EQ(BuildVideoPlacement(state), want) << c.what;
  }
}

}  // namespace
