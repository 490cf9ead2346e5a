#include "settings/ini_text.h"

namespace player_setup::core::detail {
namespace {

constexpr bool IsSpace(uint32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::wstring trim_copy(std::wstring_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(static_cast<uint32_t>(text[begin]))) ++begin;
  while (end > begin && IsSpace(static_cast<uint32_t>(text[end - 1]))) --end;
  return std::wstring(text.substr(begin, end - begin));
}

std::string_view TrimBytes(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

void AppendUtf8(std::string& out, char32_t c) {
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
    out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string WideToUtf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (const wchar_t unit : wide) AppendUtf8(out, static_cast<char32_t>(unit));
  return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, size_t start, bool big_endian) {
  std::string out;
  if (start >= bytes.size()) return out;
  const size_t units = (bytes.size() - start) / 2;
  out.reserve(units);
  const auto unit_at = [&](size_t k) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[start + 2 * k]);
    const auto b = static_cast<unsigned char>(bytes[start + 2 * k + 1]);
    return big_endian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
  };
  for (size_t k = 0; k < units; ++k) {
    const char32_t unit = unit_at(k);
    if (unit == 0) continue;
    if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
      const char32_t low = unit_at(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit & 0x3FF) << 10) + (low & 0x3FF));
        ++k;
        continue;
      }
    }
    AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? char32_t{0xFFFD} : unit);
  }
  return out;
}

}  // namespace player_setup::core::detail
