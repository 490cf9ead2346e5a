// The UI language: applying the translation file of `sel_lang` to the record and the
// forms, and changing the language from the settings form. Main thread.
#pragma once

#include <string>

#include "settings/state.h"

namespace player::platform {
class SettingsServices;
}
namespace ui::fmx {
struct Scene;
}

namespace player_setup::core {

struct LanguageChange {
  std::wstring ui_name;
  std::wstring subtitle_code;  // empty: none to take
  std::wstring lector_code;    // empty: none to take
  bool changed = false;        // the name differs from sel_lang ignoring ASCII case
};

// Restores the Polish titles and empties the text map, then, unless the language is
// Polish, takes the translation file's runtime texts, form texts ("Screen" for the five
// panels, "Setup" for the settings form) and titles. Going back to Polish leaves the
// forms' texts as they are until they are loaded again. Any scene may be null; a missing
// or unreadable file leaves the built-in texts and reports nothing.
void ApplyLanguage(const player::platform::SettingsServices& services, State* state,
                   ui::fmx::Scene* top_menu, ui::fmx::Scene* bottom_menu, ui::fmx::Scene* setup_form,
                   ui::fmx::Scene* color_panel, ui::fmx::Scene* playlist_panel,
                   ui::fmx::Scene* subtitle_notice);

// The file's form sections of one prefix ("OpenURL", "Password", ...) for one scene;
// neither the text map nor the titles change. Nothing for a null scene, record or prefix.
void ApplySceneLanguage(const player::platform::SettingsServices& services, State* state,
                        ui::fmx::Scene* scene, const char* prefix);
// The same in the UI language `name` rather than sel_lang: a form read while the forms shown
// keep a language the record no longer names (Polish waits for the next start).
void ApplySceneLanguage(const player::platform::SettingsServices& services, const State& state,
                        const std::wstring& name, ui::fmx::Scene* scene, const char* prefix);

// What choosing `ui_name` in the settings form would change: the subtitle and voice-over
// languages that fit the new language. Not changed for a null record.
LanguageChange PlanLanguageChange(const player::platform::SettingsServices& services,
                                  const State* state, const std::wstring& ui_name,
                                  ui::fmx::Scene* setup_form);

// Takes a planned change; with `take_service_languages` also its subtitle and voice-over
// languages, selected in "CSubLang" and "cLectorLang".
void ApplyLanguageChange(State* state, ui::fmx::Scene* setup_form, const LanguageChange& change,
                         bool take_service_languages);

}  // namespace player_setup::core
