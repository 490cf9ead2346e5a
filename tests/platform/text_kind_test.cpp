/*
 * Checks how TextKindOf sorts a subtitle's bytes into UTF-8, a one-byte page or wide text, and how
 * many stray bytes it counts. Each table text follows the same ASCII cue, which adds no stray
 * bytes, so the expected count comes from the text alone.
 */
#include "platform/text_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tl::platform::TextKindOf;
using tl::platform::WideTextEncoding;

constexpr char kCue[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\n";

TEST(TextKind, TellsUtf8WithItsStrayBytesFromAOneBytePageAndWideText) {
  // Holds nine two-byte letters. One stray byte beside them still leaves the text UTF-8, while
  // three make it a one-byte page.
  const std::string polish = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
  const struct {
    const char* what;
    std::string text;
    bool cut;
    bool utf8;
    size_t stray;
  } cases[] = {
      {"ASCII", "Lodz", false, true, 0},
      {"UTF-8", polish, false, true, 0},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + polish, false, true, 0},
      {"UTF-8 with one stray byte in a comment", "; \xB9\n" + polish, false, true, 1},
      {"Windows-1250", "\xA3\xF3""d\x9F, Krak\xF3w", false, false, 4},
      {"one letter of Windows-1250", "b\xB9""d", false, false, 1},
      {"an overlong form", "a\xC0\xAF", false, false, 2},
      {"a surrogate", "a\xED\xA0\x80", false, false, 3},
      {"stray bytes as many as a quarter of the letters", polish + "\xB9\xB9\xB9", false, false, 3},
      // A peek may end inside a character; its last bytes are not judged then.
      {"a cut character at the end of a peek", "abcd\xC5", true, true, 0},
      {"a cut character at the end of a whole text", "abcd\xC5", false, false, 1},
      {"a stray byte before the end of a peek", "a\xBF" "bcdef", true, false, 1},
  };
  for (const auto& c : cases) {
    const tl::platform::TextKind kind = TextKindOf(kCue + c.text, c.cut);
    EXPECT_EQ(kind.wide.encoding, WideTextEncoding::kNone) << c.what;
    EXPECT_EQ(kind.utf8, c.utf8) << c.what;
    // OneByte is the plain opposite of utf8 only because these texts are not wide; the last check
    // has wide text where OneByte is false.
    EXPECT_EQ(kind.OneByte(), !c.utf8) << c.what;
    EXPECT_EQ(kind.strayBytes, c.stray) << c.what;
  }
  EXPECT_EQ(TextKindOf(std::string("\xFF\xFE\x41\x01", 4), false).wide.encoding, WideTextEncoding::kUtf16Le);
  // The length 26 (13 units) is needed because the text holds zeros. The literal is split after \0
  // where a digit follows, or "\0" and "0" would join into one octal escape.
  const std::string unmarked("1\0\r\0\n\0" "0\0:\0" "0\0:\0" "0\0" "1\0\xF3\0" "d\0\r\0\n\0", 26);
  EXPECT_EQ(TextKindOf(unmarked, false).wide.encoding, WideTextEncoding::kUtf16Le) << "UTF-16 without a mark";
  EXPECT_FALSE(TextKindOf(unmarked, false).OneByte());
}

}  // namespace
