#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_bounds.h"

#include <algorithm>

#include "modules/tolvane_vt_avcodec/subtitle_text/cue_text_bounds.h"

namespace tl::vlc_plugins {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool IsWebVttText(std::string_view head) {
  if (head.substr(0, kByteOrderMark.size()) == kByteOrderMark) head.remove_prefix(kByteOrderMark.size());
  if (head.substr(0, 6) != "WEBVTT") return false;
  return head.size() == 6 || head[6] == ' ' || head[6] == '\t' || head[6] == '\n' || head[6] == '\r';
}

std::optional<std::string> WebVttWithinBounds(std::string_view text) {
  std::string bounded;
  bool changed = false;
  bool inCueText = false;
  size_t cueBytesLeft = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t newline = text.find('\n', start);
    size_t end = newline == std::string_view::npos ? text.size() : newline;
    // A CR before the LF belongs to the line end, as the core's line reader takes it.
    if (end > start && text[end - 1] == '\r') --end;
    const std::string_view line = text.substr(start, end - start);
    const size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
    const std::string_view lineEnd = text.substr(end, next - end);
    start = next;
    if (line.empty()) {
      inCueText = false;
      bounded.append(lineEnd);
      continue;
    }
    size_t most = kMaxWebVttLineBytes;
    // Room for the line's own end within the cue.
    if (inCueText) most = std::min(most, cueBytesLeft > 0 ? cueBytesLeft - 1 : 0);
    const size_t kept = CutBetweenCharacters(line, most);
    if (kept != line.size()) changed = true;
    // Cut to nothing, the line would end the cue as a blank one: it is left out whole.
    if (kept > 0) bounded.append(line.substr(0, kept)).append(lineEnd);
    if (inCueText) {
      cueBytesLeft -= std::min(cueBytesLeft, kept + 1);
    } else if (line.substr(0, kept).find("-->") != std::string_view::npos) {
      inCueText = true;
      cueBytesLeft = kMaxWebVttCueBytes;
    }
  }
  if (!changed) return std::nullopt;
  return bounded;
}

bool WebVttLongLineWatch::Feed(std::string_view piece) {
  for (const char c : piece) {
    if (seen_) break;
    if (c == '\n') {
      lineBytes_ = 0;
    } else if (c != '\r' && ++lineBytes_ > kMaxWebVttLineBytes) {
      seen_ = true;
    }
  }
  return seen_;
}

}  // namespace tl::vlc_plugins
