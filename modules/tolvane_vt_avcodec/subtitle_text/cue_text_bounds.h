// The text of one cue as the playback core's text subtitle decoder ("subsdec") takes it: SubRip,
// MicroDVD, MPL2 and the other line formats beside a film, and a text track inside one. Its
// renderer lays such a text out again for every picture while it is due, and a style mark
// (<i>, </font>, {y:b}...) starts a run of its own: a cue of thousands of marks, or of more text
// than a screen holds, or of text drawn many times its size, took gigabytes for as long as it
// was due. Such a cue is held to bounds far beyond any real subtitle: its text cut, the marks
// past the bound left out (their text kept) and its font sizes drawn at most at the bound.
// Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tl::vlc_plugins {

// The bytes a cue's text may hold (WebVTT's cues are cut to the same).
inline constexpr size_t kMaxCueTextBytes = size_t{16} << 10;
// The style marks a cue keeps: a real line has a few.
inline constexpr size_t kMaxCueStyleMarks = 64;
// The largest font size a mark may set, in the renderer's pixels (its own size is 20): a screen
// of text drawn larger took hundreds of megabytes.
inline constexpr uint64_t kMaxCueFontSize = 64;

// The longest start of `text` of at most `most` bytes that ends between two UTF-8 characters.
size_t CutBetweenCharacters(std::string_view text, size_t most);

// The marks the decoder takes as style: a tag "<name ...>" or "</name>" (a letter after "<",
// "</" and blanks; "<br>", a line break, not counted) and a MicroDVD mark "{x:...}".
size_t CueStyleMarks(std::string_view text);

// The text cut to kMaxCueTextBytes (a mark the cut would split left out), with its style marks
// past the first kMaxCueStyleMarks left out, and after them every '<' and '{' that could begin
// one, and the font sizes of the others held to kMaxCueFontSize, all else as it was; nullopt
// when the text is within the bounds. Never longer than the text.
std::optional<std::string> CueTextWithinBounds(std::string_view text);

}  // namespace tl::vlc_plugins
