#include "platform/strict_path.h"

#include "platform/utf8_codec.h"

namespace player::platform {

std::optional<std::string> StrictPathToUtf8(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) return std::nullopt;
  // A name's kept bytes go back to the system as those bytes.
  std::string utf8 = tl::platform::WideToName(path);
  if (utf8.empty() || tl::platform::NameToWide(utf8) != path) return std::nullopt;
  return utf8;
}

}  // namespace player::platform
