// The colour adjustment and the subtitle look: copied between the settings record and
// their form panels, and turned into what the video output and the playback library
// take. Scenes are borrowed; a null scene does nothing. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace player_setup {
struct State;
}
namespace ui::fmx {
struct Scene;
}

namespace player::core::playback_presentation {

struct VideoColorAdjustments {
  bool enabled = false;
  float brightness = 1.0f;  // factor 0..2
  float contrast = 1.0f;    // factor 0..2
  float saturation = 1.0f;  // factor 0..3

  bool operator==(const VideoColorAdjustments&) const = default;
};

struct SubtitleVlcSettings {
  float text_scale = 1.0f;  // at least 0.35
  uint32_t text_color = 0;  // ARGB

  bool operator==(const SubtitleVlcSettings&) const = default;
};

// Each of "SliderBright", "SliderContrast", "SliderSaturation" that can be read.
void SyncColorControlStateFromScene(player_setup::State& settings, ui::fmx::Scene* scene);
// "NapisyWielkosc", "NapisyPoziom", "NapisyObwodka" and "ColorPanelSubtitle", each that
// can be read.
void SyncSubtitlePanelStateFromScene(player_setup::State& settings, ui::fmx::Scene* scene);
// The four back into the panel; the first font-type marker shown, the others hidden.
void SyncSubtitlePanelSceneFromState(const player_setup::State& settings, ui::fmx::Scene* scene);
void ApplyVideoColorStateToScene(const player_setup::State& settings, ui::fmx::Scene* scene);
// Brightness 0, contrast 0, saturation 1.
void ResetVideoColorState(player_setup::State& settings);
// Brightness + delta, held in -8..8 (a value within 0.000001 of zero becomes 0); returns
// "<label>: 1.2".
std::wstring AdjustVideoBrightness(player_setup::State& settings, double delta, const std::wstring& label);
VideoColorAdjustments BuildVideoColorAdjustments(const player_setup::State& settings);
SubtitleVlcSettings BuildSubtitleVlcSettings(const player_setup::State& settings);

}  // namespace player::core::playback_presentation
