/*
 * Takes at most the first 64 KiB, joins UTF-16 with a byte-order mark into 16-bit units, leaves
 * anything else as single bytes, and puts both through one test.
 */
#include "subtitles/subtitle_text_probe.h"

#include <algorithm>
#include <cstddef>

namespace player::core::subtitle_services {
namespace {

constexpr size_t kProbeBytes = 64 * 1024;
// A stray control character (an old editor's end-of-file mark, a form feed) is tolerated;
// one in a hundred is not text.
constexpr size_t kControlsPerHundred = 1;

bool IsWhiteSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

template <typename Units>
bool UnitsLookLikeText(const Units& units) {
  size_t controls = 0;
  bool visible = false;
  for (const unsigned unit : units) {
    if (unit == 0) return false;
    if (unit < 0x20 && !IsWhiteSpace(unit)) ++controls;
    if (unit > 0x20 && unit != 0x7f) visible = true;
  }
  // Multiplied rather than divided to stay exact: 200 units tolerate 2 controls, 99 tolerate none.
  // Empty input fails because nothing visible was seen.
  return visible && controls * 100 <= units.size() * kControlsPerHundred;
}

}  // namespace

bool LooksLikeSubtitleText(const std::vector<uint8_t>& bytes) {
  const size_t length = std::min(bytes.size(), kProbeBytes);
  const bool big = length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  const bool little = length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  if (big || little) {
    std::vector<unsigned> units;
    // Starts past the mark, which as 0xFEFF would itself count as visible and turn an empty file
    // into text. An odd last byte is dropped.
    for (size_t i = 2; i + 1 < length; i += 2) {
      units.push_back(big ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]));
    }
    return UnitsLookLikeText(units);
  }
  return UnitsLookLikeText(std::vector<unsigned>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
}

}  // namespace player::core::subtitle_services
