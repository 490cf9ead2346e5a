// Directory listing and path tests for the next-file search (POSIX:
// player::platform::PosixNextFileServices). Held by const reference, never owned.
#pragma once

#include <string>
#include <vector>

namespace player_core {

struct NextFileEntry {
  std::wstring name;         // without its folder
  bool isDirectory = false;  // after following symbolic links
};

class NextFileServices {
 public:
  virtual ~NextFileServices() = default;
  // Lists the folder part of `pattern`; its last component is a shell wildcard matched
  // ignoring letter case, and one ending in "*.*" means "begins with the text before".
  // An unreadable folder gives an empty list. Touches the file system.
  virtual std::vector<NextFileEntry> FindEntries(const std::wstring& pattern) const = 0;
  // The folder holding the path, ending in "/"; empty without a folder part.
  virtual std::wstring DirectoryPath(const std::wstring& path) const = 0;
  // "/" appended unless empty or already there.
  virtual std::wstring EnsureTrailingSeparator(std::wstring path) const = 0;
  // The name alone for an empty directory.
  virtual std::wstring Join(const std::wstring& directory, const std::wstring& name) const = 0;
  virtual bool IsDirectory(const std::wstring& path) const = 0;
  virtual bool IsFile(const std::wstring& path) const = 0;
  virtual bool NamesEqualInsensitive(const std::wstring& a, const std::wstring& b) const = 0;
};

}  // namespace player_core
