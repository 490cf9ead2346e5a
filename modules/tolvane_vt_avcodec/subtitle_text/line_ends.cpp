/*
 * Finds out whether a subtitle file ends its lines with a lone CR, and turns such CRs into LFs in
 * place. The encoding read from the file's head steers both the test and the rewrite, so it has to
 * be found first. The rewrite does not look for an LF after a CR, so on CR LF text it would double
 * the line ends; the test tells such files apart. Sizes and offsets stay the same, so text can be
 * rewritten piece by piece.
 */
#include "modules/tolvane_vt_avcodec/subtitle_text/line_ends.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tl::vlc_plugins {
namespace {

constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The UTF-16 unit at `at` (an even offset into `head`); -1 when the head ends inside it.
int Utf16Unit(std::string_view head, size_t at, bool littleEndian) {
  if (at + 1 >= head.size()) return -1;
  const auto first = static_cast<unsigned char>(head[at]);
  const auto second = static_cast<unsigned char>(head[at + 1]);
  return littleEndian ? second << 8 | first : first << 8 | second;
}

}  // namespace

bool IsTextSubtitleName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return false;
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {"srt", "vtt", "sub", "txt", "ass", "ssa"}) {
    if (extension == known) return true;
  }
  return false;
}

// The sv suffix keeps the zero bytes of the marks: as a C string, "\0\0\xFE\xFF" would be empty
// and match every head.
LineEncoding LineEncodingOf(std::string_view head) {
  using namespace std::string_view_literals;
  // UTF-32's little-endian mark begins with UTF-16's, so it is looked for first.
  if (StartsWith(head, "\xFF\xFE\0\0"sv) || StartsWith(head, "\0\0\xFE\xFF"sv)) return LineEncoding::kOther;
  if (StartsWith(head, "\xFF\xFE"sv)) return LineEncoding::kUtf16Le;
  if (StartsWith(head, "\xFE\xFF"sv)) return LineEncoding::kUtf16Be;
  return LineEncoding::kBytes;
}

bool EndsLinesWithCrAlone(std::string_view head, LineEncoding encoding) {
  switch (encoding) {
    case LineEncoding::kBytes: {
      const size_t end = head.find_first_of("\r\n");
      // The first line end decides. A CR as the head's last byte gives false, as an LF may follow
      // it.
      return end != std::string_view::npos && head[end] == '\r' && end + 1 < head.size() && head[end + 1] != '\n';
    }
    case LineEncoding::kUtf16Le:
    case LineEncoding::kUtf16Be: {
      const bool littleEndian = encoding == LineEncoding::kUtf16Le;
      for (size_t at = 0; at + 1 < head.size(); at += 2) {
        const int unit = Utf16Unit(head, at, littleEndian);
        if (unit == kLf) return false;
        if (unit == kCr) {
          const int next = Utf16Unit(head, at + 2, littleEndian);
          return next != -1 && next != kLf;
        }
      }
      return false;
    }
    case LineEncoding::kOther:
      return false;
  }
  return false;
}

void CrToLf(LineEncoding encoding, uint64_t offset, char* data, size_t size, Around around) {
  if (encoding == LineEncoding::kBytes) {
    std::replace(data, data + size, '\r', '\n');
    return;
  }
  if (encoding == LineEncoding::kOther) return;
  // A UTF-16 unit starts at an even offset of the file. Its low byte (the first in
  // little-endian order, the second in big-endian) is 0x0D in a CR, and its high byte 0.
  const bool littleEndian = encoding == LineEncoding::kUtf16Le;
  // A unit may straddle two pieces, so index -1 and index `size` read the neighbouring bytes the
  // caller gives.
  const auto byteAt = [&](ptrdiff_t i) {
    if (i < 0) return around.before;
    if (static_cast<size_t>(i) >= size) return around.after;
    return static_cast<int>(static_cast<unsigned char>(data[i]));
  };
  for (size_t i = 0; i < size; ++i) {
    const bool evenOffset = (offset + i) % 2 == 0;
    // Looks at low bytes only: with offset 101, i = 0 is odd in the file, a low byte in big-endian
    // order.
    if (evenOffset != littleEndian || static_cast<unsigned char>(data[i]) != kCr) continue;
    const ptrdiff_t high = littleEndian ? static_cast<ptrdiff_t>(i) + 1 : static_cast<ptrdiff_t>(i) - 1;
    // The high byte tells a CR (0x000D) from a letter such as U+010D, which must stay. Only low
    // bytes are written, so high bytes are still the original ones when read.
    if (byteAt(high) == 0) data[i] = static_cast<char>(kLf);
  }
}

}  // namespace tl::vlc_plugins
