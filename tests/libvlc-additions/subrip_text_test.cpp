/*
 * Feeds hand-written events and hand-built FFmpeg structures to the SubRip helpers and compares
 * the exact output. The text cleaners and the time and cue formatters are tested alone first.
 * AppendSubRipCues then gets a decoded subtitle together with its packet: the rectangles give the
 * text, and the subtitle's own time, or else the packet's, gives the start. The caller's cue
 * number and output string are passed by pointer and carry on from cue to cue.
 */
#include "libvlc-additions/subrip_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tolvane::media {
namespace {

TEST(SubRipText, AssEventTextIsCleaned) {
  struct Case {
    const char* event;
    const char* text;
  };
  // In "0,0,Default,,0,0,0,,non..." the eighth comma ends the fields, and later commas belong to
  // the text. Only \p followed by a number switches drawing, so \pos and \pbo do not. In the
  // "Sign" row \p2 starts dropping the shape commands and \p0 stops it, which leaves "Sign here".
  const Case kCases[] = {
      // "Dialogue:" prefix: nine fields before the text.
      {"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\i1}Hello\\Nworld", "Hello\nworld"},
      {"Dialogue:\t 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a,b", "a,b"},
      // Matroska's form: eight fields before the text.
      {"0,0,Default,,0,0,0,,non\\hbreaking, with comma", "non breaking, with comma"},
      {"3,0,Default,,0,0,0,,line\\none\\Ntwo", "line\none\ntwo"},
      {"1,0,Default,,0,0,0,,{\\pos(1,2)}{\\b1}bold{\\b0} end", "bold end"},
      {"1,0,Default,,0,0,0,,keep \\other backslash", "keep \\other backslash"},
      {"1,0,Default,,0,0,0,,cr\r\nlf", "cr\nlf"},
      {"1,0,Default,,0,0,0,,  \\N padded \\h ", "padded"},
      {"1,0,Default,,0,0,0,,open {tag", "open"},
      {"1,0,Default,,0,0,0,,trailing backslash\\", "trailing backslash\\"},
      // Fewer commas than fields: the whole remainder is the text.
      {"only,three,fields", "only,three,fields"},
      {"Dialogue: few,fields", "few,fields"},
      {"1,0,Default,,0,0,0,,   ", ""},
      // Drawing commands are shapes, not words.
      {"1,0,Default,,0,0,0,,{\\p1}m 0 0 l 100 0 100 100 0 100{\\p0}", ""},
      {"1,0,Default,,0,0,0,,Sign{\\an7\\p2}m 0 0 b 10 10 20 20 30 30{\\p0} here", "Sign here"},
      {"1,0,Default,,0,0,0,,{\\pos(5,5)\\pbo2}not a drawing", "not a drawing"},
      {"1,0,Default,,0,0,0,,{\\p1}m 0 0 l 1 1", ""},  // drawing to the end of the event
      {"1,0,Default,,0,0,0,,{\\p1\\p0}text", "text"},   // the last \p of a block counts
  };
  for (const auto& c : kCases) EXPECT_EQ(CleanAssEventText(c.event), c.text) << c.event;
}

TEST(SubRipText, PlainTextLosesCarriageReturnsAndOuterBlanks) {
  EXPECT_EQ(CleanPlainSubtitleText(" \tone\r\ntwo\n\n"), "one\ntwo");
  EXPECT_EQ(CleanPlainSubtitleText("\r\n \t"), "");
  // Braces and \N are markup in ASS only; in plain text they are kept as they are.
  EXPECT_EQ(CleanPlainSubtitleText("{kept}\\N"), "{kept}\\N");
}

TEST(SubRipText, TimesHaveMillisecondsAndUnboundedHours) {
  EXPECT_EQ(FormatSubRipTime(0), "00:00:00,000");
  // 3723004 = 1 x 3600000 + 2 x 60000 + 3 x 1000 + 4.
  EXPECT_EQ(FormatSubRipTime(3723004), "01:02:03,004");
  EXPECT_EQ(FormatSubRipTime(int64_t{100} * 3600000 + 59999), "100:00:59,999");
}

TEST(SubRipText, CueUsesCrLfThroughout) {
  EXPECT_EQ(FormatSubRipCue(7, 1000, 2500, "a\nb"),
            "7\r\n00:00:01,000 --> 00:00:02,500\r\na\r\nb\r\n\r\n");
}

// A decoded subtitle built by hand, with text or ASS rectangles.
class Subtitle {
 public:
  // Each pair holds a string and whether it goes into the ass field or the text field.
  explicit Subtitle(std::vector<std::pair<const char*, bool>> rects) {
    // Sized in full before any address is taken, because growing the vector later would move the
    // rectangles and leave the pointers dangling.
    rects_.resize(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
      pointers_.push_back(&rects_[i]);
      // FFmpeg's fields are not const, but these are string literals, so the result must never be
      // passed to avsubtitle_free.
      char* copy = const_cast<char*>(rects[i].first);
      if (rects[i].second) {
        rects_[i].ass = copy;
      } else {
        rects_[i].text = copy;
      }
    }
    sub.num_rects = static_cast<unsigned>(pointers_.size());
    sub.rects = pointers_.data();
    // Zero would be a valid time; tests that want the subtitle's own time set it themselves.
    sub.pts = AV_NOPTS_VALUE;
  }
  AVSubtitle sub{};

 private:
  std::vector<AVSubtitleRect> rects_;
  std::vector<AVSubtitleRect*> pointers_;
};

AVPacket PacketAt(int64_t pts, int64_t dts, int64_t duration) {
  AVPacket p{};
  p.pts = pts;
  p.dts = dts;
  p.duration = duration;
  return p;
}

TEST(SubRipCues, EveryRectangleWithTextIsACueWithTheSameTimes) {
  Subtitle s({{"0,0,Default,,0,0,0,,first", true}, {"  ", false}, {nullptr, false},
              {"second", false}});
  s.sub.pts = 3723004000;  // microseconds
  s.sub.start_display_time = 0;
  s.sub.end_display_time = 1500;
  int number = 4;
  std::string cues;
  // A time base of 1/1000 means the packet's values are in milliseconds.
  ASSERT_EQ(AppendSubRipCues(s.sub, PacketAt(AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0), {1, 1000},
                             &number, &cues),
            0);
  // The number passed in is the last one used: 4 becomes 5 and 6, and the blank and null
  // rectangles use none up.
  EXPECT_EQ(number, 6);
  EXPECT_EQ(cues,
            "5\r\n01:02:03,004 --> 01:02:04,504\r\nfirst\r\n\r\n"
            "6\r\n01:02:03,004 --> 01:02:04,504\r\nsecond\r\n\r\n");
}

TEST(SubRipCues, TimeFallsBackToThePacketAndItsDuration) {
  struct Case {
    int64_t pts, dts, duration;
    uint32_t start_display, end_display;
    const char* times;
  };
  // In the fourth row the start is 5000 + 300, while the end is 5000 + 1250 = 6250, counted from
  // the packet's time and not from the delayed start. In the last row the end would be 5000,
  // before the start, so it is raised to 5300.
  const Case kCases[] = {
      {2000, 1000, 0, 0, 700, "00:00:02,000 --> 00:00:02,700"},
      {AV_NOPTS_VALUE, 1000, 0, 0, 700, "00:00:01,000 --> 00:00:01,700"},
      // The end display time is not after the start: the packet's duration decides.
      {5000, 5000, 1250, 0, 0, "00:00:05,000 --> 00:00:06,250"},
      {5000, 5000, 1250, 300, 300, "00:00:05,300 --> 00:00:06,250"},
      {5000, 5000, 0, 300, 300, "00:00:05,300 --> 00:00:05,300"},
  };
  for (const auto& c : kCases) {
    Subtitle s({{"text", false}});
    s.sub.start_display_time = c.start_display;
    s.sub.end_display_time = c.end_display;
    int number = 0;
    std::string cues;
    ASSERT_EQ(AppendSubRipCues(s.sub, PacketAt(c.pts, c.dts, c.duration), {1, 1000}, &number,
                               &cues),
              0);
    EXPECT_EQ(cues, std::string("1\r\n") + c.times + "\r\ntext\r\n\r\n") << c.times;
  }
}

TEST(SubRipCues, NoTimeAnywhereIsInvalidData) {
  Subtitle s({{"text", false}});
  int number = 0;
  std::string cues;
  // A duration of 40 does not help without a point to count from, and number and cues stay
  // untouched.
  EXPECT_EQ(AppendSubRipCues(s.sub, PacketAt(AV_NOPTS_VALUE, AV_NOPTS_VALUE, 40), {1, 1000},
                             &number, &cues),
            AVERROR_INVALIDDATA);
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(cues.empty());
}

TEST(SubRipCues, TimesBeforeZeroAreFloored) {
  Subtitle s({{"early", false}});
  s.sub.pts = -2000000;
  s.sub.end_display_time = 2500;
  int number = 0;
  std::string cues;
  ASSERT_EQ(AppendSubRipCues(s.sub, PacketAt(0, 0, 0), {1, 1000}, &number, &cues), 0);
  // The end is worked out before flooring: -2000 + 2500 = 500 ms. Counting from the floored start
  // would give 2500.
  EXPECT_EQ(cues, "1\r\n00:00:00,000 --> 00:00:00,500\r\nearly\r\n\r\n");
}

}  // namespace
}  // namespace tolvane::media
