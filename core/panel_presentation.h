// The controls of the top, bottom and volume panels and of the OSD time panel, set from
// the playback facts. Scenes are borrowed; a null scene does nothing. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/time_presentation.h"
#include "form/node_handle.h"

namespace ui::fmx {
struct Scene;
}

namespace player::core::playback_presentation {

// "LabelFileName" shows the title.
void ApplyTopPlaybackState(ui::fmx::Scene* scene, const std::wstring& title);
// The logo replaces the video area when nothing is open, or for audio without a
// visualization.
bool ShouldShowLogoPanel(bool media_open, bool audio_only, bool visualizations_off);

// The panels the frame pass writes every pass: each scene's nodes are found once (again when
// a scene is replaced), the setters compare, and the time label's texts are measured and
// placed only when a text or the gap it is centred in moved. An unchanged pass writes nothing
// and measures nothing. A null scene does nothing, and a node the form lacks is not written
// (a label missing the gap it is centred in is left alone).
class PlaybackPanels {
 public:
  // Pause button, transport buttons, the time label and the position slider (0..1).
  void ShowBottom(ui::fmx::Scene* scene, bool media_open, bool playing, double position, int mode,
                  const TimeState& time, const std::wstring& clock);
  // The time label "LabelTime" of the bottom panel, centred in the gap between the subtitle
  // button "btSetSub" and the middle group "PanelBottomMenuMid": the long text, else the
  // short one, else hidden when even that does not fit. Scene pixels throughout.
  void ShowLabelTime(ui::fmx::Scene* scene, int mode, const TimeState& time, const std::wstring& clock);
  // "OSDTime" gets BuildOsdTimeText.
  void ShowOsdTime(ui::fmx::Scene* scene, const TimeState& time, int mode, const std::wstring& clock);
  // "SliderVolume" shows the volume, limited to 0..200.
  void ShowVolume(ui::fmx::Scene* scene, int volume);
  // The position slider's laid-out rectangle in the bottom panel's scene; outputs may be null.
  bool SliderBounds(ui::fmx::Scene* scene, float* left, float* top, float* right, float* bottom);

 private:
  bool ResolveBottom(ui::fmx::Scene* scene);

  ui::fmx::Scene* bottom_ = nullptr;
  ui::fmx::NodeHandle pause_, play_, back_, step_, next_, fullScreen_, labelTime_, mid_, setSub_, slider_, thumb_;
  ui::fmx::Scene* osdTime_ = nullptr;
  ui::fmx::NodeHandle osdTimeText_;
  ui::fmx::Scene* volume_ = nullptr;
  ui::fmx::NodeHandle volumeSlider_;
  // What a time text is made of: the shown whole seconds, whether there is a length, and the
  // wall clock. The passes between two seconds format nothing.
  struct TimeTextKey {
    int mode = 0;
    int64_t time = 0, remaining = 0, length = 0;
    bool hasLength = false;
    std::wstring clock;
    bool Matches(int mode, const TimeState& state, const std::wstring& clock) const;
    void Take(int mode, const TimeState& state, const std::wstring& clock);
  };
  std::optional<TimeTextKey> labelTexts_, osdText_;
  std::wstring longText_, shortText_;
  // What the time label was last placed from; measured again only when any moves.
  struct LabelInputs {
    float midLeft = 0, buttonRight = 0, labelTop = 0;
    uint64_t layoutRevision = 0;  // a new font or place of the label
    bool operator==(const LabelInputs&) const = default;
  };
  std::optional<LabelInputs> label_;
};

}  // namespace player::core::playback_presentation
