/*
 * Default bodies for two services: moving a file aside always reports failure, and the lookup
 * tries just the exact spelling, through the virtual file_exists of the derived class.
 */
#include "platform/settings_services.h"

namespace player::platform {

bool SettingsServices::move_aside(const std::wstring&, std::wstring*) const { return false; }

std::wstring SettingsServices::find_file_ignoring_case(const std::wstring& folder,
                                                       const std::wstring& name) const {
  if (folder.empty() || name.empty()) return {};
  std::wstring path = folder;
  if (path.back() != L'/') path.push_back(L'/');
  path += name;
  return file_exists(path) ? path : std::wstring();
}

}  // namespace player::platform
