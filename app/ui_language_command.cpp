/*
 * Plans the language change, applies it to the settings, saves them, and only then refreshes the
 * forms or, for Polish, shows a message instead.
 */
#include "app/ui_language_command.h"

#include "settings/text_keys.h"
#include "settings/text_lookup.h"
#include "settings/ui_language.h"

namespace tl::app {

void ChangeUiLanguage(player_setup::State& settings, const player::platform::SettingsServices& services,
                      ui::fmx::Scene* setupForm, const std::wstring& name, LanguagePorts& ports,
                      RootFeedback& feedback) {
  const player_setup::core::LanguageChange change =
      player_setup::core::PlanLanguageChange(services, &settings, name, setupForm);
  if (!change.changed) return;
  // The user is asked only once a change is certain, and the answer is applied before the save
  // below so that it is stored too.
  player_setup::core::ApplyLanguageChange(&settings, setupForm, change, ports.confirmServiceLanguages());
  feedback.SaveWithStatus();
  if (name == L"Polski") {
    feedback.ShowMessage(player_setup::core::Text(&settings, player_setup::core::text_keys::kPolishAfterRestart));
    return;
  }
  ports.applyFormsLanguage();
}

}  // namespace tl::app
