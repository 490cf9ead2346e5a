// The language menu's choice: the UI language changes at once (the subtitle and voice-over
// languages follow when the user agrees), except Polish, which the forms take only at the
// next start. Main thread.
#pragma once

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

class LanguagePorts {
 public:
  virtual ~LanguagePorts() = default;

  // player::platform::ConfirmServiceLanguageChange over the main window: the subtitle and
  // voice-over languages follow the new UI language.
  virtual bool confirmServiceLanguages() = 0;
  // player_setup::core::ApplyLanguage on the six form scenes, then the window titles.
  virtual void applyFormsLanguage() = 0;
};

// `name` as the language menu shows it. Nothing happens when it is the current language.
void ChangeUiLanguage(player_setup::State& settings, const player::platform::SettingsServices& services,
                      ui::fmx::Scene* setupForm, const std::wstring& name, LanguagePorts& ports,
                      RootFeedback& feedback);

}  // namespace tl::app
