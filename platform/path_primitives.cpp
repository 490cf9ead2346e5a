/*
 * Path helpers that convert wide paths to byte names, call the file system and convert results
 * back. A name that cannot be converted comes out empty and is treated as a failure, so no call
 * goes on with a damaged path.
 */
#include "platform/path_primitives.h"

#include <cwchar>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/posix_atomic_file.h"
#include "platform/strict_path.h"
#include "platform/utf8_codec.h"

namespace player::platform {

// Paths keep the bytes of names that are no UTF-8 (platform/utf8_codec.h).
using tl::platform::NameToWide;
using tl::platform::WideToName;

std::wstring AbsolutePath(const std::wstring& path) {
  const auto utf8 = StrictPathToUtf8(path);
  if (!utf8) return {};
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(std::filesystem::path(*utf8), ec);
  if (ec) return {};
  // Works on the text alone: "/a/b/../c" becomes "/a/c" without following symbolic links.
  const std::string normal = absolute.lexically_normal().string();
  std::wstring wide = NameToWide(normal);
  // The wide path must convert back to the same bytes, or it would name another file.
  if (wide.empty() || WideToName(wide) != normal) return {};
  return wide;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  // Equal texts match without touching the disk, even when no such file exists.
  if (a == b) return true;
  const std::string ua = WideToName(a);
  const std::string ub = WideToName(b);
  if (ua.empty() || ub.empty()) return false;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(ua, ub, ec);
  return !ec && same;
}

std::wstring CreateSiblingTempFile(const std::wstring& path) {
  const std::string target = WideToName(path);
  std::string name;
  const int fd = CreateSiblingTemp(target, name);  // refuses the empty, unconvertible target
  if (fd < 0) return {};
  close(fd);
  std::wstring wide = NameToWide(name);
  // The caller could not name this file to remove it, so it must not stay behind.
  if (wide.empty()) unlink(name.c_str());
  return wide;
}

bool ReplaceFileAtomic(const std::wstring& from, const std::wstring& to) {
  const std::string source = WideToName(from);
  const std::string target = WideToName(to);
  if (source.empty() || target.empty()) return false;
  return RenameOver(source, target);
}

bool FolderNameBefore(const std::wstring& a, const std::wstring& b) {
  const int folded = wcscasecmp(a.c_str(), b.c_str());
  // Names differing only in case still get a fixed order, "Abc" before "abc".
  return folded != 0 ? folded < 0 : a < b;
}

}  // namespace player::platform
