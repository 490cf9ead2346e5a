/*
 * Writes and reads numbers without consulting the process locale. Formatting goes through
 * std::to_chars or builds digits by hand; parsing uses either strtod_l with a private "C" locale
 * or std::from_chars behind a small sign and prefix reader.
 */
#include "platform/locale_free_number.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace player_core {
namespace {

locale_t CNumericLocale() {
  // Created once and never changed.
  static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::wstring FormatFixedDecimal(double value, int digits, bool show_plus) {
  digits = std::clamp(digits, 0, 17);
  // std::to_chars never consults the locale, unlike printf and iostreams.
  char buffer[400];
  // The longest finite value takes 309 digits, a sign, a point and 17 decimals, 328 characters, so
  // it fits the buffer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
  if (result.ec != std::errc()) return std::wstring();
  std::wstring text(buffer, result.ptr);
  // The sign bit is tested rather than the value, so negative zero keeps its "-" and gets no "+".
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
  // Added after the padding, so the sign does not count towards the width: -5 with width 2 gives
  // "-05".
  if (negative) digits.push_back(L'-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

double ParseCNumber(std::string_view text) {
  // strtod_l needs a terminating NUL, which a string_view does not promise.
  const std::string terminated(text);
  const locale_t locale = CNumericLocale();
  if (locale == static_cast<locale_t>(0)) return 0;
  return strtod_l(terminated.c_str(), nullptr, locale);
}

double ParseFiniteNumber(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  bool negative = false;
  if (begin != end && (*begin == '+' || *begin == '-')) negative = *begin++ == '-';
  // from_chars would take a "-" itself, so "+-5" has to be stopped here.
  if (begin == end || *begin == '+' || *begin == '-') return 0.0;
  double value = 0.0;
  auto format = std::chars_format::general;
  if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
    // from_chars does not accept the "0x" prefix in hex format. A bare "0x" stays in the general
    // format and reads as 0.
    begin += 2;
    format = std::chars_format::hex;
  }
  const auto result = std::from_chars(begin, end, value, format);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return negative ? -value : value;
}

}  // namespace player_core
