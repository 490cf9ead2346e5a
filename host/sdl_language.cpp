#include "host/sdl_language.h"

#include <memory>

#include "host/text_keys.h"
#include "platform/strict_utf8.h"
#include "settings/state.h"
#include "settings/text_lookup.h"
#include "settings/ui_language.h"

namespace tl {
namespace {

// A form read later takes the language the forms show, which the record names until the
// user chooses Polish: that one waits for the next start, and the forms keep theirs till then.
class SettingsSceneLanguage final : public LateSceneLanguage {
 public:
  SettingsSceneLanguage(const player::platform::SettingsServices& services, const player_setup::State& settings)
      : services_(services), settings_(settings), shown_(settings.sel_lang) {}
  void Apply(const SharedUiPanelRow& row, ui::fmx::Scene& scene) const override {
    player_setup::core::ApplySceneLanguage(services_, settings_, shown_, &scene, row.languagePrefix.data());
  }

 private:
  const player::platform::SettingsServices& services_;
  const player_setup::State& settings_;
  const std::wstring shown_;
};

}  // namespace

void ApplySdlLanguage(const player::platform::SettingsServices& services, player_setup::State& settings,
                      SharedFmxUi& ui, const FormTitleSetter& setTitle) {
  using vlc_lib::platform::WideToUtf8;
  ui.setTextLookup([&settings](const player::platform::KeyedText& text) {
    return std::wstring(player_setup::core::Text(&settings, text));
  });
  for (const auto& [panel, scene] : ui.panels()) {
    player_setup::core::ApplySceneLanguage(services, &settings, scene, PanelRow(panel).languagePrefix.data());
  }
  // A panel loaded later comes in the language of the moment, as the loaded ones are now.
  ui.setLateSceneLanguage(std::make_unique<SettingsSceneLanguage>(services, settings));
  if (!setTitle) return;
  setTitle(SharedUiPanel::SettingsForm, WideToUtf8(settings.settings_title));
  setTitle(SharedUiPanel::OpenUrlDialog, WideToUtf8(player_setup::core::Text(&settings, text_keys::kOpenUrlTitle)));
  setTitle(SharedUiPanel::PasswordDlg, PasswordWindowTitle(settings));
}

std::string PasswordWindowTitle(const player_setup::State& settings) {
  return "Tolvane \xe2\x80\x94 " +
         vlc_lib::platform::WideToUtf8(player_setup::core::Text(&settings, text_keys::kPasswordTitle));
}

}  // namespace tl
