// The UI language applied to every form scene and form-window title.
#pragma once

#include <functional>
#include <string>

#include "host/shared_fmx_ui.h"

namespace player::platform {
class SettingsServices;
}

namespace player_setup {
struct State;
}

namespace tl {

// Sets the title (UTF-8) of the window that shows a form panel.
using FormTitleSetter = std::function<void(SharedUiPanel panel, const std::string& title)>;

// "Tolvane — " and the password title of the current language: one title whichever of the
// language pass and the password scene sets it last.
std::string PasswordWindowTitle(const player_setup::State& settings);

// Installs the form user interface's text lookup over `settings` (borrowed, as `services`:
// both must outlive the interface), translates every panel scene with its form's section
// prefix, and each scene loaded later when it loads, and titles the settings, URL and
// password windows. Main thread.
void ApplySdlLanguage(const player::platform::SettingsServices& services, player_setup::State& settings,
                      SharedFmxUi& ui, const FormTitleSetter& setTitle);

}  // namespace tl
