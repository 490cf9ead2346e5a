// The cues the subtitle decoder hands over again after a seek.
#include <gtest/gtest.h>

#include <string>

#include "modules/tolvane_vt_avcodec/subtitle_text/subtitle_carry.h"

namespace tl::vlc_plugins {
namespace {

// Times are in microseconds. The first cue below starts at 1, not 0, because a start of 0 counts
// as undated and is not kept.
constexpr int64_t kSecond = 1000000;

TEST(SubtitleCarry, ASeekLandsInTheCuesShownAtItsTimeDelayIncluded) {
  SubtitleCarry carry;
  carry.Remember(1, 9 * kSecond, "first");               // 0 to 9 s
  carry.Remember(9 * kSecond + 1, 3 * kSecond, "second");  // 9 to 12 s
  const struct {
    int64_t target;
    int64_t delay;
    std::string want;
  } cases[] = {
      {1, 0, "first"},
      {6 * kSecond, 0, "first"},
      {9 * kSecond, 0, "first"},  // its last microsecond
      {9 * kSecond + 1, 0, "second"},
      {12 * kSecond + 1, 0, ""},  // after both
      {6 * kSecond, 7 * kSecond, ""},  // shown from 7 s on with the delay
      {10 * kSecond, 2 * kSecond, "first"},
  };
  // The delay is taken off the target before the cues are searched: 10 s with a delay of 2 s looks
  // at 8 s, inside the first cue, while 6 s with 7 s looks at -1 s, before both.
  for (const auto& c : cases) {
    std::string got;
    for (const auto& cue : carry.LandIn(c.target, c.delay)) got += cue.bytes;
    EXPECT_EQ(got, c.want) << c.target << " with delay " << c.delay;
  }
}

TEST(SubtitleCarry, ACueHandedOverAgainIsNotShownTwiceWhenTheDemuxerReadsItToo) {
  SubtitleCarry carry;
  carry.Remember(1, 9 * kSecond, "first");
  ASSERT_EQ(carry.LandIn(6 * kSecond, 0).size(), 1u);
  EXPECT_FALSE(carry.TakeRepeat(1, "other"));
  EXPECT_TRUE(carry.TakeRepeat(1, "first"));
  EXPECT_FALSE(carry.TakeRepeat(1, "first")) << "only the one copy handed over is held back";
  // This marks the cue as handed over once more; the next call finds nothing at 0 and must drop
  // that mark, or the demuxer's own copy would be held back.
  carry.LandIn(6 * kSecond, 0);
  carry.LandIn(0, 0);  // a flush that is no seek
  EXPECT_FALSE(carry.TakeRepeat(1, "first"));
}

TEST(SubtitleCarry, KeepsOnlyTimedCuesAndOnlyTheLatest) {
  SubtitleCarry carry;
  carry.Remember(0, kSecond, "undated");
  carry.Remember(kSecond, 0, "endless");
  EXPECT_TRUE(carry.LandIn(kSecond, 0).empty());
  // The loop runs kKept + 1 times, one cue more than is kept, so cue 0, the only one covering 1 s,
  // is pushed out.
  for (size_t i = 0; i <= SubtitleCarry::kKept; ++i) {
    carry.Remember(static_cast<int64_t>(i + 1) * kSecond, kSecond, std::to_string(i));
  }
  EXPECT_TRUE(carry.LandIn(kSecond, 0).empty()) << "the oldest cue is let go";
  EXPECT_EQ(carry.LandIn(static_cast<int64_t>(SubtitleCarry::kKept + 1) * kSecond, 0).size(), 1u);
}

}  // namespace
}  // namespace tl::vlc_plugins
