// POSIX directory listing and path tests for the next-file search.
#pragma once

#include <string>
#include <vector>

#include "platform/next_file_services.h"

namespace player::platform {

// Stateless; any thread. Paths are converted with WidePathToUtf8 before any system call.
class PosixNextFileServices final : public player_core::NextFileServices {
 public:
  // Entries whose names are valid UTF-8 and whose type (links followed) can be read,
  // matched with fnmatch ignoring case, in the folder's order (FolderNameBefore): "the
  // next file of the folder" is then the same on every file system.
  std::vector<player_core::NextFileEntry> FindEntries(const std::wstring& pattern) const override;
  std::wstring DirectoryPath(const std::wstring& path) const override;
  std::wstring EnsureTrailingSeparator(std::wstring path) const override;
  std::wstring Join(const std::wstring& directory, const std::wstring& name) const override;
  bool IsDirectory(const std::wstring& path) const override;
  bool IsFile(const std::wstring& path) const override;
  bool NamesEqualInsensitive(const std::wstring& a, const std::wstring& b) const override;
};

}  // namespace player::platform
