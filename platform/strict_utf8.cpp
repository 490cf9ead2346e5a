#include "platform/strict_utf8.h"

#include <cstring>

namespace vlc_lib::platform {
namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::wstring Utf8ToWide(const char* utf8) {
  if (utf8 == nullptr || utf8[0] == '\0') return {};
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  const size_t n = std::strlen(utf8);
  std::wstring out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      out.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    size_t length;
    char32_t cp;
    char32_t smallest;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07, smallest = 0x10000;
    } else {
      return {};
    }
    if (length > n - i) return {};
    for (size_t k = 1; k < length; ++k) {
      const unsigned char c = p[i + k];
      if (c < 0x80 || c > 0xBF) return {};
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp > 0x10FFFF || cp < smallest || IsSurrogate(cp)) return {};
    out.push_back(static_cast<wchar_t>(cp));
    i += length;
  }
  return out;
}

std::string WideToUtf8(const std::wstring& wide) {
  std::string out;
  out.reserve(wide.size() * 3);
  for (const wchar_t unit : wide) {
    const auto c = static_cast<char32_t>(unit);
    if (c == 0) break;
    if (c > 0x10FFFF || IsSurrogate(c)) return {};
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace vlc_lib::platform
