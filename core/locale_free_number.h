// Numbers as the user sees them, the same under every process locale: "." is the
// decimal separator and no digit grouping is added. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace player_core {

// Fixed notation with exactly `digits` decimals (0..17), rounded to nearest like printf.
// A sign is shown for negative values only, unless `show_plus` asks for "+" too.
std::wstring FormatFixedDecimal(double value, int digits, bool show_plus = false);
// Decimal digits, at least `min_width` of them (zero-padded), "-" in front when negative.
std::wstring FormatInteger(int64_t value, int min_width = 1);

}  // namespace player_core
