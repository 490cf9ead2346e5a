#include "playback/vlc_preview_player_driver.h"

#include <gtest/gtest.h>

namespace player_core {
namespace {

TEST(VlcDecoderBarrier, OnlyTheCoreDecodersOwnPrerollLineCounts) {
  const struct {
    const char* module;
    const char* format;
    bool counts;
  } kCases[] = {
      {"main", "end of video preroll", true},
      {"main", "end of audio preroll", false},
      {"main", "%s", false},  // the same words as an argument (a media name)
      {"mkv", "end of video preroll", false},
      {nullptr, "end of video preroll", false},
      {"main", nullptr, false},
      {"main", "end of video preroll ", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(VlcDecoderBarrier::IsPrerollEnd(c.module, c.format), c.counts)
        << (c.module ? c.module : "(null)") << ": " << (c.format ? c.format : "(null)");
  }
  VlcDecoderBarrier barrier;
  EXPECT_EQ(barrier.count(), 0u);
  barrier.Passed();
  barrier.Passed();
  EXPECT_EQ(barrier.count(), 2u);
}

}  // namespace
}  // namespace player_core
