#include "settings/ui_language.h"

#include <string>

#include "form/node_access.h"
#include "settings/setup_form_names.h"
#include "form/popup_menu.h"
#include "settings/ini_document.h"
#include "settings/language_codes.h"
#include "platform/settings_services.h"
#include "settings/state_paths.h"
#include "settings/subtitle_language_list.h"
#include "settings/translation_file.h"
#include "settings/ui_language_names.h"

namespace player_setup::core {
namespace {

namespace names = setup_form;

// The node kinds a translation file names, in the order their sections are applied: a
// node named in several ends with the text of the last.
constexpr const char* kNodeSections[] = {"Button", "Label", "Text", "CheckBox", "GroupBox", "TabSheet"};

void ApplyTranslationSection(ui::fmx::Scene* scene, const detail::IniDocument& document,
                             const std::string& section) {
  const auto* keys = document.find_section(section.c_str());
  if (keys == nullptr) return;
  for (const auto& [node, value] : *keys) {
    ui::fmx::set_node_text(scene, node.c_str(), BarsToLineFeeds(value).c_str());
  }
}

void ApplyLanguageToScene(ui::fmx::Scene* scene, const char* prefix, const detail::IniDocument& document) {
  if (scene == nullptr || prefix == nullptr) return;
  const std::string p = prefix;
  for (const char* kind : kNodeSections) ApplyTranslationSection(scene, document, p + "_" + kind);
  if (const auto* menu = document.find_section((p + "_Menu").c_str())) {
    for (const auto& [item, value] : *menu) ui::fmx::set_popup_menu_item_text(scene, item.c_str(), value.c_str());
  }
}

}  // namespace

void ApplyLanguage(const player::platform::SettingsServices& services, State* state,
                   ui::fmx::Scene* top_menu, ui::fmx::Scene* bottom_menu, ui::fmx::Scene* setup_form,
                   ui::fmx::Scene* color_panel, ui::fmx::Scene* playlist_panel,
                   ui::fmx::Scene* subtitle_notice) {
  if (state == nullptr) return;
  if (state->sel_lang.empty()) state->sel_lang = services.default_language_name();
  RestorePolishTitles(*state);
  detail::IniDocument document;
  if (!ReadLanguageFile(services, *state, document)) return;
  TakeRuntimeTexts(document, *state);
  for (ui::fmx::Scene* scene : {top_menu, bottom_menu, color_panel, playlist_panel, subtitle_notice}) {
    ApplyLanguageToScene(scene, "Screen", document);
  }
  ApplyLanguageToScene(setup_form, "Setup", document);
  TakeTitles(document, *state);
}

void ApplySceneLanguage(const player::platform::SettingsServices& services, State* state,
                        ui::fmx::Scene* scene, const char* prefix) {
  if (state != nullptr) ApplySceneLanguage(services, *state, state->sel_lang, scene, prefix);
}

void ApplySceneLanguage(const player::platform::SettingsServices& services, const State& state,
                        const std::wstring& name, ui::fmx::Scene* scene, const char* prefix) {
  if (scene == nullptr || prefix == nullptr) return;
  detail::IniDocument document;
  if (!ReadLanguageFile(services, state, name, document)) return;
  ApplyLanguageToScene(scene, prefix, document);
}

LanguageChange PlanLanguageChange(const player::platform::SettingsServices& services,
                                  const State* state, const std::wstring& ui_name,
                                  ui::fmx::Scene* setup_form) {
  LanguageChange change;
  change.ui_name = ui_name;
  if (state == nullptr) return change;
  change.changed = !EqualInsensitive(ui_name, state->sel_lang);
  if (!change.changed) return change;
  const std::wstring code = LanguageCodeFromUiName(ui_name);
  // The form not yet loaded offers the values of its file.
  change.subtitle_code =
      SupportedLanguage(code, setup_form != nullptr ? SubtitleLanguageValues(services, setup_form)
                                                    : SubtitleLanguageValuesFromFormFile(services));
  change.lector_code = SupportedLanguage(code, LanguageComboValues());
  return change;
}

void ApplyLanguageChange(State* state, ui::fmx::Scene* setup_form, const LanguageChange& change,
                         bool take_service_languages) {
  if (state == nullptr || !change.changed) return;
  state->sel_lang = change.ui_name;
  if (!take_service_languages) return;
  if (!change.subtitle_code.empty()) {
    state->sub_lang = change.subtitle_code;
    ui::fmx::set_node_item_value(setup_form, names::kCSubLang, change.subtitle_code.c_str());
  }
  if (!change.lector_code.empty()) {
    state->lector_lang = change.lector_code;
    ui::fmx::set_node_item_value(setup_form, names::kCLectorLang, change.lector_code.c_str());
  }
}

}  // namespace player_setup::core
