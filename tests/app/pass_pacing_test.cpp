#include "app/pass_pacing.h"

#include <gtest/gtest.h>

namespace tl::app {
namespace {

// The rest after a pass: brisk only while something moves by itself; a playing media rests
// until its next picture wakes the loop, bounded so that a held-back wake-up costs little.
TEST(PassPacing, TheLoopRestsUntilTheNextThingDue) {
  constexpr uint64_t kNow = 10'000;
  struct Case {
    const char* what;
    PassDue due;
    uint32_t waitMs;
  };
  const Case cases[] = {
      {"nothing due", {}, PassPacing::kRestMs},
      {"a deadline soon", {false, false, kNow + 30}, 30},
      {"a deadline past the longest rest", {false, false, kNow + 5'000}, PassPacing::kRestMs},
      {"a deadline already passed", {false, false, kNow - 1}, PassPacing::kRestMs},
      {"a media plays", {false, true, 0}, PassPacing::kPlayingMs},
      {"a media plays and a deadline comes first", {false, true, kNow + 12}, 12},
      {"a media plays and a deadline comes later", {false, true, kNow + 150}, PassPacing::kPlayingMs},
      {"something moves", {true, false, kNow + 150}, PassPacing::kMovingMs},
      {"something moves while a media plays", {true, true, 0}, PassPacing::kMovingMs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PassPacing::WaitMs(kNow, c.due), c.waitMs) << c.what;
  }
  // A picture every 1/24 s keeps wake-ups coming: the bound is reached only when one is held.
  EXPECT_GT(PassPacing::kPlayingMs, 1000u / 24u);
  EXPECT_LT(PassPacing::kPlayingMs, PassPacing::kRestMs);
}

}  // namespace
}  // namespace tl::app
