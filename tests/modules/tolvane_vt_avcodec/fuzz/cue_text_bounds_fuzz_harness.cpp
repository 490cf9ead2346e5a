/*
 * Splits the input into cues, then checks them one by one, aborting at the first rule broken. No
 * value from CueTextWithinBounds is taken to mean that the cue stays as it was, so the cue itself
 * must then keep both limits. A returned text must keep them as well.
 */
#include "tests/modules/tolvane_vt_avcodec/fuzz/cue_text_bounds_fuzz_harness.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/tolvane_vt_avcodec/subtitle_text/cue_text_bounds.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_sample.h"

namespace test {
namespace {

namespace plugins = tl::vlc_plugins;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "cue text bounds: %s\n", what);
  std::abort();
}

// MendUtf8 takes writable bytes, hence the copy; a result of 0 is read as nothing to mend.
bool ValidUtf8(std::string_view text) {
  std::string copy(text);
  return plugins::MendUtf8(reinterpret_cast<uint8_t*>(copy.data()), copy.size()) == 0;
}

// The text after a line's "{start}{end}" or "[start][end]", the reader's '|' a line break; the
// whole line when it has no such times.
std::string LineCue(std::string_view line) {
  // Both times must use the same brackets: "{10}{20}Hi|you" gives "Hi" and "you" on two lines,
  // while "{10}[20]Hi" stays whole. What stands between the brackets is not looked at.
  for (const auto& [open, close] : {std::pair{'{', '}'}, std::pair{'[', ']'}}) {
    std::string_view rest = line;
    int times = 0;
    while (times < 2 && !rest.empty() && rest[0] == open) {
      const size_t end = rest.find(close);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
      ++times;
    }
    if (times == 2) {
      std::string cue(rest);
      for (char& c : cue) c = c == '|' ? '\n' : c;
      return cue;
    }
  }
  return std::string(line);
}

// The cues of the text: a SubRip cue's lines after its time line up to a blank line, joined by
// line breaks; every other line a cue of its own.
std::vector<std::string> Cues(std::string_view text) {
  std::vector<std::string> cues;
  bool inSubRip = false;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Dropped before the tests below, so that a line holding only '\r' counts as blank and ends a
    // SubRip cue.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Tested first, so a time line starts a new cue even without a blank line before it. "1", a
    // time line, "Hi", "you" gives the cues "1" and "Hi\nyou"; a time line with no text after it
    // leaves an empty cue.
    if (line.find("-->") != std::string_view::npos) {
      cues.emplace_back();
      inSubRip = true;
    } else if (line.empty()) {
      inSubRip = false;
    } else if (inSubRip) {
      // There is a last cue to add to here, since inSubRip is set only after one was appended.
      if (!cues.back().empty()) cues.back() += '\n';
      cues.back() += line;
    } else {
      cues.push_back(LineCue(line));
    }
    if (end == text.size()) break;
  }
  return cues;
}

}  // namespace

void RunCueTextBoundsFuzzInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& cue : Cues(text)) {
    const auto bounded = plugins::CueTextWithinBounds(cue);
    if (!bounded) {
      Check(cue.size() <= plugins::kMaxCueTextBytes, "a cue beyond the text bound passed as it was");
      Check(plugins::CueStyleMarks(cue) <= plugins::kMaxCueStyleMarks, "a cue of too many marks passed as it was");
      continue;
    }
    Check(bounded->size() <= cue.size(), "a bounded cue grew");
    Check(bounded->size() <= plugins::kMaxCueTextBytes, "a bounded cue is beyond the text bound");
    Check(plugins::CueStyleMarks(*bounded) <= plugins::kMaxCueStyleMarks, "a bounded cue has too many marks");
    // Asked only of a cue that was valid UTF-8 to begin with, as the input may be any bytes.
    Check(!ValidUtf8(cue) || ValidUtf8(*bounded), "a cut fell inside a character");
    Check(!plugins::CueTextWithinBounds(*bounded).has_value(), "a bounded cue is not bounded as it is");
  }
}

}  // namespace test
