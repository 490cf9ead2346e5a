#include "app/subtitle_size_controls.h"

#include <cmath>

#include "form/node_access.h"
#include "settings/setup_form_names.h"
#include "settings/state.h"

namespace tl::app {

void ShowSubtitleSizeInSettingsForm(const player_setup::State& settings, ui::fmx::Scene* settingsForm) {
  // One step of the spin box is 12.5 of the settings' units.
  if (settingsForm == nullptr) return;
  ui::fmx::set_node_value(settingsForm, player_setup::core::setup_form::kFontVol,
                          static_cast<double>(std::lround(settings.font_vol / 12.5)));
}

}  // namespace tl::app
