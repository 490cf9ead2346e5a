/*
 * Turns decoded subtitles into numbered SubRip cues. AppendSubRipCues works out the start and end
 * in milliseconds, cleans the text of each rectangle as an ASS event or as plain text, and appends
 * what FormatSubRipCue builds from it. Nothing is kept between calls: the running cue number and
 * the output string belong to the caller. Line breaks are single line feeds while text is cleaned
 * and become CR LF only in the finished cue.
 */
#include "libvlc-additions/subrip_text.h"

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

namespace tolvane::media {
namespace {

constexpr std::string_view kDialoguePrefix = "Dialogue:";

// Returns a view into s, so the callers copy it before their buffer goes away. Line feeds inside
// the text stay.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlank = " \t\n";
  const size_t first = s.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlank);
  return s.substr(first, last - first + 1);
}

// The text after the n-th comma, or all of s when it has fewer commas.
std::string_view AfterComma(std::string_view s, int n) {
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    const size_t comma = s.find(',', pos);
    if (comma == std::string_view::npos) return s;
    pos = comma + 1;
  }
  // Later commas belong to the text: with n = 8, "0,0,Default,,0,0,0,,Hi, you" gives "Hi, you".
  return s.substr(pos);
}

// The drawing mode an override block leaves: its last "\p<n>" (n > 0 draws, 0 ends
// drawing; "\pos" and "\pbo" are other tags), else the mode before it.
bool DrawingAfterBlock(std::string_view block, bool drawing) {
  for (size_t at = block.find("\\p"); at != std::string_view::npos; at = block.find("\\p", at + 2)) {
    size_t digit = at + 2;
    // Without a digit it is another tag, and the search goes on behind it.
    if (digit >= block.size() || block[digit] < '0' || block[digit] > '9') continue;
    bool nonzero = false;
    // Only whether some digit is nonzero matters, so a long number cannot overflow: "\p10" draws,
    // "\p00" does not.
    for (; digit < block.size() && block[digit] >= '0' && block[digit] <= '9'; ++digit) nonzero |= block[digit] != '0';
    drawing = nonzero;
  }
  return drawing;
}

}  // namespace

std::string CleanAssEventText(std::string_view event) {
  std::string_view text;
  if (event.substr(0, kDialoguePrefix.size()) == kDialoguePrefix) {
    std::string_view rest = event.substr(kDialoguePrefix.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    text = AfterComma(rest, 9);
  } else {
    text = AfterComma(event, 8);
  }
  std::string out;
  out.reserve(text.size());
  bool drawing = false;  // between "{\p1}" and "{\p0}" the text is vector drawing commands
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    // Handled before the drawing test, since only a block can end drawing: "{\p1}m 0 0{\p0}Hi"
    // gives "Hi".
    if (c == '{') {
      const size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) break;  // an unclosed tag runs to the end
      drawing = DrawingAfterBlock(text.substr(i + 1, close - i - 1), drawing);
      // The loop's increment then steps past the closing brace.
      i = close;
      continue;
    }
    if (drawing) continue;
    // A backslash before another character, or at the very end, is kept as ordinary text.
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'N' || next == 'n') {
        out += '\n';
        ++i;
        continue;
      }
      if (next == 'h') {
        out += ' ';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return std::string(Trim(out));
}

std::string CleanPlainSubtitleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return std::string(Trim(out));
}

std::string FormatSubRipTime(int64_t ms) {
  char buf[48];
  // 3723004 ms gives 1 h, 62 % 60 = 2 min, 3723 % 60 = 3 s and 4 ms: "01:02:03,004".
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld,%03lld",
                static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return buf;
}

std::string FormatSubRipCue(int number, int64_t start_ms, int64_t end_ms,
                            std::string_view text) {
  std::string cue = std::to_string(number) + "\r\n" + FormatSubRipTime(start_ms) + " --> " +
                    FormatSubRipTime(end_ms) + "\r\n";
  for (char c : text) {
    if (c == '\n') {
      cue += "\r\n";
    } else {
      cue += c;
    }
  }
  // The first pair ends the last text line, the second makes the blank line that separates cues.
  cue += "\r\n\r\n";
  return cue;
}

int AppendSubRipCues(const AVSubtitle& subtitle, const AVPacket& packet, AVRational time_base,
                     int* cue_number, std::string* cues) {
  int64_t t_ms;
  if (subtitle.pts != AV_NOPTS_VALUE) {
    // The decoder's pts is in microseconds, so 1500000 becomes 1500.
    t_ms = av_rescale(subtitle.pts, 1, 1000);
  } else {
    const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (ts == AV_NOPTS_VALUE) return AVERROR_INVALIDDATA;
    t_ms = av_rescale_q(ts, time_base, {1, 1000});
  }
  // Counted from t_ms, as the display times are, and not from the start of the cue.
  int64_t length_ms = subtitle.end_display_time;
  if (subtitle.end_display_time <= subtitle.start_display_time && packet.duration > 0) {
    length_ms = av_rescale_q(packet.duration, time_base, {1, 1000});
  }
  // FormatSubRipTime needs times that are not negative, so a cue reaching before zero is cut off
  // there.
  const int64_t start_ms = std::max<int64_t>(0, t_ms + subtitle.start_display_time);
  const int64_t end_ms = std::max<int64_t>(0, t_ms + length_ms);
  for (unsigned i = 0; i < subtitle.num_rects; ++i) {
    const AVSubtitleRect* rect = subtitle.rects[i];
    std::string text;
    // The ASS form wins when both are present; an empty one falls back to the plain text.
    if (rect->ass != nullptr && rect->ass[0] != '\0') {
      text = CleanAssEventText(rect->ass);
    } else if (rect->text != nullptr) {
      text = CleanPlainSubtitleText(rect->text);
    } else {
      // A rectangle with neither form, such as a bitmap, yields no cue.
      continue;
    }
    // Skipped before the counter moves, so the cue numbers stay without gaps.
    if (text.empty()) continue;
    *cues += FormatSubRipCue(++*cue_number, start_ms, end_ms, text);
  }
  return 0;
}

}  // namespace tolvane::media
