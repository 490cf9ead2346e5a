// Decoders for the values of FMX text form property lines: strings with quotes and "#"
// codes, numbers in the C locale, colours, alignment words, sets, hex pictures and
// string lists. Pure functions of their text (decode_png_hex also calls the services).
// None of them fails: bad text decodes to something defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "form/bitmap.h"
#include "form/form_lines.h"

namespace ui::fmx {

class Services;

namespace detail {

// Without leading and trailing ASCII white space (space, tab, LF, VT, FF, CR).
std::string trim_copy(std::string_view text);
std::string_view trim_view(std::string_view text);

// The part after the last "." (empty when the text ends with the "."); the whole text
// when it has none.
std::string reduce_to_last_dot_part(std::string_view text);

// Quoted runs ('' for a quote; lenient UTF-8 inside: a byte that starts no valid sequence
// stands for the code point of its own value), "#nnn" decimal codes, "+" joins, white
// space outside quotes dropped, other bytes outside quotes as code points. A high and a
// low surrogate written as two codes become one character; a lone surrogate or a code
// above U+10FFFF becomes U+FFFD, so decoded text is always valid Unicode.
std::wstring decode_form_string(std::string_view value);

// Joins each valid high + low surrogate pair into one character and turns a lone
// surrogate, a negative unit or a value above U+10FFFF into U+FFFD. Used wherever text
// from outside enters a scene: the text services refuse such values.
std::wstring to_valid_scalar_text(std::wstring_view text);

// The longest decimal number prefix, "." as the decimal point in every locale; 0 when
// there is none. Leading white space is skipped.
double parse_fmx_number(std::string_view value);

// A size, position, margin or other single-precision value of a form: parse_fmx_number
// held to -1e6..1e6 design units (NaN gives 0), so that "1e308", "inf" or "nan" from a
// form file never become an infinite or undefined float.
float parse_fmx_float(std::string_view value);

// The longest base-10 integer prefix with an optional sign, kept to its low 32 bits; 0
// when there is none.
int32_t parse_fmx_int(std::string_view value);

// "$AARRGGBB", "0x...", "x..." (optionally after "TAlphaColors.") or a "cla" name in any
// case; anything else is white (0xFFFFFFFF). ARGB, alpha in the top byte.
uint32_t parse_fmx_color(std::string_view value);

// Exactly "Center" 1, exactly "Trailing" 2, anything else 0.
int32_t parse_text_align(std::string_view value);

// The set text split at commas, brackets and white space holds exactly `member`.
bool fmx_set_contains(std::string_view value, std::string_view member);

// Hex digits from the text after the first "{" of `first_value` up to the first "}",
// across the following lines (taken untrimmed). `index` starts on the property's line
// and is left on the line holding the "}" (or at lines.size()).
std::string collect_hex_block(const FormLines& lines, size_t& index,
                              std::string_view first_value);

// Fewer than 8 digits: an empty bitmap without asking the decoder. Else the digit pairs
// as bytes through Services::decode_image; empty on failure; a fresh identity when the
// decoder left it 0.
Bitmap decode_png_hex(Services& services, const std::string& hex_digits);

// Items of an "Items.Strings = (" block: the text after the first "(" of `first_value`,
// then each following trimmed line up to the first one holding ")" (its text before the
// ")"). Pieces starting with a quote or "#" are decoded, others skipped. `index` starts
// on the property's line and is left on the line with the ")" (or at lines.size()).
std::vector<std::wstring> collect_string_list_block(const FormLines& lines,
                                                    size_t& index,
                                                    std::string_view first_value);

}  // namespace detail
}  // namespace ui::fmx
