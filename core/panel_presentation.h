// The controls of the top, bottom and volume panels and of the OSD time panel, set from
// the playback facts. Scenes are borrowed; a null scene does nothing. Main thread.
#pragma once

#include <string>

#include "core/time_presentation.h"

namespace ui::fmx {
struct Scene;
}

namespace player::core::playback_presentation {

// The time label "LabelTime" of the bottom panel, centred in the gap between the
// subtitle button "btSetSub" and the middle group "PanelBottomMenuMid": the long text,
// else the short one, else hidden when even that does not fit. Does nothing while any
// of the three nodes is missing. Scene pixels throughout.
void ApplyLabelTimeLayout(ui::fmx::Scene* scene, int mode, const TimeState& time, const std::wstring& clock);
// "OSDTime" gets BuildOsdTimeText.
void ApplyOsdTimePanelText(ui::fmx::Scene* scene, const TimeState& time, int mode, const std::wstring& clock);
// Pause button, transport buttons, the time label and the position slider (0..1).
void ApplyBottomPlaybackState(ui::fmx::Scene* scene, bool media_open, bool playing, double position, int mode,
                              const TimeState& time, const std::wstring& clock);
// "LabelFileName" shows the title.
void ApplyTopPlaybackState(ui::fmx::Scene* scene, const std::wstring& title);
// "SliderVolume" shows the volume, limited to 0..200.
void ApplyVolumePlaybackState(ui::fmx::Scene* scene, int volume);
// The logo replaces the video area when nothing is open, or for audio without a
// visualization.
bool ShouldShowLogoPanel(bool media_open, bool audio_only, bool visualizations_off);

}  // namespace player::core::playback_presentation
