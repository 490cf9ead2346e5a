// UTF-8 text written out in UTF-16 or UTF-32 of either byte order, with or without its
// byte-order mark, as a test's subtitle or text file holds it.
#pragma once

#include <string>

#include "platform/utf8_codec.h"

namespace test {

inline std::string EncodeWide(const std::string& utf8, int width, bool little, bool mark) {
  std::string out;
  const auto put = [&](char32_t unit) {
    for (int i = 0; i < width; ++i) out += static_cast<char>((unit >> (8 * (little ? i : width - 1 - i))) & 0xFF);
  };
  if (mark) put(U'\uFEFF');
  if (width == 2) {
    for (const char16_t unit : tl::platform::Utf8ToUtf16(utf8, tl::platform::Utf8Policy::Replace())) put(unit);
  } else {
    for (const wchar_t unit : tl::platform::Utf8ToWide(utf8, tl::platform::Utf8Policy::Replace())) put(unit);
  }
  return out;
}

}  // namespace test
