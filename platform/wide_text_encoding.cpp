#include "platform/wide_text_encoding.h"

#include <algorithm>
#include <cstdint>

#include "platform/utf8_codec.h"

namespace tl::platform {
namespace {

using namespace std::string_view_literals;

// Below 16 bytes a text has too few characters to tell UTF-16 by.
constexpr size_t kLeastBytes = 16;

unsigned ByteAt(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

// At least 1 in 3 of the units have a zero high byte (timings and numbers, whatever the
// script), and at most 1 in 16 a zero low byte.
bool LooksLikeUtf16(size_t units, size_t zero_high, size_t zero_low) {
  return zero_high * 3 >= units && zero_low * 16 <= units;
}

// No unit is a control character other than tab, LF and CR: binary data (a VobSub ".sub" is
// MPEG) has zero bytes too.
bool HoldsOnlyText(std::string_view head, bool little) {
  for (size_t at = 0; at + 1 < head.size(); at += 2) {
    const unsigned unit = little ? ByteAt(head, at + 1) << 8 | ByteAt(head, at) : ByteAt(head, at) << 8 | ByteAt(head, at + 1);
    if (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') return false;
  }
  return true;
}

// UTF-32 in that byte order: every unit a character of text (tab, LF and CR the only control
// characters, nothing past U+10FFFF), and at least 1 in 3 of them ASCII (timings and numbers).
bool LooksLikeUtf32(std::string_view head, bool little) {
  size_t units = 0;
  size_t ascii = 0;
  for (size_t at = 0; at + 3 < head.size(); at += 4, ++units) {
    uint32_t unit = 0;
    for (size_t i = 0; i < 4; ++i) unit = unit << 8 | ByteAt(head, little ? at + 3 - i : at + i);
    if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
    if (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') return false;
    ascii += unit < 0x80;
  }
  return units > 0 && ascii * 3 >= units;
}

}  // namespace

WideTextKind WideTextKindOf(std::string_view head) {
  if (head.starts_with("\xFF\xFE\0\0"sv)) return {WideTextEncoding::kUtf32Le, 4};
  if (head.starts_with("\0\0\xFE\xFF"sv)) return {WideTextEncoding::kUtf32Be, 4};
  if (head.starts_with("\xFF\xFE"sv)) return {WideTextEncoding::kUtf16Le, 2};
  if (head.starts_with("\xFE\xFF"sv)) return {WideTextEncoding::kUtf16Be, 2};
  head = head.substr(0, std::min(head.size(), kWideTextProbeBytes) & ~size_t{1});
  if (head.size() < kLeastBytes) return {};
  // Before UTF-16: ASCII in UTF-32 is a zero unit after each UTF-16 one, which no text holds.
  const std::string_view whole_units = head.substr(0, head.size() & ~size_t{3});
  if (LooksLikeUtf32(whole_units, true)) return {WideTextEncoding::kUtf32Le, 0};
  if (LooksLikeUtf32(whole_units, false)) return {WideTextEncoding::kUtf32Be, 0};
  size_t zero_even = 0;
  size_t zero_odd = 0;
  for (size_t at = 0; at < head.size(); at += 2) {
    zero_even += head[at] == '\0';
    zero_odd += head[at + 1] == '\0';
  }
  const size_t units = head.size() / 2;
  if (LooksLikeUtf16(units, zero_odd, zero_even) && HoldsOnlyText(head, true)) return {WideTextEncoding::kUtf16Le, 0};
  if (LooksLikeUtf16(units, zero_even, zero_odd) && HoldsOnlyText(head, false)) return {WideTextEncoding::kUtf16Be, 0};
  return {};
}

std::string WideTextToUtf8(std::string_view bytes, WideTextKind kind) {
  if (kind.encoding == WideTextEncoding::kNone) return std::string(bytes);
  bytes.remove_prefix(std::min(kind.mark, bytes.size()));
  const bool wide32 = kind.encoding == WideTextEncoding::kUtf32Le || kind.encoding == WideTextEncoding::kUtf32Be;
  const bool little = kind.encoding == WideTextEncoding::kUtf16Le || kind.encoding == WideTextEncoding::kUtf32Le;
  const size_t width = wide32 ? 4 : 2;
  std::string out;
  out.reserve(bytes.size());
  if (wide32) {
    for (size_t at = 0; at + width <= bytes.size(); at += width) {
      char32_t value = 0;
      for (size_t i = 0; i < width; ++i) {
        const size_t from = little ? at + width - 1 - i : at + i;
        value = value << 8 | ByteAt(bytes, from);
      }
      if (!AppendUtf8(out, value)) AppendUtf8(out, U'\uFFFD');
    }
  } else {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t at = 0; at + width <= bytes.size(); at += width) {
      const unsigned first = ByteAt(bytes, at);
      const unsigned second = ByteAt(bytes, at + 1);
      units.push_back(static_cast<char16_t>(little ? second << 8 | first : first << 8 | second));
    }
    out = Utf16ToUtf8(units, Utf8Policy::Replace());
  }
  if (bytes.size() % width != 0) AppendUtf8(out, U'\uFFFD');
  return out;
}

}  // namespace tl::platform
