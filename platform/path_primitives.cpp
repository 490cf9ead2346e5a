#include "platform/path_primitives.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/posix_atomic_file.h"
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
  std::string name;
  const int fd = CreateSiblingTemp(target, name);  // refuses the empty, unconvertible target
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
  return RenameOver(source, target);
}

}  // namespace player::platform
