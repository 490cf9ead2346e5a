/*
 * Feeds SteadyAspect a series of passes and checks the aspect it returns after each. A new aspect
 * is followed once the frame count is two past the frame it came with, or after 500 ms on a still
 * picture. Until then the earlier answer stands, which is 0 at the start.
 */
#include "app/steady_aspect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tl::app::SteadyAspect;

struct Pass {
  // A running count: a pass may repeat it, or jump several frames as from 1 to 4.
  uint64_t imported;
  float aspect;
  uint64_t nowMs;
  float follows;  // what the window follows after this pass; 0 for nothing yet
};

TEST(SteadyAspect, TheWindowFollowsAnAspectOnlyOnceLaterFramesKeepIt) {
  struct Case {
    const char* what;
    std::vector<Pass> passes;
  };
  const float wide = 16.0f / 9, odd = 58.0f, portrait = 9.0f / 16;
  const Case cases[] = {
      {"the first aspect counts after two more frames",
       {{1, wide, 0, 0}, {1, wide, 8, 0}, {2, wide, 40, 0}, {3, wide, 80, wide}, {4, wide, 120, wide}}},
      {"one odd frame between ordinary ones moves nothing",
       {{1, wide, 0, 0}, {3, wide, 80, wide}, {4, odd, 120, wide}, {5, wide, 160, wide}, {6, wide, 200, wide}}},
      {"an odd first frame is never followed",
       {{1, odd, 0, 0}, {2, wide, 40, 0}, {3, wide, 80, 0}, {4, wide, 120, wide}}},
      {"a change that stays is followed",
       {{1, wide, 0, 0}, {3, wide, 80, wide}, {4, portrait, 120, wide}, {5, portrait, 160, wide}, {6, portrait, 200, portrait}}},
      {"a still picture is followed after a while",
       {{1, wide, 0, 0}, {1, wide, 499, 0}, {1, wide, 500, wide}}},
      {"several frames in one pass count",
       {{1, wide, 0, 0}, {4, wide, 8, wide}}},
  };
  for (const Case& c : cases) {
    // One object lasts through a case, since each answer depends on the passes before it.
    SteadyAspect steady;
    for (size_t i = 0; i < c.passes.size(); ++i) {
      const Pass& p = c.passes[i];
      EXPECT_FLOAT_EQ(steady.Next(p.imported, p.aspect, p.nowMs), p.follows) << c.what << ", pass " << i;
    }
  }
}

}  // namespace
