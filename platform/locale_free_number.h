// Numbers in text, the same under every process locale: "." is the decimal separator and
// no digit grouping is added or read. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace player_core {

// Fixed notation with exactly `digits` decimals (0..17), rounded to nearest like printf.
// A sign is shown for negative values only, unless `show_plus` asks for "+" too.
// Empty in the one case the digits cannot be written.
std::wstring FormatFixedDecimal(double value, int digits, bool show_plus = false);
// Decimal digits, at least `min_width` of them (zero-padded), "-" in front when negative.
std::wstring FormatInteger(int64_t value, int min_width = 1);

// The two grammars below differ on purpose: each reads exactly what its files have always
// been read with. Both stop at the first character that does not fit (a NUL included).
//
// C's strtod under the "C" locale: leading white space, a sign, decimal or "0x" hexadecimal
// digits, "inf", "nan"; an overflow gives HUGE_VAL. 0 when no number starts the text.
double ParseCNumber(std::string_view text);
// A sign, then decimal digits or "0x" and hexadecimal digits (with a point and an
// exponent) as std::from_chars reads them; no leading white space. 0 when no number starts
// the text, after a second sign, and for an infinite, NaN or out-of-range value.
double ParseFiniteNumber(std::string_view text);

}  // namespace player_core
