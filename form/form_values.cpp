/*
 * Turns the text of form property lines into strings, numbers, colours, sets, pictures and string
 * lists. Decoders of a single value keep no state between calls. The two block collectors also
 * take the file's lines and move the caller's index to where the block ends, so that reading can
 * go on from there. List pieces then pass through decode_form_string, and the digits of a hex
 * block have the shape decode_png_hex expects.
 */
#include "form/form_values.h"

#include <cstdlib>

#include "form/services.h"
#include "platform/locale_free_number.h"

namespace ui::fmx::detail {

namespace {

// Unlike std::isspace, this gives the same answer in every locale.
bool is_ascii_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_continuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

constexpr wchar_t kReplacement = 0xFFFD;

// Reads a decimal digit run as an unsigned 64-bit number, saturating like strtoull.
uint64_t read_decimal(std::string_view text, size_t& pos) {
  uint64_t value = 0;
  bool saturated = false;
  while (pos < text.size() && is_digit(static_cast<unsigned char>(text[pos]))) {
    const uint64_t digit = static_cast<uint64_t>(text[pos] - '0');
    if (!saturated) {
      // Tested before multiplying, because value * 10 + digit would wrap. At 1844674407370955161 a
      // further 5 still fits and gives UINT64_MAX, while a 6 saturates.
      if (value > (UINT64_MAX - digit) / 10) {
        saturated = true;
        value = UINT64_MAX;
      } else {
        value = value * 10 + digit;
      }
    }
    // Digits past the saturation point are still consumed, so the caller resumes after the whole
    // run.
    ++pos;
  }
  return value;
}

// One UTF-8 sequence at `pos` inside a quoted run; 0 bytes used when it is not a
// complete, valid sequence.
size_t decode_utf8_sequence(std::string_view text, size_t pos, uint32_t& code_point) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  // Leads 0xC0 and 0xC1 could only begin overlong ASCII, and those from 0xF5 up would exceed
  // U+10FFFF, so they end in the 0 return below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
    // The narrowed second byte keeps out overlong forms after 0xE0 and surrogates after 0xED, so a
    // quoted run cannot produce a surrogate.
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
    // Likewise 0xF0 may not encode values below U+10000, nor 0xF4 values above U+10FFFF.
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read. `code_point` already holds the lead's bits
  // here, so it means nothing when 0 is returned.
  if (pos + length > text.size()) return 0;
  const unsigned char second = byte(pos + 1);
  if (second < second_low || second > second_high) return 0;
  // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 0xC0 | 0x29 = 0xE9.
  code_point = (code_point << 6) | (second & 0x3F);
  for (size_t i = 2; i < length; ++i) {
    if (!is_continuation(byte(pos + i))) return 0;
    code_point = (code_point << 6) | (byte(pos + i) & 0x3F);
  }
  return length;
}

}  // namespace

std::string trim_copy(std::string_view text) { return std::string(trim_view(text)); }

// The result points into the caller's bytes and must not outlive them; trim_copy gives text that
// can be kept or edited.
std::string_view trim_view(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && is_ascii_space(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && is_ascii_space(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string reduce_to_last_dot_part(std::string_view text) {
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return std::string(text);
  return std::string(text.substr(dot + 1));
}

std::wstring to_valid_scalar_text(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A signed 64-bit copy lets the range tests below see negative units and do the pair
    // arithmetic without overflow.
    const int64_t unit = static_cast<int64_t>(text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      const int64_t next = static_cast<int64_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra ++i skips the low
        // half.
        out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
        ++i;
        continue;
      }
    }
    // A high surrogate without a low one after it lands here and is replaced alone; the unit after
    // it is then judged on its own.
    if (unit < 0 || unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) {
      out.push_back(kReplacement);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The outer loop handles text outside quotes and the inner one a quoted run, so 'It''s'#33 decodes
// to It's followed by character 33, an exclamation mark.
std::wstring decode_form_string(std::string_view value) {
  std::wstring out;
  bool needs_mending = false;  // only "#" codes can hold surrogates or values past U+10FFFF
  size_t pos = 0;
  while (pos < value.size()) {
    const unsigned char c = static_cast<unsigned char>(value[pos]);
    if (c == '#') {
      ++pos;
      // A "#" without a digit adds nothing, and the byte after it is read afresh by the outer
      // loop.
      if (pos < value.size() && is_digit(static_cast<unsigned char>(value[pos]))) {
        const uint32_t code = static_cast<uint32_t>(read_decimal(value, pos));
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) needs_mending = true;
        // wchar_t is 32 bits here; values above INT32_MAX wrap negative and are mended below.
        out.push_back(static_cast<wchar_t>(code));
      }
      continue;
    }
    if (c == '+' || is_ascii_space(c)) {
      ++pos;
      continue;
    }
    if (c != '\'') {
      out.push_back(static_cast<wchar_t>(c));
      ++pos;
      continue;
    }
    ++pos;  // opening quote
    // An unclosed run simply ends with the text.
    while (pos < value.size()) {
      const unsigned char q = static_cast<unsigned char>(value[pos]);
      if (q == '\'') {
        // The doubled quote has to be tested before the closing one, or '' would end the run.
        if (pos + 1 < value.size() && value[pos + 1] == '\'') {
          out.push_back(L'\'');
          pos += 2;
          continue;
        }
        ++pos;  // closing quote
        break;
      }
      uint32_t code_point = 0;
      // A stray byte such as 0xE9 becomes U+00E9 and moves on by one byte only, so a valid
      // sequence right after it is still found.
      const size_t used = q >= 0x80 ? decode_utf8_sequence(value, pos, code_point) : 0;
      if (used == 0) {
        out.push_back(static_cast<wchar_t>(q));
        ++pos;
      } else {
        out.push_back(static_cast<wchar_t>(code_point));
        pos += used;
      }
    }
  }
  // Mending waits for the whole text because the halves of a pair come from separate codes:
  // #55357#56832 becomes U+1F600.
  return needs_mending ? to_valid_scalar_text(out) : out;
}

double parse_fmx_number(std::string_view value) {
  // Numbers in form files always use "." whatever the user's locale.
  return player_core::ParseCNumber(value);
}

float parse_fmx_float(std::string_view value) {
  constexpr double kLimit = 1e6;
  const double number = parse_fmx_number(value);
  // NaN is the one value unequal to itself. It would pass both limit tests below unchanged, so it
  // is caught first.
  if (!(number == number)) return 0.0f;
  // The limits apply while the number is still a double, since 1e308 does not fit a float.
  return static_cast<float>(number < -kLimit ? -kLimit : number > kLimit ? kLimit : number);
}

int32_t parse_fmx_int(std::string_view value) {
  size_t pos = 0;
  while (pos < value.size() && is_ascii_space(static_cast<unsigned char>(value[pos]))) ++pos;
  bool negative = false;
  if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
    negative = value[pos] == '-';
    ++pos;
  }
  if (pos >= value.size() || !is_digit(static_cast<unsigned char>(value[pos]))) return 0;
  const uint64_t magnitude = read_decimal(value, pos);
  // Saturates at the 64-bit range like strtoll, then keeps the low 32 bits.
  int64_t wide = 0;
  if (negative) {
    // A magnitude of 2^63 or more is not negated, as it does not fit int64_t before the sign is
    // applied.
    wide = magnitude > static_cast<uint64_t>(INT64_MAX) ? INT64_MIN
                                                        : -static_cast<int64_t>(magnitude);
  } else {
    wide = magnitude > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                        : static_cast<int64_t>(magnitude);
  }
  // 4294967297 gives 1, and twenty nines saturate to INT64_MAX, whose low 32 bits read as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
}

uint32_t parse_fmx_color(std::string_view value) {
  std::string text = trim_copy(value);
  constexpr std::string_view kPrefix = "TAlphaColors.";
  // Removed before the hex tests, so the prefix may stand before "$" forms as well as names. It is
  // matched in exact case.
  if (text.compare(0, kPrefix.size(), kPrefix) == 0) text.erase(0, kPrefix.size());
  size_t hex_start = std::string::npos;
  if (text.compare(0, 1, "$") == 0) {
    hex_start = 1;
  } else if (text.compare(0, 2, "0x") == 0) {
    hex_start = 2;
  } else if (text.compare(0, 1, "x") == 0) {
    hex_start = 1;
  }
  if (hex_start != std::string::npos) {
    const std::string digits = text.substr(hex_start);
    // Short values fill from the low end: "$FF0000" gives 0x00FF0000, with alpha 0.
    return static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
  }
  // The table's names are in lower case and compared exactly, so a new row must be in lower case
  // too.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  struct NamedColor {
    std::string_view name;
    uint32_t argb;
  };
  static constexpr NamedColor kNamedColors[] = {
      {"clawhite", 0xFFFFFFFF},  {"clablack", 0xFF000000},   {"clawhitesmoke", 0xFFF5F5F5},
      {"clasilver", 0xFFC0C0C0}, {"clagray", 0xFF808080},    {"clagrey", 0xFF808080},
      {"clared", 0xFFFF0000},    {"clagreen", 0xFF008000},   {"clalime", 0xFF00FF00},
      {"clablue", 0xFF0000FF},   {"clayellow", 0xFFFFFF00},  {"claaqua", 0xFF00FFFF},
      {"clacyan", 0xFF00FFFF},   {"clamagenta", 0xFFFF00FF}, {"clafuchsia", 0xFFFF00FF},
      {"clanull", 0x00000000},
  };
  for (const NamedColor& row : kNamedColors) {
    if (row.name == text) return row.argb;
  }
  return 0xFFFFFFFF;
}

int32_t parse_text_align(std::string_view value) {
  if (value == "Center") return 1;
  if (value == "Trailing") return 2;
  return 0;
}

bool fmx_set_contains(std::string_view value, std::string_view member) {
  size_t pos = 0;
  while (pos < value.size()) {
    const auto separator = [](unsigned char c) {
      return c == ',' || c == '[' || c == ']' || is_ascii_space(c);
    };
    while (pos < value.size() && separator(static_cast<unsigned char>(value[pos]))) ++pos;
    const size_t start = pos;
    while (pos < value.size() && !separator(static_cast<unsigned char>(value[pos]))) ++pos;
    // Whole words are compared, so "akLeft" is not found in "[akLeftTop]". The length test drops
    // the empty word left after a final separator, so an empty `member` is never found.
    if (pos > start && value.substr(start, pos - start) == member) return true;
  }
  return false;
}

std::string collect_hex_block(const FormLines& lines, size_t& index,
                              std::string_view first_value) {
  std::string digits;
  const size_t brace = first_value.find('{');
  std::string_view text = brace == std::string_view::npos ? first_value : first_value.substr(brace + 1);
  while (true) {
    const size_t close = text.find('}');
    const std::string_view part = close == std::string_view::npos ? text : text.substr(0, close);
    for (char c : part) {
      // Other characters are skipped and lines are joined before pairing, so a byte's two digits
      // may stand on different lines.
      if (is_hex_digit(static_cast<unsigned char>(c))) digits.push_back(c);
    }
    // Leaves before `index` moves, so it stays on the line with the brace.
    if (close != std::string_view::npos) break;
    ++index;
    if (index >= lines.size()) {
      index = lines.size();
      break;
    }
    text = lines[index];
  }
  return digits;
}

Bitmap decode_png_hex(Services& services, const std::string& hex_digits) {
  if (hex_digits.size() < 8) return {};
  std::vector<uint8_t> bytes;
  bytes.reserve(hex_digits.size() / 2);
  // Expects hex digits only, which collect_hex_block guarantees; any other character would give a
  // meaningless value.
  const auto nibble = [](char c) -> uint8_t {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return static_cast<uint8_t>(c - 'A' + 10);
  };
  // A last digit without a partner is dropped.
  for (size_t i = 0; i + 1 < hex_digits.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(nibble(hex_digits[i]) << 4 | nibble(hex_digits[i + 1])));
  }
  Bitmap bitmap;
  if (!services.decode_image(bytes.data(), bytes.size(), bitmap)) return {};
  if (bitmap.identity == 0) bitmap.identity = allocate_bitmap_identity();
  return bitmap;
}

std::vector<std::wstring> collect_string_list_block(const FormLines& lines,
                                                    size_t& index,
                                                    std::string_view first_value) {
  std::vector<std::string_view> pieces;
  const size_t open = first_value.find('(');
  pieces.emplace_back(open == std::string_view::npos ? first_value : first_value.substr(open + 1));
  while (true) {
    // Without a closing ")" the pieces gathered so far are still decoded.
    if (index + 1 >= lines.size()) {
      index = lines.size();
      break;
    }
    ++index;
    const std::string_view line = trim_view(lines[index]);
    const size_t close = line.find(')');
    if (close != std::string_view::npos) {
      // The last item may share its line with the ")".
      pieces.emplace_back(line.substr(0, close));
      break;
    }
    pieces.emplace_back(line);
  }
  std::vector<std::wstring> items;
  for (const std::string_view raw : pieces) {
    const std::string_view piece = trim_view(raw);
    if (piece.empty() || piece == "(" || piece == ")") continue;
    // Each piece makes at most one item, so 'a' + 'b' on one line becomes the single item ab.
    if (piece[0] == '\'' || piece[0] == '#') items.push_back(decode_form_string(piece));
  }
  return items;
}

}  // namespace ui::fmx::detail
