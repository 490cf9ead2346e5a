/*
 * Checks that UTF-16 and UTF-32 text is recognised, with or without a byte order mark, and
 * converted to UTF-8. WideTextKindOf first judges the bytes, and WideTextToUtf8 then converts by
 * that result, so the two are used as a pair. Text judged as not wide must pass through unchanged.
 */
#include "platform/wide_text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/wide_text.h"


namespace {

using tl::platform::WideTextEncoding;
using tl::platform::WideTextKindOf;
using tl::platform::WideTextToUtf8;

// The emoji lies beyond U+FFFF, so the UTF-16 forms must carry it as a surrogate pair.
constexpr char kSubRip[] = "1\r\n00:00:00,000 --> 00:00:03,000\r\nZażółć gęślą, Łódź 😀\r\n\r\n";
constexpr char kMpl2[] = "[0][30]Zażółć\n[30][60]Jaźń\n";

TEST(WideTextEncoding, UnicodeTextOfEveryFormReadsAsItsUtf8) {
  const struct {
    const char* what;
    int width;
    bool little;
    bool mark;
    WideTextEncoding encoding;
  } cases[] = {
      {"UTF-16 LE with a mark", 2, true, true, WideTextEncoding::kUtf16Le},
      {"UTF-16 BE with a mark", 2, false, true, WideTextEncoding::kUtf16Be},
      {"UTF-16 LE without a mark", 2, true, false, WideTextEncoding::kUtf16Le},
      {"UTF-16 BE without a mark", 2, false, false, WideTextEncoding::kUtf16Be},
      {"UTF-32 LE with a mark", 4, true, true, WideTextEncoding::kUtf32Le},
      {"UTF-32 BE with a mark", 4, false, true, WideTextEncoding::kUtf32Be},
      {"UTF-32 LE without a mark", 4, true, false, WideTextEncoding::kUtf32Le},
      {"UTF-32 BE without a mark", 4, false, false, WideTextEncoding::kUtf32Be},
  };
  for (const auto& c : cases) {
    for (const std::string& text : {std::string(kSubRip), std::string(kMpl2), std::string("{0}{25}Ab\n{25}{50}Cd\n")}) {
      const std::string bytes = test::EncodeWide(text, c.width, c.little, c.mark);
      const tl::platform::WideTextKind kind = WideTextKindOf(bytes);
      EXPECT_EQ(kind.encoding, c.encoding) << c.what << ": " << text;
      // The result equals the source text even for marked input, so the mark must not appear in
      // the output.
      EXPECT_EQ(WideTextToUtf8(bytes, kind), text) << c.what;
    }
  }
}

TEST(WideTextEncoding, OtherTextIsLeftAlone) {
  // The MPEG bytes hold many zeros, as wide text does, yet must not be taken for it. Explicit
  // lengths keep those zeros in the strings.
  const std::string cases[] = {
      kSubRip,                                           // UTF-8
      std::string("\xEF\xBB\xBF") + kSubRip,             // UTF-8 with its mark
      "1\r\n00:00:00,000 --> 00:00:03,000\r\n\xA3\xF3" "d\x9F\r\n",  // Windows-1250
      std::string("\0\0\x01\xBA\x44\0\x04\0\x04\x01\x01\x89\xC3\xF8\0\0\x01\xBD", 18),  // MPEG, a VobSub ".sub"
      std::string("A\0B\0", 4),                          // too short to tell
      "",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(WideTextKindOf(bytes).encoding, WideTextEncoding::kNone) << bytes;
    EXPECT_EQ(WideTextToUtf8(bytes, WideTextKindOf(bytes)), bytes);
  }
}

// The kind is taken from the mark alone, which is enough even at two bytes, and is then used for
// the longer text.
TEST(WideTextEncoding, UnitsThatAreNoCharacterBecomeReplacementCharacters) {
  // A lone surrogate, a value beyond U+10FFFF, and a last unit cut short.
  EXPECT_EQ(WideTextToUtf8(std::string("\xFF\xFE" "a\0\x00\xD8" "b\0c", 9), WideTextKindOf("\xFF\xFE")),
            "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  // The UTF-32 mark FF FE 00 00 begins with the UTF-16 one, so the longer mark has to win. The
  // last unit, 00 00 11 00, reads as 110000, one past the highest character.
  EXPECT_EQ(WideTextToUtf8(std::string("\xFF\xFE\0\0" "a\0\0\0\0\0\x11\0", 12), WideTextKindOf(std::string("\xFF\xFE\0\0", 4))),
            "a\xEF\xBF\xBD");
}

}  // namespace
