#include "settings/ini_text.h"

#include "platform/utf8_codec.h"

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

std::string WideToUtf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (const wchar_t unit : wide) tl::platform::AppendUtf8Unchecked(out, static_cast<char32_t>(unit));
  return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, size_t start, bool big_endian) {
  if (start >= bytes.size()) return {};
  std::u16string units((bytes.size() - start) / 2, u'\0');
  for (size_t k = 0; k < units.size(); ++k) {
    const auto a = static_cast<unsigned char>(bytes[start + 2 * k]);
    const auto b = static_cast<unsigned char>(bytes[start + 2 * k + 1]);
    units[k] = static_cast<char16_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
  }
  std::string out = tl::platform::Utf16ToUtf8(units, tl::platform::Utf8Policy::Replace());
  // Units 0 go only now, so that one between a high and a low surrogate still keeps the
  // two apart, as it does in the file. No other character's UTF-8 holds a zero byte.
  std::erase(out, '\0');
  return out;
}

}  // namespace player_setup::core::detail
