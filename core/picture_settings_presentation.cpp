/*
 * Copies picture and subtitle settings between the settings record and the form's controls, and
 * turns them into the values used for output. The Sync functions ending in FromScene read the
 * controls, and the two writing to the scene do the reverse with the same scales. The Build
 * functions only read the record, so they can be called again after each change.
 */
#include "core/picture_settings_presentation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "form/main_form_names.h"
#include "form/node_access.h"
#include "platform/locale_free_number.h"
#include "settings/state.h"

namespace player::core::playback_presentation {
namespace {

namespace names = ui::fmx::main_form;

// Halves away from zero; values beyond the 32-bit range (or not a number) are held at
// its ends instead of rounding into undefined results.
int32_t RoundToInt(double value) {
  // Tested first because clamp passes a NaN through, and converting it has no defined result.
  if (std::isnan(value)) return 0;
  const double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                    static_cast<double>(std::numeric_limits<int32_t>::max()));
  // For example, -2.5 becomes -3 and 3000000000 becomes 2147483647.
  return static_cast<int32_t>(std::lround(limited));
}

}  // namespace

void SyncColorControlStateFromScene(player_setup::State& settings, ui::fmx::Scene* scene) {
  double value = 0;
  // A control that cannot be read leaves its setting as it was; `value` is used only after a
  // successful read.
  if (ui::fmx::get_node_value(scene, names::kSliderBright, &value)) settings.brightness = value;
  if (ui::fmx::get_node_value(scene, names::kSliderContrast, &value)) settings.contrast = value;
  if (ui::fmx::get_node_value(scene, names::kSliderSaturation, &value)) settings.saturation = value;
}

void SyncSubtitlePanelStateFromScene(player_setup::State& settings, ui::fmx::Scene* scene) {
  double value = 0;
  if (ui::fmx::get_node_value(scene, names::kNapisyWielkosc, &value)) settings.font_vol = RoundToInt(value);
  // The slider runs opposite to the setting: a slider at 50 gives 100 percent. The function below
  // uses the same 150 to turn it back.
  if (ui::fmx::get_node_value(scene, names::kNapisyPoziom, &value)) settings.vertical_percent = 150 - RoundToInt(value);
  if (ui::fmx::get_node_value(scene, names::kNapisyObwodka, &value)) settings.font_shadow = RoundToInt(value);
  uint32_t color = 0;
  if (ui::fmx::get_node_color(scene, names::kColorPanelSubtitle, &color)) settings.font_color = color;
}

void SyncSubtitlePanelSceneFromState(const player_setup::State& settings, ui::fmx::Scene* scene) {
  ui::fmx::set_node_value(scene, names::kNapisyWielkosc, settings.font_vol);
  ui::fmx::set_node_value(scene, names::kNapisyPoziom, 150.0 - settings.vertical_percent);
  ui::fmx::set_node_value(scene, names::kNapisyObwodka, settings.font_shadow);
  ui::fmx::set_node_color(scene, names::kColorPanelSubtitle, settings.font_color);
  ui::fmx::set_node_visible(scene, names::kSubFontType1isPresset, true);
  ui::fmx::set_node_visible(scene, names::kSubFontType2isPresset, false);
  ui::fmx::set_node_visible(scene, names::kSubFontType3isPresset, false);
}

void ApplyVideoColorStateToScene(const player_setup::State& settings, ui::fmx::Scene* scene) {
  ui::fmx::set_node_value(scene, names::kSliderBright, settings.brightness);
  ui::fmx::set_node_value(scene, names::kSliderContrast, settings.contrast);
  ui::fmx::set_node_value(scene, names::kSliderSaturation, settings.saturation);
}

void ResetVideoColorState(player_setup::State& settings) {
  settings.brightness = 0.0;
  settings.contrast = 0.0;
  // Saturation is a plain factor, so its neutral value is 1, while brightness and contrast are
  // offsets around 0.
  settings.saturation = 1.0;
}

std::wstring AdjustVideoBrightness(player_setup::State& settings, double delta, const std::wstring& label) {
  // From 7.9 a step of 0.2 would give 8.1 and is held at 8.
  double value = std::clamp(settings.brightness + delta, -8.0, 8.0);
  // A NaN gets through the clamp and would otherwise stay in the settings for good.
  if (std::isnan(value)) value = 0.0;
  if (std::fabs(value) < 0.000001) value = 0.0;  // steps of 0.2 do not add up to exactly 0
  settings.brightness = value;
  return label + L": " + player_core::FormatFixedDecimal(value, 1);
}

VideoColorAdjustments BuildVideoColorAdjustments(const player_setup::State& settings) {
  const float brightness = static_cast<float>(settings.brightness);
  const float contrast = static_cast<float>(settings.contrast);
  const float saturation = static_cast<float>(settings.saturation);
  VideoColorAdjustments out;
  // Values within 0.0001 of neutral count as no adjustment.
  out.enabled = std::fabs(brightness) > 0.0001f || std::fabs(contrast) > 0.0001f || std::fabs(saturation - 1.0f) > 0.0001f;
  // The range -8 to 8 becomes 0.2 to 1.8; contrast below is not divided, so 0.5 becomes 1.5.
  out.brightness = std::clamp(brightness / 10.0f + 1.0f, 0.0f, 2.0f);
  out.contrast = std::clamp(contrast + 1.0f, 0.0f, 2.0f);
  out.saturation = std::clamp(saturation, 0.0f, 3.0f);
  return out;
}

SubtitleVlcSettings BuildSubtitleVlcSettings(const player_setup::State& settings) {
  // A font_vol of 100 gives scale 1, while 20 would give 0.2 and is raised to 0.35.
  return {std::max(static_cast<float>(settings.font_vol) / 100.0f, 0.35f), settings.font_color};
}

}  // namespace player::core::playback_presentation
