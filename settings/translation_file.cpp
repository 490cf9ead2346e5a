#include "settings/translation_file.h"

#include <cwchar>

#include "settings/setup_form_names.h"
#include "settings/ini_file.h"
#include "platform/settings_services.h"
#include "settings/ui_language_names.h"

namespace player_setup::core {

namespace {

bool BuildPath(const std::wstring& folder, const std::wstring& name, wchar_t (&buffer)[kSettingsPathCapacity]) {
  buffer[0] = L'\0';
  if (name.empty() || name.find_first_of(std::wstring(L"/\0", 2)) != std::wstring::npos) return false;
  if (folder.size() + name.size() > 255) return false;
  const std::wstring path = folder + name + L".ini";
  std::wmemcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

std::wstring FindFile(const player::platform::SettingsServices& services, const std::wstring& folder,
                      const std::wstring& name) {
  wchar_t path[kSettingsPathCapacity];
  if (!BuildPath(folder, name, path)) return {};
  if (services.file_exists(path)) return path;
  return services.find_file_ignoring_case(folder, name + L".ini");
}

}  // namespace

bool BuildLanguagePath(const State& state, wchar_t (&buffer)[kSettingsPathCapacity]) {
  return BuildPath(state.language_dir, state.sel_lang, buffer);
}

std::wstring FindLanguageFile(const player::platform::SettingsServices& services, const State& state) {
  return FindFile(services, state.language_dir, state.sel_lang);
}

bool ReadLanguageFile(const player::platform::SettingsServices& services, const State& state,
                      detail::IniDocument& document) {
  return ReadLanguageFile(services, state, state.sel_lang, document);
}

bool ReadLanguageFile(const player::platform::SettingsServices& services, const State& state,
                      const std::wstring& name, detail::IniDocument& document) {
  document.clear();
  if (IsBuiltInLanguage(name)) return false;
  const std::wstring path = FindFile(services, state.language_dir, name);
  return !path.empty() && detail::LoadIniFile(services, path.c_str(), &document);
}

std::wstring BarsToLineFeeds(std::wstring value) {
  for (auto& c : value) {
    if (c == L'|') c = L'\n';
  }
  return value;
}

void TakeRuntimeTexts(const detail::IniDocument& document, State& state) {
  if (const auto* runtime = document.find_section("Runtime")) {
    for (const auto& [key, value] : *runtime) state.translations[key] = BarsToLineFeeds(value);
  }
  if (const auto* menu = document.find_section("Screen_Menu")) {
    for (const auto& [key, value] : *menu) state.translations["Screen_Menu." + key] = value;
  }
}

void TakeTitles(const detail::IniDocument& document, State& state) {
  const auto take_if_set = [&](const char* section, const char* key, std::wstring& title) {
    std::wstring text = document.read_string(section, key, title.c_str());
    if (!text.empty()) title = std::move(text);
  };
  const auto take = [&](const char* section, const char* key, std::wstring& title) {
    title = document.read_string(section, key, title.c_str());
  };
  take_if_set("Setup_Label", setup_form::kTitle, state.settings_title);
  take_if_set("Screen_Open_Dialog", "OpenMovie", state.open_media_title);
  take("Screen_Open_Dialog", "OpenTXT", state.open_subtitle_title);
  take("Screen_Save_Dialog", "SaveSnapShotDialog", state.snapshot_folder_title);
  take("OpenFile", "Media", state.media_files_label);
  take("OpenFile", "Video", state.video_files_label);
  take("OpenFile", "Audio", state.audio_files_label);
  take("OpenFile", "Subtitle", state.subtitle_files_label);
  take("OpenFile", "all", state.all_files_label);
}

}  // namespace player_setup::core
