#include "settings/unread_files.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/settings_services.h"
#include "platform/utf8_codec.h"
#include "settings/ini_file.h"
#include "settings/state_paths.h"
#include "settings/text_keys.h"
#include "settings/text_lookup.h"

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

UnreadFile SetUnreadFileAside(const player::platform::SettingsServices& services, const std::wstring& path,
                              UnreadFile::Holds holds) {
  std::wstring moved;
  return {holds, services.move_aside(path, &moved) ? moved : path};
}

bool KeepUnreadFile(const player::platform::SettingsServices& services, State& state,
                    const std::wstring& path, UnreadFile::Holds holds) {
  state.unread_files.push_back(SetUnreadFileAside(services, path, holds));
  return state.unread_files.back().kept_as != path;
}

bool IsKeptInPlace(const State& state, const wchar_t* path) {
  if (path == nullptr || path[0] == L'\0') return false;
  return std::any_of(state.unread_files.begin(), state.unread_files.end(),
                     [path](const UnreadFile& file) { return file.kept_as == path; });
}

std::wstring UnreadFilesMessage(const State& state) {
  struct Kind {
    UnreadFile::Holds holds;
    const player::platform::KeyedText& text;
  };
  // Resume points lost are not the settings lost.
  static constexpr Kind kKinds[] = {{UnreadFile::Holds::kSettings, text_keys::kSettingsKeptAside},
                                    {UnreadFile::Holds::kResumePoints, text_keys::kResumePointsKeptAside}};
  std::wstring message;
  for (const Kind& kind : kKinds) {
    std::wstring files;
    for (const UnreadFile& file : state.unread_files) {
      if (file.holds == kind.holds) files += L"\n" + tl::platform::ShownText(file.kept_as);
    }
    if (files.empty()) continue;
    if (!message.empty()) message += L"\n\n";
    message += std::wstring(Text(&state, kind.text)) + files;
  }
  return message;
}

}  // namespace player_setup::core
