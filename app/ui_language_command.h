// The language menu's choice: the UI language changes at once (the subtitle and voice-over
// languages follow when the user agrees), except Polish, which the forms take only at the
// next start. Main thread.
#pragma once

#include <functional>
#include <string>

#include "app/root_feedback.h"

namespace player::platform {
class SettingsServices;
}

namespace player_setup {
struct State;
}

namespace ui::fmx {
struct Scene;
}

namespace tl::app {

struct LanguagePorts {
  // player::platform::ConfirmServiceLanguageChange over the main window: the subtitle and
  // voice-over languages follow the new UI language.
  std::function<bool()> confirmServiceLanguages;
  // player_setup::core::ApplyLanguage on the six form scenes, then the window titles.
  std::function<void()> applyFormsLanguage;
};

// `name` as the language menu shows it. Nothing happens when it is the current language.
void ChangeUiLanguage(player_setup::State& settings, const player::platform::SettingsServices& services,
                      ui::fmx::Scene* setupForm, const std::wstring& name, const LanguagePorts& ports,
                      const RootFeedback& feedback);

}  // namespace tl::app
