#include "settings/subtitle_language_list.h"

#include <algorithm>
#include <cstdint>

#include "form/fmx_loader.h"
#include "form/node_access.h"
#include "settings/setup_form_names.h"
#include "settings/language_codes.h"
#include "platform/settings_services.h"

namespace player_setup::core {
namespace {

namespace names = setup_form;

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }

// Unit by unit after folding; a text that begins a longer one comes first.
bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](wchar_t x, wchar_t y) { return FoldAscii(x) < FoldAscii(y); });
}

// `flags`: the flag list's names, empty when there is none.
std::vector<SubtitleLanguageChoice> ChoicesFromFlags(const player::platform::SettingsServices& services,
                                                     const std::vector<std::wstring>& flags) {
  std::vector<SubtitleLanguageChoice> choices;
  for (size_t j = 0; j < flags.size(); ++j) {
    const std::wstring& name = flags[j];
    const std::wstring code = name == L"ua" ? std::wstring(L"uk") : name;
    std::wstring display = services.locale_display_name_from_code(code == L"pb" ? L"pt-BR" : code);
    if (display.empty()) continue;
    choices.push_back({std::move(display), name, static_cast<int>(j)});
  }
  if (!choices.empty()) {
    std::stable_sort(choices.begin(), choices.end(),
                     [](const auto& a, const auto& b) { return LessIgnoringCase(a.text, b.text); });
    return choices;
  }
  for (const auto& item : kLanguageComboItems) {
    choices.push_back({std::wstring(item.text), std::wstring(item.code), -1});
  }
  return choices;
}

std::vector<std::wstring> ValuesOf(std::vector<SubtitleLanguageChoice> choices) {
  std::vector<std::wstring> values;
  for (auto& choice : choices) values.push_back(std::move(choice.value));
  return values;
}

}  // namespace

std::vector<SubtitleLanguageChoice> SubtitleLanguageComboChoices(
    const player::platform::SettingsServices& services, ui::fmx::Scene* scene) {
  std::vector<std::wstring> flags;
  if (!ui::fmx::get_image_list_names(scene, names::kFlagImageList, &flags)) flags.clear();
  return ChoicesFromFlags(services, flags);
}

std::vector<std::wstring> SubtitleLanguageValues(const player::platform::SettingsServices& services,
                                                 ui::fmx::Scene* scene) {
  return ValuesOf(SubtitleLanguageComboChoices(services, scene));
}

std::vector<std::wstring> SubtitleLanguageValuesFromFormFile(const player::platform::SettingsServices& services) {
  std::vector<std::wstring> flags;
  std::wstring assets;
  std::vector<uint8_t> bytes;
  if (services.module_directory(&assets) &&
      services.read_file_bytes(services.child_directory(assets, names::kSetupFormFolder) + names::kSetupFormFile,
                               &bytes) &&
      !ui::fmx::read_image_list_names(std::string(bytes.begin(), bytes.end()), names::kFlagImageList, &flags)) {
    flags.clear();
  }
  return ValuesOf(ChoicesFromFlags(services, flags));
}

}  // namespace player_setup::core
