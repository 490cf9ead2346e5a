#include "platform/path_primitives.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>

#include "platform/strict_path.h"
#include "platform/strict_utf8.h"

namespace player::platform {

using vlc_lib::platform::Utf8ToWide;
using vlc_lib::platform::WideToUtf8;

std::wstring AbsolutePath(const std::wstring& path) {
  const auto utf8 = StrictPathToUtf8(path);
  if (!utf8) return {};
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(std::filesystem::path(*utf8), ec);
  if (ec) return {};
  const std::string normal = absolute.lexically_normal().string();
  std::wstring wide = Utf8ToWide(normal.c_str());
  if (wide.empty() || WideToUtf8(wide) != normal) return {};
  return wide;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  if (a == b) return true;
  const std::string ua = WideToUtf8(a);
  const std::string ub = WideToUtf8(b);
  if (ua.empty() || ub.empty()) return false;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(ua, ub, ec);
  return !ec && same;
}

std::wstring CreateSiblingTempFile(const std::wstring& path) {
  const std::string target = WideToUtf8(path);
  // An unconvertible target would otherwise put the file in the working folder.
  if (target.empty()) return {};
  std::string name = target + ".partial-XXXXXX";
  int fd;
  do {
    fd = mkostemp(name.data(), O_CLOEXEC);  // exclusive create, mode 0600
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  close(fd);
  std::wstring wide = Utf8ToWide(name.c_str());
  if (wide.empty()) unlink(name.c_str());
  return wide;
}

bool ReplaceFileAtomic(const std::wstring& from, const std::wstring& to) {
  const std::string source = WideToUtf8(from);
  const std::string target = WideToUtf8(to);
  if (source.empty() || target.empty()) return false;
  int rc;
  do {
    rc = rename(source.c_str(), target.c_str());
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace player::platform
