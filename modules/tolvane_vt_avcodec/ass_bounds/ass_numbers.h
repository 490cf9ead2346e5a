// Numbers in ASS/SSA subtitle text read the way libass reads them, so that the bounds laid on
// a script (ass_script.h, ass_event_text.h) judge the very value the renderer would take, and
// written back in a plain form it reads the same. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tl::vlc_plugins::ass {

// A number read from the front of a text.
struct ReadNumber {
  double value = 0;    // ±infinity when it overflows
  size_t begin = 0;    // where its characters begin (after leading blanks)
  size_t end = 0;      // just past them; begin == end when there is none
  bool found() const { return end > begin; }
};

// As the renderer's decimal reader: leading white space, a sign, digits with one point, an
// exponent letter with a sign and digits, all of which it takes even without the digits. No hexadecimal, no "inf" or "nan". An exponent of
// more than 18 digits, which the renderer reads as anything at all, reads as infinite.
ReadNumber ReadDecimal(std::string_view text);

// As atoi: leading white space, a sign, digits; saturated at the int64_t range.
int64_t ReadInteger(std::string_view text, size_t* end = nullptr);

// `value` in plain decimals, at most three after the point, no exponent; rounded towards zero
// so that a bound written back is never exceeded.
std::string WriteDecimal(double value);

// ' ' and '\t', the only blanks the renderer skips around fields and tags.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
std::string_view TrimBlanks(std::string_view text);

}  // namespace tl::vlc_plugins::ass
