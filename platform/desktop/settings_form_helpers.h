// What the settings form and the media menu need from the desktop: the question whether the
// service languages follow a new UI language, web pages and the licence folder handed to the
// desktop's opener, and the list of UI languages. Failures are false or an empty list, never
// an exception. Main thread; no state.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl_compat_desktop.h"
#include "settings/state.h"

struct SDL_Window;

namespace player::platform {

// The system's opener (SDL's open-URL call) or a test's stand-in.
using UrlOpener = std::function<bool(const std::string& url)>;
// The system's message box or a test's stand-in; gives the chosen button's id.
using MessageBoxShower = std::function<bool(const tl::sdlcompat::MessageBoxRequest&, int* chosen)>;

// "Tolvane" asks "ChangeServiceLanguages" with "Nie" (id 0, the Return and Escape default)
// and "Tak" (id 1), in the UI language; true only for "Tak". A box that cannot be shown is
// logged through SDL and answers no.
bool ConfirmServiceLanguageChange(SDL_Window* parent, const player_setup::State& settings);
bool ConfirmServiceLanguageChange(SDL_Window* parent, const player_setup::State& settings,
                                  const MessageBoxShower& show);

// Empty: false. Otherwise what the opener answers.
bool OpenSettingsUrl(const std::string& url);
bool OpenSettingsUrl(const std::string& url, const UrlOpener& open);

// Opens "<assets>/licenses" as a percent-encoded "file://" URL of its absolute, normalised
// path; false when that folder does not exist or the opener fails.
bool OpenSettingsLicenseDirectory(const std::wstring& assetsFolder);
bool OpenSettingsLicenseDirectory(const std::wstring& assetsFolder, const UrlOpener& open);

// "Polski" first, then the ".ini" language files of the folder (regular files, links
// followed; names that are not UTF-8 left out), as the settings form's language list.
std::vector<std::wstring> EnumerateSettingsLanguages(const std::wstring& languageFolder);

// False for an empty path or one whose UTF-8 form is empty or does not convert back exactly.
bool ToNativePath(const std::wstring& path, std::filesystem::path& out);

}  // namespace player::platform
