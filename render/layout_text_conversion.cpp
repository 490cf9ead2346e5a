#include "render/layout_text_conversion.h"

#include <stdexcept>

namespace tl::skia::detail {
namespace {

constexpr size_t kMaxIcuLength = 2147483647;

// Pango reads text up to a NUL byte only, so a NUL character reaches it as U+FFFD: one
// character either way, so native indices still match Pango's character count.
void appendPangoUtf8(std::string& out, uint32_t value) {
  if (value == 0) value = 0xFFFD;
  if (value < 0x80) {
    out.push_back(static_cast<char>(value));
  } else if (value < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (value >> 6)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else if (value < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (value >> 12)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (value >> 18)));
    out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
  }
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
    appendPangoUtf8(out->utf8, value);
  }
  validateUtf16(out->text);
  out->offsets.push_back(out->text.size());
  out->utf8Offsets.push_back(out->utf8.size());
  // Pango indexes its UTF-8 copy with int as well.
  return out->text.size() < kMaxIcuLength && out->utf8.size() < kMaxIcuLength;
}

void appendUtf16CodePoint(std::u16string& out, uint32_t value) {
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    throw std::invalid_argument("Invalid Unicode scalar in Skia text input");
  }
  if (value < 0x10000) {
    out.push_back(static_cast<char16_t>(value));
    return;
  }
  out.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
}

void validateUtf16(std::u16string_view units) {
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
        throw std::invalid_argument("Unpaired high surrogate in Skia text input");
      }
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      throw std::invalid_argument("Unpaired low surrogate in Skia text input");
    }
  }
}

std::u16string decodeUtf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    size_t count = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      count = 2;
      value = lead & 0x1F;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      count = 3;
      value = lead & 0x0F;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      count = 4;
      value = lead & 0x07;
      smallest = 0x10000;
    } else {
      throw std::invalid_argument("Invalid UTF-8 lead byte in Skia text input");
    }
    if (bytes.size() - i < count) {
      throw std::invalid_argument("Truncated UTF-8 sequence in Skia text input");
    }
    for (size_t k = 1; k < count; ++k) {
      const auto next = static_cast<uint8_t>(bytes[i + k]);
      if (next < 0x80 || next > 0xBF) {
        throw std::invalid_argument("Invalid UTF-8 continuation byte in Skia text input");
      }
      value = (value << 6) | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      throw std::invalid_argument("Invalid Unicode scalar in UTF-8 Skia text input");
    }
    appendUtf16CodePoint(out, value);
    i += count;
  }
  validateUtf16(out);
  return out;
}

std::wstring utf16ToWide(std::u16string_view units) {
  std::wstring out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
      const char16_t low = units[i + 1];
      out.push_back(static_cast<wchar_t>((unit - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000));
      ++i;
    } else {
      out.push_back(static_cast<wchar_t>(unit));
    }
  }
  return out;
}

}  // namespace tl::skia::detail
