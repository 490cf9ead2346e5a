/*
 * Checks how VlcDecoderBarrier classifies log lines by module and format string, and how it counts
 * the resulting signs.
 */
#include "playback/vlc_preview_player_driver.h"

#include <gtest/gtest.h>

namespace player_core {
namespace {

using Sign = VlcDecoderBarrier::Sign;

TEST(VlcDecoderBarrier, OnlyTheCoreDecodersOwnLinesCountAndEachKindApart) {
  // Both strings must match exactly: another module, a trailing space or a null on either side
  // gives None.
  const struct {
    const char* module;
    const char* format;
    Sign sign;
  } kCases[] = {
      {"main", "Received first picture", Sign::FirstPicture},
      {"main", "end of video preroll", Sign::PrerollEnd},
      {"main", "end of audio preroll", Sign::None},
      {"main", "%s", Sign::None},  // the same words as an argument (a media name)
      {"mkv", "end of video preroll", Sign::None},
      {"avcodec", "Received first picture", Sign::None},
      {nullptr, "end of video preroll", Sign::None},
      {"main", nullptr, Sign::None},
      {"main", "end of video preroll ", Sign::None},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(VlcDecoderBarrier::Classify(c.module, c.format), c.sign)
        << (c.module ? c.module : "(null)") << ": " << (c.format ? c.format : "(null)");
  }
  // Four calls go in: two PrerollEnd, one FirstPicture and one None. The counters must read 2 and
  // 1, so None adds to neither and the order of the signs does not matter.
  VlcDecoderBarrier barrier;
  barrier.Passed(Sign::PrerollEnd);
  barrier.Passed(Sign::FirstPicture);
  barrier.Passed(Sign::None);
  barrier.Passed(Sign::PrerollEnd);
  EXPECT_EQ(barrier.preroll_ends(), 2u);
  EXPECT_EQ(barrier.first_pictures(), 1u);
}

}  // namespace
}  // namespace player_core
