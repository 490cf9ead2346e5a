// A SubRip file whose cues are out of time order is read with them in order; a file in order
// is left alone. Line ends, the byte-order mark and each cue's own lines stay as the file has
// them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "modules/tolvane_vt_avcodec/subtitle_text/subrip_order.h"

namespace tl::vlc_plugins {
namespace {

TEST(SubRipOrder, CuesOutOfTimeOrderAreReadInOrderAndAFileInOrderIsLeftAlone) {
  const struct {
    const char* what;
    std::string in;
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
    EXPECT_EQ(SubRipInTimeOrder(c.in), c.out);
  }
}

TEST(SubRipOrder, OnlySubRipNamesAreLookedAt) {
  EXPECT_TRUE(IsSubRipName("file:///films/Film.SRT"));
  EXPECT_TRUE(IsSubRipName("film.srt"));
  EXPECT_FALSE(IsSubRipName("film.vtt"));
  EXPECT_FALSE(IsSubRipName("film.srt.txt"));
  EXPECT_FALSE(IsSubRipName("srt"));
}

}  // namespace
}  // namespace tl::vlc_plugins
