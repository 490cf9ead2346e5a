// A cue of the text formats the core's "subsdec" draws is held to its bounds: real lines, styled
// as SubRip, MicroDVD and MPL2 style them, pass as they are; a cue of thousands of style marks
// keeps its first ones and all its text, a font size past the bound is drawn at it, and a cue
// longer than the bound is cut between two characters, never inside a mark.
#include <gtest/gtest.h>

#include <string>

#include "modules/tolvane_vt_avcodec/subtitle_text/cue_text_bounds.h"

namespace tl::vlc_plugins {
namespace {

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Walks the text one character at a time, taking the length from the lead byte and then checking
// that the remaining bytes are continuation bytes. Empty text is valid.
bool ValidUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Bytes 0x80 to 0xC1 cannot start a character: they are continuation bytes or leads of
    // overlong forms, so they get length 0 and fail below.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // Catches a character cut off by the end of the text: a lone 0xC5, the first byte of "ż",
    // needs 2 bytes where 1 is left.
    if (length == 0 || at + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

TEST(CueTextBounds, RealStyledLinesPassAsTheyAre) {
  const struct {
    const char* what;
    std::string text;
    // Opening and closing tags count separately, so the first row has three pairs and 6 marks. The
    // last row lands exactly on kMaxCueStyleMarks, which must still pass; halving the constant
    // there relies on it being even.
    size_t marks;
  } cases[] = {
      {"SubRip tags", "<i>Zażółć</i> <b>gęślą</b>\n<font color=\"#ff0000\" size=30>jaźń</font>", 6},
      {"MicroDVD marks and line break", "{y:i}{c:$0000ff}Zażółć\ngęślą {s:30}jaźń", 3},
      {"MPL2 italics as the reader hands them", "<i>Zażółć</i>\ngęślą jaźń", 2},
      {"line breaks and overrides style nothing", Repeat("<br>{\\an8}a\\N", 500), 0},
      {"a lone angle bracket or brace is text", "a <= b, 2<3, {} {x} </ > <1>", 0},
      {"a tag the decoder shows as text still counts", "<zzz>a</zzz>", 2},
      {"marks up to the bound", Repeat("<i>a</i>", kMaxCueStyleMarks / 2), kMaxCueStyleMarks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CueStyleMarks(c.text), c.marks);
    EXPECT_EQ(CueTextWithinBounds(c.text), std::nullopt);
  }
}

TEST(CueTextBounds, MarksPastTheBoundAreLeftOutAndTheirTextKept) {
  const struct {
    const char* what;
    // The repeat counts are unsigned, so 80 - kMaxCueStyleMarks and 40 - kMaxCueStyleMarks / 2
    // need a bound below 80; a larger one would wrap round to a huge repeat, and at exactly 80
    // nothing would be left out.
    std::string text, bounded;
  } cases[] = {
      {"SubRip italics", Repeat("<i>ż</i> ", 40),
       Repeat("<i>ż</i> ", kMaxCueStyleMarks / 2) + Repeat("ż ", 40 - kMaxCueStyleMarks / 2)},
      {"MicroDVD marks", Repeat("{y:b}ż|", 80), Repeat("{y:b}ż|", kMaxCueStyleMarks) + Repeat("ż|", 80 - kMaxCueStyleMarks)},
      {"an opening tag runs to its '>' as the decoder reads it", Repeat("<u>", kMaxCueStyleMarks) + "<font a=b\n>x<i",
       Repeat("<u>", kMaxCueStyleMarks) + "x"},
      {"past the bound a bracket makes no new mark with what a mark left out leaves", Repeat("<u>", kMaxCueStyleMarks) + "<<i>b> {{y:i}y:i}",
       Repeat("<u>", kMaxCueStyleMarks) + "b> y:i}"},
      {"a closing tag takes blanks and one '>'", Repeat("<s>", kMaxCueStyleMarks) + "</ font  >>x</i",
       Repeat("<s>", kMaxCueStyleMarks) + ">x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaving out a mark must not let its neighbours form a new one. In "<<i>b>" dropping just
    // "<i>" would leave "<b>", so the lone "<" goes too and "b>" remains; "{{y:i}y:i}" becomes
    // "y:i}" in the same way.
    const auto bounded = CueTextWithinBounds(c.text);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(*bounded, c.bounded);
    // The result must be a fixed point: if a second pass still found something to change, the
    // first had left a mark or size past its bound.
    EXPECT_EQ(CueTextWithinBounds(*bounded), std::nullopt) << "bounded once more it changes";
  }
}

TEST(CueTextBounds, FontSizesPastTheBoundAreDrawnAtIt) {
  const struct {
    const char* what;
    // Just the digits are replaced, so quotes, capitals and blanks survive: SIZE = "144" becomes
    // SIZE = "64". The twenty nines exceed a 64-bit integer and must still end at 64 rather than
    // wrap to a small number. A size on a tag other than font, as in <i size=999>, is left as it
    // is.
    std::string text, bounded;  // bounded empty: the text passes as it is
  } cases[] = {
      {"a SubRip size", "<font color=\"#zzzzzz\" size=999999999>żółw</font>", "<font color=\"#zzzzzz\" size=64>żółw</font>"},
      {"quoted, in capitals, with blanks", "<FONT SIZE = \"144\">a</FONT>", "<FONT SIZE = \"64\">a</FONT>"},
      {"another attribute naming a size is no size", "<font face=\"size=999\" size='65'>a", "<font face=\"size=999\" size='64'>a"},
      {"a MicroDVD size", "{s:300}a", "{s:64}a"},
      {"past any number", "{S: 99999999999999999999}a", "{S: 64}a"},
      {"sizes up to the bound", "<font size=64>a</font>{s:48}b<i size=999>c", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bounded = CueTextWithinBounds(c.text);
    // These rows have to leave the loop here, since the lines below read through an optional that
    // is expected to hold nothing.
    if (c.bounded.empty()) {
      EXPECT_EQ(bounded, std::nullopt);
      continue;
    }
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(*bounded, c.bounded);
    EXPECT_EQ(CueTextWithinBounds(*bounded), std::nullopt) << "bounded once more it changes";
  }
}

TEST(CueTextBounds, ALongCueIsCutBetweenCharactersAndNeverInsideAMark) {
  const std::string hostile = "<i><b><u><font color=\"#zzzzzz\" size=999999999>żółw <i";
  const struct {
    const char* what;
    // The last two rows place something across the limit: a 16-byte font tag starting 3 bytes
    // before it, and a four-byte letter starting 2 bytes before it.
    std::string text;
  } cases[] = {
      {"the reported MicroDVD cue", Repeat(hostile, 2000)},
      {"ten thousand italic words", Repeat("<i>żółw</i> ", 10000)},
      {"plain words, 240 KB", Repeat("żółw ", 30000)},
      {"a line of 2 MB", std::string(2u << 20, 'a')},
      {"a mark that would cross the cut", std::string(kMaxCueTextBytes - 3, 'a') + "<font color=red>b"},
      {"a four-byte letter at the cut", std::string(kMaxCueTextBytes - 2, 'a') + "\xF0\x9F\x98\x80z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bounded = CueTextWithinBounds(c.text);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_LE(bounded->size(), kMaxCueTextBytes);
    // A lower limit is needed because an empty result would meet every other check in this loop.
    EXPECT_GE(bounded->size(), kMaxCueTextBytes / 2) << "more cut than the bound asks";
    EXPECT_LE(CueStyleMarks(*bounded), kMaxCueStyleMarks);
    EXPECT_TRUE(ValidUtf8(*bounded));
    EXPECT_EQ(CueTextWithinBounds(*bounded), std::nullopt) << "bounded once more it changes";
  }
  // Indexes 4 and 5 are the last two rows, so a row added before them shifts these lines. The tag
  // is dropped whole and the text ends there: the "b" after it is not pulled in, although it would
  // fit. Reading the optional unchecked is fine because a failed ASSERT in the loop would already
  // have left the test.
  EXPECT_EQ(*CueTextWithinBounds(cases[4].text), std::string(kMaxCueTextBytes - 3, 'a'));
  // Two of the letter's four bytes would fit, but the cut falls back to its start, leaving the
  // limit less 2 bytes.
  EXPECT_EQ(*CueTextWithinBounds(cases[5].text), std::string(kMaxCueTextBytes - 2, 'a'));
}

}  // namespace
}  // namespace tl::vlc_plugins
