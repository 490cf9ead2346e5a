#include "host/sdl_language.h"

#include <memory>

#include "host/text_keys.h"
#include "platform/strict_utf8.h"
#include "settings/state.h"
#include "settings/text_lookup.h"
#include "settings/ui_language.h"

namespace tl {
namespace {

class SettingsSceneLanguage final : public LateSceneLanguage {
 public:
  SettingsSceneLanguage(const player::platform::SettingsServices& services, player_setup::State& settings)
      : services_(services), settings_(settings) {}
  void Apply(const SharedUiPanelRow& row, ui::fmx::Scene& scene) const override {
    player_setup::core::ApplySceneLanguage(services_, &settings_, &scene, row.languagePrefix.data());
  }

 private:
  const player::platform::SettingsServices& services_;
  player_setup::State& settings_;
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
  setTitle(SharedUiPanel::PasswordDlg,
           "TolvaneX \xe2\x80\x94 " + WideToUtf8(player_setup::core::Text(&settings, text_keys::kPasswordTitle)));
}

}  // namespace tl
