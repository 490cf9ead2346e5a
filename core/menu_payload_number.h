// The one reader of the decimal numbers that menu command payloads carry (row and file
// indices, combo item indices). Names can come from form files and the native menu bar,
// so a payload that is no number must make the command be ignored, never end the program.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace player_core {

// The whole payload in decimal: digits only for an unsigned type, a leading '-' allowed
// for a signed one. Empty, anything else around the digits ('+', white space, letters)
// and values outside the type give no number.
template <std::integral Number>
std::optional<Number> ReadPayloadNumber(std::string_view payload) {
  Number value{};
  const char* const end = payload.data() + payload.size();
  const auto [stop, error] = std::from_chars(payload.data(), end, value, 10);
  if (payload.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace player_core
