/*
 * Writes the playback state into the nodes of the form scenes and skips text work when nothing
 * shown has changed. PlaybackPanels keeps the node handles of the last scene given for each panel
 * and looks them up again when the scene pointer differs. Time texts are guarded by a key of mode,
 * whole seconds and clock text; the bottom label also by the bounds around it and the scene's
 * layout revision. ShowBottom sets the buttons, then the label, then the slider.
 */
#include "core/panel_presentation.h"

#include <algorithm>

#include "form/form_names.h"
#include "form/main_form_names.h"
#include "form/node_access.h"

namespace player::core::playback_presentation {
namespace {

namespace names = ui::fmx::main_form;

constexpr const char* kLabelTime = names::kLabelTime;

// The long text, or with `short_form` the one that fits a narrow gap.
std::wstring LabelText(int mode, const TimeState& time, const std::wstring& clock, bool short_form) {
  // Comes before the mode is looked at, so without a length even the clock mode gives this text.
  if (time.length <= 0) return L"00:00";
  const std::wstring current = FormatDuration(time.time, time.length);
  const std::wstring remaining = FormatDuration(time.remaining, time.length);
  const std::wstring total = FormatDuration(time.length, time.length);
  if (short_form) {
    if (mode == 1) return L"-" + remaining;
    if (mode == 0) return current;
    return total;
  }
  if (mode == 1) return current + L"/-" + remaining;
  if (mode == 2) return clock;
  return current + L"/" + total;
}

// The whole seconds a text shows of `ms`; the hour's presence follows from them too.
int64_t ShownSeconds(int64_t ms) { return std::max<int64_t>(ms, 0) / 1000; }

}  // namespace

// Compares what would be shown, not the raw milliseconds: 1200 and 1900 both count as 1 second and
// need no new text. hasLength is kept apart because a length of 500 ms also gives 0 seconds, yet
// LabelText treats it differently from no length.
bool PlaybackPanels::TimeTextKey::Matches(int mode, const TimeState& state, const std::wstring& clock) const {
  return this->mode == mode && time == ShownSeconds(state.time) && remaining == ShownSeconds(state.remaining) &&
         length == ShownSeconds(state.length) && hasLength == (state.length > 0) && this->clock == clock;
}

// Must store each value just as Matches compares it, or the texts would be rebuilt on every pass.
void PlaybackPanels::TimeTextKey::Take(int mode, const TimeState& state, const std::wstring& clock) {
  this->mode = mode;
  time = ShownSeconds(state.time);
  remaining = ShownSeconds(state.remaining);
  length = ShownSeconds(state.length);
  hasLength = state.length > 0;
  this->clock = clock;
}

void ApplyTopPlaybackState(ui::fmx::Scene* scene, const std::wstring& title) {
  ui::fmx::set_node_text(scene, names::kLabelFileName, title.c_str());
}

bool ShouldShowLogoPanel(bool media_open, bool audio_only, bool visualizations_off) {
  return !media_open || (audio_only && visualizations_off);
}

bool PlaybackPanels::ResolveBottom(ui::fmx::Scene* scene) {
  if (scene == nullptr) return false;
  // The pointer alone identifies the scene, so repeated calls in one pass cost no lookups.
  if (scene == bottom_) return true;
  using ui::fmx::find_node;
  pause_ = find_node(scene, names::kBtPause);
  play_ = find_node(scene, names::kBtPlay);
  back_ = find_node(scene, names::kBtBack);
  step_ = find_node(scene, names::kBtStep);
  next_ = find_node(scene, names::kBtNext);
  fullScreen_ = find_node(scene, names::kBtFullScreen);
  labelTime_ = find_node(scene, kLabelTime);
  mid_ = find_node(scene, names::kPanelBottomMenuMid);
  setSub_ = find_node(scene, names::kBtSetSub);
  slider_ = find_node(scene, ui::fmx::form_names::kPositionSlider);
  thumb_ = find_node(scene, ui::fmx::form_names::kPositionSliderThumb);
  bottom_ = scene;
  // What was written belongs to the old scene; without the resets, equal texts and bounds would
  // leave the new scene's label unwritten.
  label_.reset();
  labelTexts_.reset();
  return true;
}

void PlaybackPanels::ShowBottom(ui::fmx::Scene* scene, bool media_open, bool playing, double position, int mode,
                                const TimeState& time, const std::wstring& clock) {
  if (!ResolveBottom(scene)) return;
  ui::fmx::set_node_visible(pause_, playing);
  for (const ui::fmx::NodeHandle* button : {&play_, &back_, &step_, &next_}) ui::fmx::set_node_enabled(*button, media_open);
  ui::fmx::set_node_enabled(fullScreen_, true);
  ShowLabelTime(scene, mode, time, clock);
  ui::fmx::set_slider_ratio(slider_, thumb_, position);
}

// Chooses the long or short text by the gap between the subtitle button and the middle panel,
// centres it there, or hides the label when neither fits.
void PlaybackPanels::ShowLabelTime(ui::fmx::Scene* scene, int mode, const TimeState& time, const std::wstring& clock) {
  if (!ResolveBottom(scene)) return;
  const bool newTexts = !labelTexts_ || !labelTexts_->Matches(mode, time, clock);
  if (newTexts) {
    if (!labelTexts_) labelTexts_.emplace();
    labelTexts_->Take(mode, time, clock);
    longText_ = LabelText(mode, time, clock, false);
    shortText_ = LabelText(mode, time, clock, true);
  }
  LabelInputs inputs;
  if (!ui::fmx::get_node_bounds(mid_, &inputs.midLeft, nullptr, nullptr, nullptr) ||
      !ui::fmx::get_node_bounds(setSub_, nullptr, nullptr, &inputs.buttonRight, nullptr) ||
      !ui::fmx::get_node_bounds(labelTime_, nullptr, &inputs.labelTop, nullptr, nullptr)) {
    return;
  }
  inputs.layoutRevision = scene->layout_revision;
  // An empty label_ never equals the inputs, so a new scene's label gets past this test.
  if (!newTexts && label_ == inputs) return;
  label_ = inputs;
  // The text is chosen before it is written: writing the long one and then the short one
  // would be two changes of a label that did not change.
  const float room = std::max(inputs.midLeft - inputs.buttonRight - 8.0f, 0.0f);
  float width = 0;
  ui::fmx::measure_node_text(labelTime_, longText_, &width, nullptr);
  const std::wstring* text = &longText_;
  // With the button ending at 200 and the middle panel starting at 300 the room is 92: a long text
  // 120 wide gives way to the short one.
  if (width > room) {
    text = &shortText_;
    ui::fmx::measure_node_text(labelTime_, shortText_, &width, nullptr);
  }
  ui::fmx::set_node_text(labelTime_, *text);
  // `width` now belongs to the chosen text. A hidden label has its text written all the same, but
  // keeps its old position.
  if (width > room) {
    ui::fmx::set_node_visible(labelTime_, false);
  } else {
    ui::fmx::set_node_visible(labelTime_, true);
    const float start = inputs.buttonRight - 9.0f;
    // Centres between `start` and the middle panel: for 200, 300 and a width of 60, start is 191
    // and the label begins at 54.5 + 191 - 30 = 215.5. The top stays as it was read.
    ui::fmx::set_node_position(labelTime_, (inputs.midLeft - start) * 0.5f + start - width * 0.5f, inputs.labelTop);
  }
  // The label's own writes moved the revision: no reason to place it again in the next pass.
  label_->layoutRevision = scene->layout_revision;
}

void PlaybackPanels::ShowOsdTime(ui::fmx::Scene* scene, const TimeState& time, int mode, const std::wstring& clock) {
  if (scene == nullptr) return;
  if (scene != osdTime_) {
    osdTimeText_ = ui::fmx::find_node(scene, names::kOSDTime);
    osdTime_ = scene;
    // The new scene's node has not been written yet, so the old key must not suppress the first
    // text.
    osdText_.reset();
  }
  if (osdText_ && osdText_->Matches(mode, time, clock)) return;
  if (!osdText_) osdText_.emplace();
  osdText_->Take(mode, time, clock);
  ui::fmx::set_node_text(osdTimeText_, BuildOsdTimeText(time, mode, clock));
}

bool PlaybackPanels::SliderBounds(ui::fmx::Scene* scene, float* left, float* top, float* right, float* bottom) {
  // When the scene is null the bounds call is skipped and the outputs stay untouched.
  return ResolveBottom(scene) && ui::fmx::get_node_bounds(slider_, left, top, right, bottom);
}

void PlaybackPanels::ShowVolume(ui::fmx::Scene* scene, int volume) {
  if (scene == nullptr) return;
  if (scene != volume_) {
    volumeSlider_ = ui::fmx::find_node(scene, names::kSliderVolume);
    volume_ = scene;
  }
  // Written on every call, without a cache; values outside the range are clamped, so 250 becomes
  // 200.
  ui::fmx::set_node_value(volumeSlider_, std::clamp(volume, 0, 200));
}

}  // namespace player::core::playback_presentation
