/*
 * Turns a click on one of the settings form's link buttons into an action for the host, and turns
 * a list of file names into the language choices. Route only looks the node name up in
 * kLinkButtons and opens nothing itself. BuildUiLanguageOptions filters, deduplicates and sorts,
 * with the built-in language kept first.
 */
#include "core/settings_action_controller.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <utility>

#include "settings/setup_form_names.h"

namespace player_setup::core {
namespace {

namespace names = player_setup::core::setup_form;

constexpr wchar_t kBuiltInLanguage[] = L"Polski";

// The settings form's link buttons; the pages are on the maker's site.
struct LinkButton {
  std::string_view node;
  SettingsActionKind kind;
  std::string_view page_path;  // below kMakerSiteAddress; only for OpenUrl
};

constexpr LinkButton kLinkButtons[] = {
    {names::kBtnGoRemote, SettingsActionKind::OpenUrl, kRemoteAppPagePath},
    {names::kUrlForum, SettingsActionKind::OpenUrl, ""},
    {names::kBtnLicenses, SettingsActionKind::OpenLicenseFolder, ""},
};

std::wstring Lowered(const std::wstring& text) {
  std::wstring lowered = text;
  for (wchar_t& c : lowered) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return lowered;
}

// At least five characters are needed, so a bare ".ini" is refused and no entry is ever empty;
// "a.INI" passes.
bool HasIniExtension(const std::wstring& name) {
  if (name.size() < 5 || name[name.size() - 4] != L'.') return false;
  const auto lower_ascii = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  return lower_ascii(name[name.size() - 3]) == L'i' && lower_ascii(name[name.size() - 2]) == L'n' &&
         lower_ascii(name[name.size() - 1]) == L'i';
}

}  // namespace

SettingsActionResult SettingsActionController::Route(const ui::fmx::Action& action) {
  if (action.kind != ui::fmx::ActionKind::Click) return {};
  for (const LinkButton& button : kLinkButtons) {
    if (action.name != button.node) continue;
    // Leaves the url empty, as the result type promises for kinds other than OpenUrl.
    if (button.kind != SettingsActionKind::OpenUrl) return {button.kind, {}};
    return {button.kind, std::string(kMakerSiteAddress) + std::string(button.page_path)};
  }
  return {};
}

std::vector<std::wstring> SettingsActionController::BuildUiLanguageOptions(
    const std::vector<std::wstring>& fileNames) {
  // Seeded with the built-in name, so a "POLSKI.ini" on disk cannot add a second entry for it.
  std::set<std::wstring> taken = {Lowered(kBuiltInLanguage)};
  std::vector<std::pair<std::wstring, std::wstring>> entries;  // lowered form, entry
  for (const std::wstring& name : fileNames) {
    if (!HasIniExtension(name)) continue;
    std::wstring entry = name.substr(0, name.size() - 4);
    std::wstring lowered = Lowered(entry);
    if (!taken.insert(lowered).second) continue;
    entries.emplace_back(std::move(lowered), std::move(entry));
  }
  // Pairs compare by the lowered form first, and that is unique here, so the spelling never
  // decides the order: "english" sorts before "German".
  std::sort(entries.begin(), entries.end());
  std::vector<std::wstring> options = {kBuiltInLanguage};
  for (auto& [lowered, entry] : entries) options.push_back(std::move(entry));
  return options;
}

}  // namespace player_setup::core
