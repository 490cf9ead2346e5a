#include "core/panel_presentation.h"

#include <algorithm>

#include "form/main_form_names.h"
#include "form/node_access.h"

namespace player::core::playback_presentation {
namespace {

namespace names = ui::fmx::main_form;

constexpr const char* kLabelTime = names::kLabelTime;

// The long text, or with `short_form` the one that fits a narrow gap.
std::wstring LabelText(int mode, const TimeState& time, const std::wstring& clock, bool short_form) {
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

}  // namespace

void ApplyLabelTimeLayout(ui::fmx::Scene* scene, int mode, const TimeState& time, const std::wstring& clock) {
  float mid_left = 0, button_right = 0, label_top = 0;
  if (!ui::fmx::get_node_bounds(scene, names::kPanelBottomMenuMid, &mid_left, nullptr, nullptr, nullptr) ||
      !ui::fmx::get_node_bounds(scene, names::kBtSetSub, nullptr, nullptr, &button_right, nullptr) ||
      !ui::fmx::get_node_bounds(scene, kLabelTime, nullptr, &label_top, nullptr, nullptr)) {
    return;
  }
  const float gap = mid_left - button_right;
  std::wstring text = LabelText(mode, time, clock, false);
  ui::fmx::set_node_visible(scene, kLabelTime, true);
  ui::fmx::set_node_text(scene, kLabelTime, text.c_str());

  float width = 0;
  if (!ui::fmx::get_node_natural_text_size(scene, kLabelTime, &width, nullptr)) return;
  const float room = std::max(gap - 8.0f, 0.0f);
  if (width > room) {
    text = LabelText(mode, time, clock, true);
    ui::fmx::set_node_text(scene, kLabelTime, text.c_str());
    if (!ui::fmx::get_node_natural_text_size(scene, kLabelTime, &width, nullptr)) return;
  }
  if (width > room) {
    ui::fmx::set_node_visible(scene, kLabelTime, false);
    return;
  }
  const float start = button_right - 9.0f;
  ui::fmx::set_node_position(scene, kLabelTime, (mid_left - start) * 0.5f + start - width * 0.5f, label_top);
}

void ApplyOsdTimePanelText(ui::fmx::Scene* scene, const TimeState& time, int mode, const std::wstring& clock) {
  const std::wstring text = BuildOsdTimeText(time, mode, clock);
  ui::fmx::set_node_text(scene, names::kOSDTime, text.c_str());
}

void ApplyBottomPlaybackState(ui::fmx::Scene* scene, bool media_open, bool playing, double position, int mode,
                              const TimeState& time, const std::wstring& clock) {
  ui::fmx::set_node_visible(scene, names::kBtPause, playing);
  for (const char* name : {names::kBtPlay, names::kBtBack, names::kBtStep, names::kBtNext}) {
    ui::fmx::set_node_enabled(scene, name, media_open);
  }
  ui::fmx::set_node_enabled(scene, names::kBtFullScreen, true);
  ApplyLabelTimeLayout(scene, mode, time, clock);
  ui::fmx::set_slider_ratio(scene, position);
}

void ApplyTopPlaybackState(ui::fmx::Scene* scene, const std::wstring& title) {
  ui::fmx::set_node_text(scene, names::kLabelFileName, title.c_str());
}

void ApplyVolumePlaybackState(ui::fmx::Scene* scene, int volume) {
  ui::fmx::set_node_value(scene, names::kSliderVolume, std::clamp(volume, 0, 200));
}

bool ShouldShowLogoPanel(bool media_open, bool audio_only, bool visualizations_off) {
  return !media_open || (audio_only && visualizations_off);
}

}  // namespace player::core::playback_presentation
