// A WebVTT file with a line or a cue beyond the bounds is read with them cut there, between two
// characters; a file within them is left alone, and so is everything around the cut.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_bounds.h"

namespace tl::vlc_plugins {
namespace {

// The two bounds count differently: a line's length leaves out its line end, while a cue's text
// includes it, hence the kCue - 1 letters plus a line end in the cases below.
constexpr size_t kLine = kMaxWebVttLineBytes;
constexpr size_t kCue = kMaxWebVttCueBytes;

// `from` must be 1 to 8 or 0, since both seconds are written as one digit after a fixed zero.
std::string Times(int from) {
  return "00:00:0" + std::to_string(from) + ".000 --> 00:00:0" + std::to_string(from + 1) + ".000";
}

// `count` copies of `piece`.
std::string Repeat(const std::string& piece, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

TEST(WebVttBounds, LinesAndCuesBeyondTheBoundsAreCutAndAFileWithinThemIsLeftAlone) {
  const std::string head = "WEBVTT\n\n";
  const std::string x(kLine, 'x');
  // "ż" is two bytes: one of them lies across the line's bound.
  const std::string polish = Repeat("\xC5\xBC", kLine / 2) + "a";
  // The leading letter moves each two-byte character to an odd offset, so a cut after kCue - 1
  // bytes falls between two characters here but inside one in `polish`, which has to give up one
  // byte more.
  const std::string shifted = "a" + Repeat("\xC5\xBC", kLine / 2);
  // Each line is 1000 bytes with its line end, and five more than fit whole push the cue past its
  // bound.
  const std::string lines = Repeat(std::string(999, 'y') + "\n", kCue / 1000 + 5);
  // Only the whole lines that fit. The expected text then fills the rest with a shortened line: a
  // bound of 4,500 would keep four lines, then 499 letters and a line end.
  const std::string linesKept = Repeat(std::string(999, 'y') + "\n", kCue / 1000);
  const struct {
    const char* what;
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {"short cues", head + Times(1) + "\nAla\n\n" + Times(2) + "\nma kota\n", std::nullopt},
      {"a cue of one line at the bound", head + Times(1) + "\n" + x.substr(0, kCue - 1) + "\n\n", std::nullopt},
      {"a line at the bound outside any cue", head + "NOTE " + x.substr(5) + "\n\n" + Times(1) + "\nA\n",
       std::nullopt},
      {"one line past the bound, the cues after it kept",
       head + Times(1) + "\n" + x + "xyz\n\n" + Times(2) + "\npóźniej\n",
       head + Times(1) + "\n" + x.substr(0, kCue - 1) + "\n\n" + Times(2) + "\npóźniej\n"},
      {"a cut inside a two-byte character steps back before it", head + Times(1) + "\n" + polish + "\n",
       head + Times(1) + "\n" + polish.substr(0, kCue - 2) + "\n"},
      {"the last line of the file, with no line end, cut between two characters", head + Times(1) + "\n" + shifted,
       head + Times(1) + "\n" + shifted.substr(0, kCue - 1)},
      {"CR LF line ends, a byte-order mark, a long note",
       "\xEF\xBB\xBFWEBVTT\r\n\r\nNOTE " + x + "\r\n\r\n" + Times(1) + "\r\nA\r\n",
       "\xEF\xBB\xBFWEBVTT\r\n\r\nNOTE " + x.substr(0, kLine - 5) + "\r\n\r\n" + Times(1) + "\r\nA\r\n"},
      {"a cue of many short lines: those past the bound left out",
       head + Times(1) + "\n" + lines + "\n" + Times(2) + "\nB\n",
       head + Times(1) + "\n" + linesKept + std::string(kCue % 1000 - 1, 'y') + "\n\n" + Times(2) +
           "\nB\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> out = WebVttWithinBounds(c.in);
    // Stops before the comparison below, which would otherwise read an expected text that is not
    // there.
    ASSERT_EQ(out.has_value(), c.out.has_value());
    if (out) {
      // Compared as a plain truth so that a failure prints two sizes instead of texts thousands of
      // bytes long.
      EXPECT_TRUE(*out == *c.out) << "sizes " << out->size() << " and " << c.out->size();
    }
  }
}

TEST(WebVttBounds, ALongLineIsSeenAcrossThePiecesATextIsReadIn) {
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    bool seen;
  } cases[] = {
      {"lines at the bound", {std::string(kLine, 'x') + "\n", std::string(kLine, 'y') + "\r\n", "z"}, false},
      {"a line past the bound in one piece", {"WEBVTT\n\n", std::string(kLine + 1, 'x')}, true},
      {"a line past the bound across pieces", {std::string(kLine - 3, 'x'), "xx", "xx\n"}, true},
      {"a line end between the pieces", {std::string(kLine, 'x'), "\n", std::string(kLine, 'x')}, false},
  };
  for (const auto& c : cases) {
    // One watch serves all pieces of a case, as it carries the unfinished line's length from one
    // to the next: kLine - 3, then 2, then 2 bytes make kLine + 1. A line end starts the count
    // again, and the CR before an LF is not counted.
    WebVttLongLineWatch watch;
    bool seen = false;
    // Only the answer to the last piece is kept, so a long line has to be reported by the call
    // that completes the text.
    for (const auto& piece : c.pieces) seen = watch.Feed(piece);
    EXPECT_EQ(seen, c.seen) << c.what;
  }
}

TEST(WebVttBounds, OnlyAWebVttHeaderIsTaken) {
  EXPECT_TRUE(IsWebVttText("WEBVTT\n"));
  EXPECT_TRUE(IsWebVttText("WEBVTT"));
  EXPECT_TRUE(IsWebVttText("\xEF\xBB\xBFWEBVTT - Napisy\r\n"));
  // After the word only the end of the text, a space, a tab or a line end may follow, so a longer
  // word that merely begins with it is refused.
  EXPECT_TRUE(IsWebVttText("WEBVTT\t"));
  EXPECT_FALSE(IsWebVttText("WEBVTTX\n"));
  EXPECT_FALSE(IsWebVttText("1\n00:00:01,000 --> 00:00:02,000\n"));
  EXPECT_FALSE(IsWebVttText(""));
}

}  // namespace
}  // namespace tl::vlc_plugins
