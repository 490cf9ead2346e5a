#include "modules/tolvane_vt_avcodec/subtitle_text/cue_text_bounds.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace tl::vlc_plugins {
namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Finds a character at or after a place, each search going on from the last one's answer, so
// that a walk through the text never searches the same bytes twice.
class NextOf {
 public:
  NextOf(std::string_view text, char wanted) : text_(text), wanted_(wanted) {}
  size_t From(size_t at) {
    if (!searched_ || (found_ != std::string_view::npos && found_ < at)) {
      found_ = text_.find(wanted_, at);
      searched_ = true;
    }
    return found_;
  }

 private:
  std::string_view text_;
  char wanted_;
  bool searched_ = false;
  size_t found_ = std::string_view::npos;
};

// Where the text at `at` is a style mark as the decoder reads it, the place after its end;
// 0 when no style mark begins there.
class MarkReader {
 public:
  explicit MarkReader(std::string_view text) : text_(text), tagEnd_(text, '>'), braceEnd_(text, '}') {}

  size_t MarkEnd(size_t at) {
    if (text_[at] == '<') return TagEnd(at);
    if (text_[at] == '{') return BraceEnd(at);
    return 0;
  }

 private:
  size_t TagEnd(size_t at) {
    size_t name = at + 1;
    const bool closing = name < text_.size() && text_[name] == '/';
    if (closing) ++name;
    while (name < text_.size() && text_[name] == ' ') ++name;
    if (name >= text_.size() || !IsLetter(text_[name])) return 0;
    size_t after = name + 1;
    while (after < text_.size() && IsNameCharacter(text_[after])) ++after;
    if (closing) {
      // The decoder takes blanks and one '>' after a closing tag's name.
      while (after < text_.size() && text_[after] == ' ') ++after;
      return after < text_.size() && text_[after] == '>' ? after + 1 : after;
    }
    const std::string_view tag = text_.substr(name, after - name);
    if (tag.size() == 2 && (tag[0] == 'b' || tag[0] == 'B') && (tag[1] == 'r' || tag[1] == 'R')) return 0;
    // An opening tag runs to the next '>', or the text's end.
    const size_t end = tagEnd_.From(after);
    return end == std::string_view::npos ? text_.size() : end + 1;
  }

  // "{x:...}" with a '}' after it; "{\...}" is a hidden override that styles nothing.
  size_t BraceEnd(size_t at) {
    if (at + 2 >= text_.size() || text_[at + 1] == '\\' || text_[at + 1] == '\0' || text_[at + 2] != ':') return 0;
    const size_t end = braceEnd_.From(at + 2);
    return end == std::string_view::npos ? 0 : end + 1;
  }

  std::string_view text_;
  NextOf tagEnd_;
  NextOf braceEnd_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The digits of a size as the decoder reads it with atoi at `at` (blanks, a sign, digits),
// replaced by kMaxCueFontSize when they say more.
void CapSizeAt(std::string& mark, size_t at) {
  while (at < mark.size() && IsBlank(mark[at])) ++at;
  if (at < mark.size() && mark[at] == '+') ++at;
  size_t end = at;
  uint64_t value = 0;
  while (end < mark.size() && IsDigit(mark[end])) {
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(mark[end] - '0'), uint64_t{1} << 32);
    ++end;
  }
  if (value > kMaxCueFontSize) mark.replace(at, end - at, std::to_string(kMaxCueFontSize));
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The mark with the font sizes it sets held to kMaxCueFontSize: "{s:N}", and the "size"
// attributes of a "<font ...>" tag read as the decoder reads them (a name of letters, its value
// after '=', in quotes or up to a blank or '>').
std::string WithSizesCapped(std::string_view mark) {
  std::string capped(mark);
  if (mark[0] == '{') {
    if (mark[1] == 's' || mark[1] == 'S') CapSizeAt(capped, 3);
    return capped;
  }
  size_t at = 1;
  while (at < mark.size() && mark[at] == ' ') ++at;
  if (at + 4 > mark.size() || !SameLetters(mark.substr(at, 4), "font") ||
      (at + 4 < mark.size() && IsNameCharacter(mark[at + 4]))) {
    return capped;
  }
  at += 4;
  for (;;) {
    while (at < capped.size() && capped[at] == ' ') ++at;
    const size_t name = at;
    while (at < capped.size() && IsLetter(capped[at])) ++at;
    if (at == name || at >= capped.size()) return capped;
    const bool size = SameLetters(std::string_view(capped).substr(name, at - name), "size");
    while (at < capped.size() && capped[at] != '=') ++at;
    if (at >= capped.size()) return capped;
    ++at;
    while (at < capped.size() && IsBlank(capped[at])) ++at;
    char delimiter = 0;
    if (at < capped.size() && (capped[at] == '\'' || capped[at] == '"')) delimiter = capped[at++];
    while (at < capped.size() && IsBlank(capped[at])) ++at;
    if (size) CapSizeAt(capped, at);
    const auto inValue = [&](char c) { return delimiter != 0 ? c != delimiter : !IsBlank(c) && c != '>'; };
    while (at < capped.size() && inValue(capped[at])) ++at;
    if (delimiter != 0 && at < capped.size()) ++at;
  }
}

}  // namespace

size_t CutBetweenCharacters(std::string_view text, size_t most) {
  if (text.size() <= most) return text.size();
  size_t cut = most;
  // A character is at most four bytes: never step back further than its start.
  for (int back = 0; back < 3 && cut > 0 && IsContinuationByte(text[cut]); ++back) --cut;
  return cut;
}

size_t CueStyleMarks(std::string_view text) {
  MarkReader reader(text);
  size_t marks = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = reader.MarkEnd(at);
    if (end == 0) {
      ++at;
      continue;
    }
    ++marks;
    at = end;
  }
  return marks;
}

std::optional<std::string> CueTextWithinBounds(std::string_view text) {
  MarkReader reader(text);
  std::string bounded;
  bounded.reserve(std::min(text.size(), kMaxCueTextBytes));
  size_t marks = 0;
  for (size_t at = 0; at < text.size() && bounded.size() < kMaxCueTextBytes;) {
    const size_t end = reader.MarkEnd(at);
    if (end == 0) {
      // Plain text up to the next place a mark may begin.
      size_t next = text.find_first_of("<{", at + 1);
      if (next == std::string_view::npos) next = text.size();
      std::string_view plain = text.substr(at, next - at);
      // Past the bound a bracket is left out too: text on both sides of a mark left out could
      // make a new one ("<" "<i>" "b>").
      if (marks >= kMaxCueStyleMarks && (plain[0] == '<' || plain[0] == '{')) plain.remove_prefix(1);
      const size_t kept = CutBetweenCharacters(plain, kMaxCueTextBytes - bounded.size());
      bounded.append(plain.substr(0, kept));
      if (kept < plain.size()) break;
      at = next;
      continue;
    }
    const std::string mark = WithSizesCapped(text.substr(at, end - at));
    at = end;
    if (++marks > kMaxCueStyleMarks) continue;
    // A mark the cut would split is left out whole, and the text ends before it.
    if (mark.size() > kMaxCueTextBytes - bounded.size()) break;
    bounded.append(mark);
  }
  if (bounded == text) return std::nullopt;
  return bounded;
}

}  // namespace tl::vlc_plugins
