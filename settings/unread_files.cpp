#include "settings/unread_files.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/settings_services.h"
#include "settings/ini_file.h"
#include "settings/state_paths.h"

namespace player_setup::core {

StoredFile ReadStoredFile(const player::platform::SettingsServices& services, const wchar_t* first,
                          const wchar_t* second, detail::IniDocument& document, std::wstring* found) {
  document.clear();
  wchar_t path[kSettingsPathCapacity];
  if (!ResolveExistingPath(services, first, second, path, kSettingsPathCapacity)) return StoredFile::Absent;
  if (found != nullptr) *found = path;
  if (detail::LoadIniFile(services, path, &document)) return StoredFile::Read;
  document.clear();
  return StoredFile::Unreadable;
}

StoredFile CheckStoredFile(const player::platform::SettingsServices& services, const wchar_t* first,
                           const wchar_t* second, std::wstring* found) {
  wchar_t path[kSettingsPathCapacity];
  if (!ResolveExistingPath(services, first, second, path, kSettingsPathCapacity)) return StoredFile::Absent;
  if (found != nullptr) *found = path;
  std::vector<uint8_t> bytes;
  return services.read_file_bytes(path, &bytes) ? StoredFile::Read : StoredFile::Unreadable;
}

bool KeepUnreadFile(const player::platform::SettingsServices& services, State& state,
                    const std::wstring& path) {
  std::wstring moved;
  const bool aside = services.move_aside(path, &moved);
  state.unread_files.push_back(aside ? moved : path);
  return aside;
}

bool IsKeptInPlace(const State& state, const wchar_t* path) {
  if (path == nullptr || path[0] == L'\0') return false;
  return std::find(state.unread_files.begin(), state.unread_files.end(), path) != state.unread_files.end();
}

}  // namespace player_setup::core
