#include "modules/tolvane_vt_avcodec/subtitle_text/cue_order.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "modules/tolvane_vt_avcodec/subtitle_text/line_ends.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_bounds.h"

namespace tl::vlc_plugins {
namespace {

struct Cue {
  int64_t start_ms = -1;  // -1: the lines before the first timed cue; in the file's unit
  // Its lines in the file's text, each with its line end, blank lines after it included: a
  // view, so that a file of tens of megabytes is not held twice more while it is put in order.
  std::string_view text;
};

bool Blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Digits at `at`, at least one; advances past them.
std::optional<int64_t> Number(std::string_view line, size_t& at) {
  const size_t first = at;
  int64_t value = 0;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) && at - first < 9) {
    value = value * 10 + (line[at] - '0');
    ++at;
  }
  if (at == first) return std::nullopt;
  return value;
}

// "[H:]MM:SS,mmm" (or with a full stop) at the line's start, blanks before it allowed, on a
// line that holds "-->".
std::optional<int64_t> TimeLineStart(std::string_view line) {
  if (line.find("-->") == std::string_view::npos) return std::nullopt;
  size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  int64_t fields[3] = {};
  int count = 0;
  for (;;) {
    const std::optional<int64_t> field = Number(line, at);
    if (!field) return std::nullopt;
    fields[count++] = *field;
    if (count == 3 || at >= line.size() || line[at] != ':') break;
    ++at;
  }
  if (count < 2) return std::nullopt;
  const int64_t hours = count == 3 ? fields[0] : 0;
  const int64_t minutes = fields[count - 2];
  const int64_t seconds = fields[count - 1];
  int64_t ms = 0;
  if (at < line.size() && (line[at] == ',' || line[at] == '.')) {
    ++at;
    const std::optional<int64_t> fraction = Number(line, at);
    if (fraction) ms = *fraction;
  }
  return ((hours * 60 + minutes) * 60 + seconds) * 1000 + ms;
}

// The start a MicroDVD ("{start}{end}") or MPL2 ("[start][end]") line begins with. A MicroDVD
// line "{1}{1}" gives the frame rate, and is no cue.
std::optional<int64_t> LineStart(std::string_view line, char open, char close) {
  size_t at = 0;
  int64_t times[2] = {};
  for (int64_t& time : times) {
    if (at >= line.size() || line[at] != open) return std::nullopt;
    ++at;
    const std::optional<int64_t> value = Number(line, at);
    if (at >= line.size() || line[at] != close) return std::nullopt;
    ++at;
    time = value.value_or(-1);
  }
  if (times[0] < 0 || (open == '{' && times[0] == 1 && times[1] == 1)) return std::nullopt;
  return times[0];
}

// Lines come one after another in the text: a cue's view grows over the next.
void Extend(Cue& cue, std::string_view line) {
  cue.text = cue.text.empty() ? line : std::string_view(cue.text.data(), cue.text.size() + line.size());
}

}  // namespace

bool IsSubRipName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot != 4) return false;
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "srt";
}

CueFormat CueFormatOf(std::string_view name, std::string_view head) {
  if (IsSubRipName(name)) return CueFormat::kSubRip;
  if (!IsTextSubtitleName(name)) return CueFormat::kNone;
  if (IsWebVttText(head)) return CueFormat::kWebVtt;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  const size_t first = head.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return CueFormat::kNone;
  const std::string_view line = head.substr(first, head.find_first_of("\r\n", first) - first);
  // The frame-rate line counts as a MicroDVD line here.
  if (LineStart(line, '{', '}') || line.substr(0, 6) == "{1}{1}") return CueFormat::kMicroDvd;
  if (LineStart(line, '[', ']')) return CueFormat::kMpl2;
  return CueFormat::kNone;
}

std::optional<std::string> CuesInTimeOrder(std::string_view text, CueFormat format) {
  if (format == CueFormat::kNone) return std::nullopt;
  const bool blocks = format == CueFormat::kSubRip || format == CueFormat::kWebVtt;
  std::string_view mark;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    mark = text.substr(0, 3);
    text.remove_prefix(3);
  }
  const auto startOf = [format](std::string_view line) {
    if (format == CueFormat::kMicroDvd) return LineStart(line, '{', '}');
    if (format == CueFormat::kMpl2) return LineStart(line, '[', ']');
    return TimeLineStart(line);
  };
  std::vector<Cue> cues(1);
  bool inBlock = false;  // a non-blank line came since the last blank one
  size_t timed = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(at, next - at);
    const std::string_view content = line.substr(0, line.size() - (end == std::string_view::npos ? 0 : 1));
    at = next;
    if (Blank(content)) {
      inBlock = false;
      Extend(cues.back(), line);
      continue;
    }
    if (!blocks || !inBlock) {
      // A block's time line is its first or second line (after the cue's number or name).
      std::optional<int64_t> start = startOf(content);
      if (!start && blocks) {
        const size_t after = text.find('\n', at);
        start = startOf(text.substr(at, after == std::string_view::npos ? std::string_view::npos : after - at));
      }
      if (start) {
        cues.push_back({*start, line.substr(0, 0)});
        ++timed;
      }
    }
    inBlock = true;
    Extend(cues.back(), line);
  }
  if (timed < 2) return std::nullopt;
  const auto byStart = [](const Cue& a, const Cue& b) { return a.start_ms < b.start_ms; };
  if (std::is_sorted(cues.begin(), cues.end(), byStart)) return std::nullopt;
  // The last cue may end without a line end (or, of a block, blank line): it is given those it
  // lacks before another follows it.
  const std::string lineEnd = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  const std::string_view last = cues.back().text;
  std::string lastEnd;
  if (last.empty() || last.back() != '\n') lastEnd += lineEnd;
  const std::string lastText = std::string(last.substr(last.size() - std::min<size_t>(last.size(), 4))) + lastEnd;
  if (blocks && (lastText.size() < 2 * lineEnd.size() ||
                 lastText.compare(lastText.size() - 2 * lineEnd.size(), 2 * lineEnd.size(), lineEnd + lineEnd) != 0)) {
    lastEnd += lineEnd;
  }
  std::stable_sort(cues.begin() + 1, cues.end(), byStart);
  std::string ordered(mark);
  ordered.reserve(mark.size() + text.size() + 2 * lineEnd.size());
  for (const Cue& cue : cues) {
    ordered += cue.text;
    if (cue.text.data() == last.data()) ordered += lastEnd;
  }
  return ordered;
}

}  // namespace tl::vlc_plugins
