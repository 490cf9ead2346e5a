/*
 * Lists a folder by wildcard and splits, joins and tests wide-character paths for the next-file
 * search. Paths are turned into bytes for the system calls, and names read from disk are turned
 * back and kept if they survive the round trip. A listing splits its pattern into folder and name
 * part, filters what readdir returns, then sorts the rows. No state is kept between calls, so the
 * answers reflect the disk at that moment.
 */
#include "platform/posix_next_file_services.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>

#include "platform/path_primitives.h"
#include "platform/utf8_codec.h"
#include "platform/wide_path.h"

namespace player::platform {
namespace {

// Empty bytes convert to empty; anything else must convert and come back byte for byte. A
// name that is no UTF-8 keeps its bytes, so the chain can step onto it (platform/utf8_codec.h).
bool StrictUtf8ToWide(const std::string& utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  wide = tl::platform::NameToWide(utf8);
  return !wide.empty() && tl::platform::WideToName(wide) == utf8;
}

// The path without its last component ("/" for a file in the root; empty without a folder).
std::string ParentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Uses stat, so a symbolic link is judged by its target. A path that cannot be converted or read
// gives false, which makes both IsDirectory and IsFile false for it.
bool StatIs(const std::wstring& path, mode_t type) {
  std::string utf8;
  struct stat st {};
  return WidePathToUtf8(path, utf8) && stat(utf8.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

// Lets unique_ptr close the folder however FindEntries is left, including by an exception while
// rows grow.
struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::vector<player_core::NextFileEntry> PosixNextFileServices::FindEntries(const std::wstring& pattern) const {
  std::vector<player_core::NextFileEntry> rows;
  std::string utf8;
  if (!WidePathToUtf8(pattern, utf8)) return rows;
  std::string folder = ParentOf(utf8);
  const size_t slash = utf8.rfind('/');
  std::string name_pattern = slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
  // fnmatch takes the dot literally, so "*.*" would miss a name such as "README"; cutting the last
  // two characters leaves "*", which matches it.
  if (name_pattern.size() >= 3 && name_pattern.compare(name_pattern.size() - 3, 3, "*.*") == 0)
    name_pattern.erase(name_pattern.size() - 2);  // "abc*.*" -> "abc*"
  if (name_pattern.empty()) return rows;
  if (folder.empty()) folder.push_back('.');

  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return rows;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) break;  // the end, or an error: keep what was found
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fnmatch(name_pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    std::wstring wide;
    if (!StrictUtf8ToWide(name, wide) || wide.empty()) continue;
    bool is_directory = false;
    // Links and file systems that report DT_UNKNOWN need the stat below; the folder is put before
    // the name because stat would otherwise look in the working folder.
    if (entry->d_type == DT_DIR || entry->d_type == DT_REG) {
      is_directory = entry->d_type == DT_DIR;
    } else {
      struct stat st {};
      std::string full = folder;
      if (full.back() != '/') full += '/';
      full += name;
      if (stat(full.c_str(), &st) != 0) continue;  // also a dangling link
      is_directory = S_ISDIR(st.st_mode);
    }
    rows.push_back({std::move(wide), is_directory});
  }
  // readdir promises no order, so without this sort the next file could differ between file
  // systems.
  std::sort(rows.begin(), rows.end(), [](const player_core::NextFileEntry& a, const player_core::NextFileEntry& b) {
    return FolderNameBefore(a.name, b.name);
  });
  return rows;
}

// "/a/b.mkv" gives "/a/" and "/b.mkv" gives "/"; a bare "b.mkv" gives an empty string, not ".".
std::wstring PosixNextFileServices::DirectoryPath(const std::wstring& path) const {
  std::string utf8;
  if (!WidePathToUtf8(path, utf8)) return std::wstring();
  const std::string parent = ParentOf(utf8);
  std::wstring wide;
  if (parent.empty() || !StrictUtf8ToWide(parent, wide)) return std::wstring();
  return EnsureTrailingSeparator(std::move(wide));
}

// Empty stays empty: adding a slash would turn "no folder" into the root.
std::wstring PosixNextFileServices::EnsureTrailingSeparator(std::wstring path) const {
  if (!path.empty() && path.back() != L'/') path += L'/';
  return path;
}

std::wstring PosixNextFileServices::Join(const std::wstring& directory, const std::wstring& name) const {
  if (directory.empty()) return name;
  return directory.back() == L'/' ? directory + name : directory + L"/" + name;
}

bool PosixNextFileServices::IsDirectory(const std::wstring& path) const { return StatIs(path, S_IFDIR); }

bool PosixNextFileServices::IsFile(const std::wstring& path) const { return StatIs(path, S_IFREG); }

// Case is folded by wcscasecmp under the current C locale, so which non-ASCII letters match
// depends on it.
bool PosixNextFileServices::NamesEqualInsensitive(const std::wstring& a, const std::wstring& b) const {
  return wcscasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace player::platform
