#include "modules/tolvane_vt_avcodec/ass_bounds/ass_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tl::vlc_plugins::ass {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// isspace in the C locale, as the renderer's readers skip.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

ReadNumber ReadDecimal(std::string_view text) {
  ReadNumber number;
  size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  const size_t begin = at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const size_t digits_begin = at;
  size_t whole_digits = 0;
  while (at < text.size() && IsDigit(text[at])) ++at, ++whole_digits;
  size_t fraction_digits = 0;
  if (at < text.size() && text[at] == '.') {
    size_t after = at + 1;
    while (after < text.size() && IsDigit(text[after])) ++after, ++fraction_digits;
    if (whole_digits + fraction_digits > 0) at = after;
  }
  if (whole_digits + fraction_digits == 0) return number;  // no digits: nothing read
  // libass sums the exponent's digits in a size_t, which wraps past 19 of them: such an
  // exponent reads as anything, so it counts as beyond every bound.
  bool wrapping_exponent = false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t after = at + 1;
    if (after < text.size() && (text[after] == '+' || text[after] == '-')) ++after;
    const size_t exponent_digits = after;
    while (after < text.size() && IsDigit(text[after])) ++after;
    at = after;  // the letter and a sign are taken without digits too
    wrapping_exponent = after - exponent_digits > 18;
  }
  std::string_view body = text.substr(digits_begin, at - digits_begin);
  while (!body.empty() && !IsDigit(body.back())) body.remove_suffix(1);  // "3e-": 3
  double magnitude = 0;
  const auto [ptr, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
  if (error == std::errc::result_out_of_range) {
    // Beyond a double either way: a long run of whole digits or a large exponent overflows.
    const size_t e = body.find_first_of("eE");
    const int64_t exponent = e == std::string_view::npos ? 0 : ReadInteger(body.substr(e + 1));
    magnitude = static_cast<double>(exponent) + static_cast<double>(whole_digits) > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
  } else if (error != std::errc() || ptr != body.data() + body.size()) {
    return number;  // cannot happen for the characters above; read as none to be sure
  }
  if (wrapping_exponent) magnitude = std::numeric_limits<double>::infinity();
  number.value = negative ? -magnitude : magnitude;
  number.begin = begin;
  number.end = at;
  return number;
}

int64_t ReadInteger(std::string_view text, size_t* end) {
  size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  bool any = false;
  while (at < text.size() && IsDigit(text[at])) {
    any = true;
    const int digit = text[at++] - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  if (end != nullptr) *end = any ? at : 0;
  return negative ? -value : value;
}

std::string WriteDecimal(double value) {
  if (std::isnan(value)) value = 0;
  constexpr double kLargest = 1e15;  // far beyond any bound written back
  value = std::fmax(-kLargest, std::fmin(kLargest, value));
  const double thousandths = std::trunc(value * 1000);
  char buffer[32];
  auto [ptr, error] = std::to_chars(buffer, buffer + sizeof buffer, thousandths / 1000, std::chars_format::fixed, 3);
  if (error != std::errc()) return "0";
  std::string text(buffer, ptr);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace tl::vlc_plugins::ass
