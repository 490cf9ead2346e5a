// The settings form's link buttons and its user-interface language list: which page or
// folder a button opens, and which languages the list offers. No state; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "form/action.h"

namespace player_setup::core {

// The maker's web site; both pages are on it.
inline constexpr std::string_view kMakerSiteAddress = "https://tolvane.pl";
inline constexpr std::string_view kRemoteAppPagePath = "/features/tolvane-remote";

enum class SettingsActionKind : int32_t {
  Nothing = 0,
  OpenUrl = 1,            // in the system's browser
  OpenLicenseFolder = 2,  // the folder of licence texts
};

struct SettingsActionResult {
  SettingsActionKind kind = SettingsActionKind::Nothing;
  std::string url;  // UTF-8; only for OpenUrl

  bool operator==(const SettingsActionResult&) const = default;
};

class SettingsActionController {
 public:
  // Only clicks count.
  static SettingsActionResult Route(const ui::fmx::Action& action);
  // "Polski" (the built-in texts) first, then the names of the ".ini" files (any case of
  // the extension) without it, each lower-cased form once (the first wins), sorted by
  // that form.
  static std::vector<std::wstring> BuildUiLanguageOptions(const std::vector<std::wstring>& fileNames);
};

}  // namespace player_setup::core
