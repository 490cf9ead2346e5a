#include "platform/strict_utf8.h"

#include <string_view>

#include "platform/utf8_codec.h"

namespace vlc_lib::platform {

using tl::platform::Utf8Policy;

std::wstring Utf8ToWide(const char* utf8) {
  if (utf8 == nullptr) return {};
  return tl::platform::Utf8ToWide(utf8, Utf8Policy::Empty());
}

std::string WideToUtf8(const std::wstring& wide) {
  // The view ends at the first unit 0, as the C strings these texts usually come from do.
  return tl::platform::WideToUtf8(std::wstring_view(wide.c_str()), Utf8Policy::Empty());
}

}  // namespace vlc_lib::platform
