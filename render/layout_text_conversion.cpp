#include "render/layout_text_conversion.h"

#include <stdexcept>

#include "platform/utf8_codec.h"

namespace tl::skia::detail {
namespace {

using tl::platform::TextFault;
using tl::platform::Utf8Policy;

constexpr size_t kMaxIcuLength = 2147483647;

// Encoded text (UTF-8 or UTF-16) that is not well formed.
[[noreturn]] void RaiseEncodedTextFault(TextFault fault) {
  switch (fault) {
    case TextFault::BadLeadByte:
      throw std::invalid_argument("Invalid UTF-8 lead byte in Skia text input");
    case TextFault::TruncatedSequence:
      throw std::invalid_argument("Truncated UTF-8 sequence in Skia text input");
    case TextFault::BadContinuationByte:
      throw std::invalid_argument("Invalid UTF-8 continuation byte in Skia text input");
    case TextFault::NotAScalar:
      throw std::invalid_argument("Invalid Unicode scalar in UTF-8 Skia text input");
    case TextFault::UnpairedHighSurrogate:
      throw std::invalid_argument("Unpaired high surrogate in Skia text input");
    case TextFault::UnpairedLowSurrogate:
      throw std::invalid_argument("Unpaired low surrogate in Skia text input");
  }
  throw std::invalid_argument("Malformed Skia text input");
}

[[noreturn]] void RaiseInvalidScalar() {
  throw std::invalid_argument("Invalid Unicode scalar in Skia text input");
}

}  // namespace

bool convertNativeText(std::wstring_view text, ConvertedText* out) {
  if (text.size() > kMaxIcuLength - 1) return false;
  out->text.clear();
  out->offsets.clear();
  out->utf8.clear();
  out->utf8Offsets.clear();
  out->text.reserve(text.size());
  out->offsets.reserve(text.size() + 1);
  out->utf8.reserve(text.size());
  out->utf8Offsets.reserve(text.size() + 1);
  for (wchar_t unit : text) {
    const auto value = static_cast<uint32_t>(unit);
    out->offsets.push_back(out->text.size());
    out->utf8Offsets.push_back(out->utf8.size());
    appendUtf16CodePoint(out->text, value);
    // Pango reads text up to a NUL byte only, so a NUL character reaches it as U+FFFD: one
    // character either way, so native indices still match Pango's character count. The
    // value is a scalar: appendUtf16CodePoint has refused anything else.
    tl::platform::AppendUtf8(out->utf8, value == 0 ? char32_t{0xFFFD} : value);
  }
  out->offsets.push_back(out->text.size());
  out->utf8Offsets.push_back(out->utf8.size());
  // Pango indexes its UTF-8 copy with int as well.
  return out->text.size() < kMaxIcuLength && out->utf8.size() < kMaxIcuLength;
}

void appendUtf16CodePoint(std::u16string& out, uint32_t value) {
  if (!tl::platform::AppendUtf16(out, value)) RaiseInvalidScalar();
}

void validateUtf16(std::u16string_view units) {
  tl::platform::Utf16ToWide(units, Utf8Policy::Throw(&RaiseEncodedTextFault));
}

std::u16string decodeUtf8ToUtf16(std::string_view bytes) {
  return tl::platform::Utf8ToUtf16(bytes, Utf8Policy::Throw(&RaiseEncodedTextFault));
}

std::wstring utf16ToWide(std::u16string_view units) {
  return tl::platform::Utf16ToWide(units, Utf8Policy::Throw(&RaiseEncodedTextFault));
}

}  // namespace tl::skia::detail
