// The subtitle size is chosen with the subtitle-look panel's slider, in the settings' own
// units, while every save takes it from the settings form's spin box, in steps of 12.5, which
// the user cannot change. The spin box follows the slider, so the chosen size reaches the
// settings file instead of the spin box's old value. Main thread.
#pragma once

namespace player_setup {
struct State;
}

namespace ui::fmx {
struct Scene;
}

namespace tl::app {

// After the panel's controls were read into the settings: the spin box shows that size.
void ShowSubtitleSizeInSettingsForm(const player_setup::State& settings, ui::fmx::Scene* settingsForm);

}  // namespace tl::app
