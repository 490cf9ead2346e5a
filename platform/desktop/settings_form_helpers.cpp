/*
 * Answers the settings form's desktop needs: a yes-or-no question, opening a web page or the
 * licence folder, and listing the UI languages. The functions that reach the system come in pairs,
 * a short one that binds the SDL call and a longer one that takes it as a parameter. Folder paths
 * go through ToNativePath first, so a path that cannot be converted exactly never reaches the file
 * system.
 */
#include "platform/desktop/settings_form_helpers.h"

#include <SDL.h>

#include <system_error>

#include "core/settings_action_controller.h"
#include "core/utf8_path.h"
#include "platform/file_url.h"
#include "platform/strict_utf8.h"
#include "platform/text_keys.h"
#include "settings/text_lookup.h"

namespace player::platform {

namespace {

std::string Utf8Text(const player_setup::State& settings, const KeyedText& text) {
  return vlc_lib::platform::WideToUtf8(player_setup::core::Text(&settings, text));
}

}  // namespace

bool ConfirmServiceLanguageChange(SDL_Window* parent, const player_setup::State& settings) {
  return ConfirmServiceLanguageChange(parent, settings, tl::sdlcompat::ShowInformationMessageBox);
}

bool ConfirmServiceLanguageChange(SDL_Window* parent, const player_setup::State& settings,
                                  const MessageBoxShower& show) {
  tl::sdlcompat::MessageBoxRequest request;
  request.parent = parent;
  request.title = "Tolvane";
  request.message = Utf8Text(settings, text_keys::kChangeServiceLanguages);
  request.buttons = {{0, Utf8Text(settings, text_keys::kConfirmNo), true, true},
                     {1, Utf8Text(settings, text_keys::kConfirmYes), false, false}};
  // Starts at an id that no button has, so a box closed without a choice counts as no.
  int chosen = -1;
  if (!show || !show(request, &chosen)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Language confirmation: %s", SDL_GetError());
    return false;
  }
  return chosen == 1;
}

bool OpenSettingsUrl(const std::string& url) { return OpenSettingsUrl(url, tl::sdlcompat::OpenUrl); }

bool OpenSettingsUrl(const std::string& url, const UrlOpener& open) {
  return !url.empty() && open && open(url);
}

bool OpenSettingsLicenseDirectory(const std::wstring& assetsFolder) {
  return OpenSettingsLicenseDirectory(assetsFolder, tl::sdlcompat::OpenUrl);
}

bool OpenSettingsLicenseDirectory(const std::wstring& assetsFolder, const UrlOpener& open) {
  std::filesystem::path folder;
  if (!ToNativePath(assetsFolder, folder)) return false;
  folder /= "licenses";
  std::error_code error;
  // The error-code overloads make a missing or unreadable folder a plain false instead of an
  // exception.
  if (!std::filesystem::is_directory(folder, error) || error) return false;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error || !absolute.has_root_directory()) return false;
  return OpenSettingsUrl(FileUrlFromPath(player_core::PathToUtf8(absolute.lexically_normal())), open);
}

std::vector<std::wstring> EnumerateSettingsLanguages(const std::wstring& languageFolder) {
  std::vector<std::wstring> names;
  std::filesystem::path folder;
  std::error_code error;
  if (ToNativePath(languageFolder, folder)) {
    std::filesystem::directory_iterator entry(folder, error);
    // A failed open or increment ends the loop, and the names gathered so far are still passed on.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
      // A code of its own, so that one unreadable entry is skipped without ending the loop.
      std::error_code statusError;
      if (!entry->is_regular_file(statusError) || statusError) continue;
      const std::string name = player_core::PathToUtf8(entry->path().filename());
      std::wstring wide = vlc_lib::platform::Utf8ToWide(name.c_str());
      if (!wide.empty()) names.push_back(std::move(wide));
    }
  }
  return player_setup::core::SettingsActionController::BuildUiLanguageOptions(names);
}

bool ToNativePath(const std::wstring& path, std::filesystem::path& out) {
  if (path.empty()) return false;
  const std::string utf8 = vlc_lib::platform::WideToUtf8(path);
  // The trip back catches characters changed by the conversion, which would otherwise name a
  // different file.
  if (utf8.empty() || vlc_lib::platform::Utf8ToWide(utf8.c_str()) != path) return false;
  out = player_core::PathFromUtf8(utf8);
  return true;
}

}  // namespace player::platform
