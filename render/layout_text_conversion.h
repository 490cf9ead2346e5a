// The caller's text (wide or UTF-8) turned into the UTF-16 that ICU reads and the UTF-8 that
// Pango reads, with maps from native character indices into both. Malformed text is rejected
// with std::invalid_argument and a fixed message, never repaired. No state; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tl::skia::detail {

struct ConvertedText {
  std::u16string text;
  // offsets[i]: UTF-16 index where native character i starts; the last entry is the length.
  std::vector<size_t> offsets;
  // The same text for Pango, and the byte index where native character i starts.
  std::string utf8;
  std::vector<size_t> utf8Offsets;
};

// False when the text is too long for ICU or Pango (2147483647 UTF-16 units or UTF-8 bytes, or
// more). out: not null; filled.
bool convertNativeText(std::wstring_view text, ConvertedText* out);

// Appends one scalar as one unit or a surrogate pair; throws on a surrogate or above 0x10FFFF.
void appendUtf16CodePoint(std::u16string& out, uint32_t value);

// Throws on an unpaired surrogate.
void validateUtf16(std::u16string_view units);

// Strict UTF-8 decoding: throws on a bad lead or continuation byte, a truncated sequence, an
// overlong form, a surrogate or a value above 0x10FFFF.
std::u16string decodeUtf8ToUtf16(std::string_view bytes);

// UTF-16 back to one wide unit per scalar (pairs combine); throws on an unpaired surrogate.
std::wstring utf16ToWide(std::u16string_view units);

}  // namespace tl::skia::detail
