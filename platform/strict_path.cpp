#include "platform/strict_path.h"

#include "platform/strict_utf8.h"

namespace player::platform {

std::optional<std::string> StrictPathToUtf8(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) return std::nullopt;
  std::string utf8 = vlc_lib::platform::WideToUtf8(path);
  if (utf8.empty() || vlc_lib::platform::Utf8ToWide(utf8.c_str()) != path) return std::nullopt;
  return utf8;
}

}  // namespace player::platform
