#include "core/locale_free_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace player_core {

std::wstring FormatFixedDecimal(double value, int digits, bool show_plus) {
  digits = std::clamp(digits, 0, 17);
  // std::to_chars never consults the locale, unlike printf and iostreams.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
  if (result.ec != std::errc()) return std::wstring();
  std::wstring text(buffer, result.ptr);
  if (show_plus && !std::signbit(value) && !std::isnan(value)) text.insert(text.begin(), L'+');
  return text;
}

std::wstring FormatInteger(int64_t value, int min_width) {
  const bool negative = value < 0;
  // Works on the magnitude as unsigned so the most negative value has one too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::wstring digits;
  do {
    digits.push_back(static_cast<wchar_t>(L'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  while (static_cast<int>(digits.size()) < min_width) digits.push_back(L'0');
  if (negative) digits.push_back(L'-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace player_core
