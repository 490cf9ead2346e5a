// A SubRip, WebVTT, MicroDVD or MPL2 file whose cues are out of time order is read with them in
// order; a file in order is left alone. Line ends, the byte-order mark and each cue's own lines
// stay as the file has them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modules/tolvane_vt_avcodec/subtitle_text/cue_order.h"

namespace tl::vlc_plugins {
namespace {

// Cues move as whole blocks and are not renumbered: with starts of 5 s and 1 s, the block numbered
// 2 comes out ahead of the block numbered 1. Equal starts must keep their file order, as B1 and B2
// at 3 s do, so the sort has to be stable.
TEST(CueOrder, SubRipCuesOutOfTimeOrderAreReadInOrderAndAFileInOrderIsLeftAlone) {
  const struct {
    const char* what;
    // A last cue without a blank line after it is the delicate input: once moved forward it would
    // run into the next cue, so the expected text ends it with a blank line in the file's own
    // style, LF or CR LF.
    std::string in;
    // Holds nullopt when there is nothing to reorder, which covers a single cue and text with no
    // cue at all as well as a file already in order.
    std::optional<std::string> out;
  } cases[] = {
      {"in order", "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:05,000 --> 00:00:06,000\nB\n", std::nullopt},
      {"one cue", "1\n00:00:05,000 --> 00:00:06,000\nB\n", std::nullopt},
      {"no cue", "not a subtitle\n", std::nullopt},
      {"the last cue earlier than the rest, with no line end of its own",
       "1\n00:00:05,000 --> 00:00:06,000\nB\n\n2\n00:00:01,000 --> 00:00:02,000\nA",
       "2\n00:00:01,000 --> 00:00:02,000\nA\n\n1\n00:00:05,000 --> 00:00:06,000\nB\n\n"},
      {"CR LF line ends, a byte-order mark and a cue of two lines",
       "\xEF\xBB\xBF" "1\r\n00:00:05,000 --> 00:00:06,000\r\nB\r\n\r\n2\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\nA2\r\n",
       "\xEF\xBB\xBF" "2\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\nA2\r\n\r\n1\r\n00:00:05,000 --> 00:00:06,000\r\nB\r\n\r\n"},
      {"hours and full stops, cues without numbers, equal starts in file order",
       "1:00:00.000 --> 1:00:01.000\nC\n\n00:00:03,000 --> 00:00:04,000\nB1\n\n00:00:03,000 --> 00:00:04,000\nB2\n\n",
       "00:00:03,000 --> 00:00:04,000\nB1\n\n00:00:03,000 --> 00:00:04,000\nB2\n\n1:00:00.000 --> 1:00:01.000\nC\n\n"},
      {"lines before the first cue stay first",
       "Napisy\n\n1\n00:00:05,000 --> 00:00:06,000\nB\n\n2\n00:00:01,000 --> 00:00:02,000\nA\n",
       "Napisy\n\n2\n00:00:01,000 --> 00:00:02,000\nA\n\n1\n00:00:05,000 --> 00:00:06,000\nB\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CuesInTimeOrder(c.in, CueFormat::kSubRip), c.out);
  }
}

// The other formats the core reads a cue at a time, each in reverse order as a user's file
// may come: every cue of it was lost.
TEST(CueOrder, WebVttMicroDvdAndMpl2CuesInReverseOrderAreReadInOrder) {
  const struct {
    const char* what;
    // What stands before the first cue is not sorted. The MicroDVD line {1}{1}25 stays on top
    // although the cue starting at 0 would sort ahead of it, and the MPL2 byte-order mark stays at
    // the very start instead of moving with the cue it touches.
    std::string in;
    CueFormat format;
    // Lines that belong to a cue travel with it: the WebVTT name "druga" stays above its timing
    // line, and "napis", which is no cue, stays below the {100} cue it followed. The MicroDVD cue
    // {0}{50}A ends the file without a line end and gains CR LF when it moves up.
    std::optional<std::string> out;
  } cases[] = {
      {"WebVTT, its header and a note kept first, cues with and without names",
       "WEBVTT\n\nNOTE z\n\ndruga\n00:05.000 --> 00:06.000\nB\n\n00:00:01.000 --> 00:00:02.000 line:0\nA",
       CueFormat::kWebVtt,
       "WEBVTT\n\nNOTE z\n\n00:00:01.000 --> 00:00:02.000 line:0\nA\n\ndruga\n00:05.000 --> 00:06.000\nB\n\n"},
      {"WebVTT in order", "WEBVTT\n\n00:01.000 --> 00:02.000\nA\n\n00:05.000 --> 00:06.000\nB\n",
       CueFormat::kWebVtt, std::nullopt},
      {"MicroDVD, its frame rate line kept first, CR LF line ends",
       "{1}{1}25\r\n{250}{300}C|C2\r\n{100}{150}B\r\n{0}{50}A", CueFormat::kMicroDvd,
       "{1}{1}25\r\n{0}{50}A\r\n{100}{150}B\r\n{250}{300}C|C2\r\n"},
      {"MicroDVD with an open end and a line of no cue", "{100}{}B\nnapis\n{10}{20}A\n", CueFormat::kMicroDvd,
       "{10}{20}A\n{100}{}B\nnapis\n"},
      {"MPL2 with a byte-order mark", "\xEF\xBB\xBF[300][310]/C\n[20][40]B\n[0][10]A\n", CueFormat::kMpl2,
       "\xEF\xBB\xBF[0][10]A\n[20][40]B\n[300][310]/C\n"},
      {"MPL2 in order", "[0][10]A\n[20][40]B\n", CueFormat::kMpl2, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CuesInTimeOrder(c.in, c.format), c.out);
  }
}

TEST(CueOrder, TheFormatIsToldByTheNameAndTheFirstCueLine) {
  const struct {
    // Only the last extension counts, whatever its case. It settles .srt and .vtt here, so
    // Film.SRT is SubRip even with a MicroDVD line in it, whereas .sub and .txt also need a first
    // line of a known shape.
    const char* name;
    // A leading byte-order mark or blank line must not hide the first cue line. Times such as
    // 00:00:01:A in a .sub, or SubRip cues in a .txt, give kNone.
    const char* head;
    CueFormat format;
  } cases[] = {
      {"file:///films/Film.SRT", "{0}{10}A", CueFormat::kSubRip},
      {"film.vtt", "\xEF\xBB\xBFWEBVTT\r\n", CueFormat::kWebVtt},
      {"film.sub", "\r\n{1}{1}23.976\r\n", CueFormat::kMicroDvd},
      {"film.sub", "{250}{300}A", CueFormat::kMicroDvd},
      {"film.txt", "[0][10]A", CueFormat::kMpl2},
      {"film.sub", "00:00:01:A", CueFormat::kNone},
      {"film.sub", "\x00\x01binary", CueFormat::kNone},
      {"film.mkv", "[0][10]A", CueFormat::kNone},
      {"film.srt.txt", "1\n00:00:01,000 --> 00:00:02,000\n", CueFormat::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.head);
    EXPECT_EQ(CueFormatOf(c.name, c.head), c.format);
  }
}

}  // namespace
}  // namespace tl::vlc_plugins
