/*
 * Checks the arithmetic that zooms, moves, stretches and pinches a fullscreen picture. A picture
 * is held as four signed edge offsets from the display, so all zeros means it fills the display
 * exactly. The functions take one set of offsets and write the next, and the loops feed each
 * result back in as repeated key presses would. Zoom steps and stretches that would pass a size
 * limit are refused, while a pinch is clamped to the limit. The last test checks that input and
 * output may be the same object.
 */
#include "core/fullscreen_video_geometry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

namespace player_core {
namespace {

using video_composition::Insets;

// This size divides evenly by 2 and 3, so the centres and thirds expected below are exact: W / 3
// is 640 and H / 3 is 360.
constexpr int W = 1920;
constexpr int H = 1080;

// The right and bottom offsets are added and the left and top ones subtracted: {-48, -27, 48, 27}
// gives a width of 1920 + 48 + 48 = 2016.
int Width(const Insets& in) { return W + in.right - in.left; }
int Height(const Insets& in) { return H + in.bottom - in.top; }

TEST(ZoomFullscreenVideo, StepsAboutTheCentre) {
  Insets out;
  ASSERT_TRUE(ZoomFullscreenVideo(W, H, {}, true, &out));
  EXPECT_EQ(out, (Insets{-48, -27, 48, 27}));  // 2016 x 1134 about (960, 540)
  ASSERT_TRUE(ZoomFullscreenVideo(W, H, {}, false, &out));
  // The step out mirrors the step in: 1920 - 96 = 1824 by 1080 - 54 = 1026.
  EXPECT_EQ(out, (Insets{48, 27, -48, -27}));
  // A moved picture zooms about its own centre.
  ASSERT_TRUE(ZoomFullscreenVideo(W, H, {100, 0, 100, 0}, true, &out));
  // Equal left and right offsets move the picture without resizing it, so its centre is at 100 +
  // 960 = 1060 and must stay there.
  EXPECT_EQ(out.left + Width(out) / 2, 100 + W / 2);
}

TEST(ZoomFullscreenVideo, ZoomingOutStopsAtAThirdOfTheDisplay) {
  Insets in;
  int steps = 0;
  Insets out;
  // The step cap ends the loop even if zooming out is never refused; the check after the loop then
  // fails instead of the test hanging.
  while (ZoomFullscreenVideo(W, H, in, false, &out) && steps < 1000) {
    in = out;
    ++steps;
  }
  EXPECT_LT(steps, 1000);
  EXPECT_GE(Width(in), W / 3);
  EXPECT_GE(Height(in), H / 3);
  // The height must end from 360 up to, but not including, 396, so a refusal that comes too early
  // fails as well as one that comes too late.
  EXPECT_LT(Height(in), H / 3 + H / 30) << "it stopped at the last step above a third";
  // Small displays use 120 instead of a third: 126 -> 120 is allowed, 125 -> 119 is not.
  Insets small;
  // Both sides are 126 here, 300 - 174 and 200 - 74. A third of this display would be only 100 by
  // 66, so the limit of 120 decides.
  EXPECT_TRUE(ZoomFullscreenVideo(300, 200, {0, 0, -174, -74}, false, &small));
  EXPECT_FALSE(ZoomFullscreenVideo(300, 200, {0, 0, -175, -75}, false, &small));
}

// Holding keypad "+" auto-repeats the zoom; the size must stay a real 32-bit size.
TEST(ZoomFullscreenVideo, HoldingZoomInStopsAtFourTimesTheDisplay) {
  Insets in;
  Insets out;
  int accepted = 0;
  // The loop goes on after a refusal, as a held key would, and `in` keeps the last accepted size.
  for (int press = 0; press < 1000; ++press) {
    if (ZoomFullscreenVideo(W, H, in, true, &out)) {
      in = out;
      ++accepted;
    }
  }
  // A step adds about five percent, so reaching four times the size takes roughly 28 steps; more
  // than 20 shows that the limit did not cut in early.
  EXPECT_GT(accepted, 20);
  EXPECT_LE(Width(in), 4 * W);
  EXPECT_LE(Height(in), 4 * H);
  EXPECT_GT(Width(in), 3 * W) << "it stops only near the bound";
  EXPECT_FALSE(ZoomFullscreenVideo(W, H, in, true, &out));
  EXPECT_EQ(in.left + Width(in) / 2, W / 2) << "still centred";
  // Insets that no step of ours makes are refused rather than overflowing.
  EXPECT_FALSE(ZoomFullscreenVideo(W, H, {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 0},
                                   true, &out));
}

TEST(ZoomFullscreenVideo, RefusesBadDisplaysAndPictures) {
  // Distinct starting values reveal a refused call that writes to its output.
  Insets out{1, 2, 3, 4};
  EXPECT_FALSE(ZoomFullscreenVideo(0, H, {}, true, &out));
  EXPECT_FALSE(ZoomFullscreenVideo(W, -1, {}, true, &out));
  EXPECT_FALSE(ZoomFullscreenVideo(W, H, {}, true, nullptr));
  EXPECT_FALSE(ZoomFullscreenVideo(W, H, {W, 0, 0, 0}, true, &out));  // no width left
  EXPECT_EQ(out, (Insets{1, 2, 3, 4}));
}

TEST(MoveFullscreenVideo, ShiftsAllEdgesWithoutBound) {
  Insets out;
  // Left and right shift by the same amount, and so do top and bottom, which keeps the size: 2 -
  // 10 = -8 and 4 - 10 = -6.
  MoveFullscreenVideo({1, 2, 3, 4}, 10, -10, &out);
  EXPECT_EQ(out, (Insets{11, -8, 13, -6}));
  MoveFullscreenVideo({}, 5000, 0, &out);
  EXPECT_EQ(out.left, 5000);
  MoveFullscreenVideo({}, 1, 1, nullptr);  // nothing happens
  // Adding 10 to the largest value would overflow, so the edge is expected to stay at that value.
  MoveFullscreenVideo({std::numeric_limits<int32_t>::max(), 0, 0, 0}, 10, 0, &out);
  EXPECT_EQ(out.left, std::numeric_limits<int32_t>::max());
}

// `dy` moves the top down and the bottom up, so the height changes by twice `dy`; a negative `dy`
// makes the picture taller.
TEST(StretchFullscreenVideoY, ShorterStopsAtAThirdTallerNever) {
  struct Case {
    int height;
    Insets in;
    int dy;
    bool ok;
  } cases[] = {
      {1080, {}, 10, true},
      {1080, {0, 350, 0, -350}, 10, true},    // 380 - 20 = 360: exactly a third is allowed
      {1080, {0, 351, 0, -351}, 10, false},   // 378 - 20 = 358 < 360
      {1080, {0, 345, 0, -345}, 10, true},    // 390 - 20 = 370
      {100, {0, 40, 0, -40}, 10, false},      // small displays count as 120: 40 - 20 < 40
      {100, {0, 30, 0, -30}, 10, true},       // 60 - 20 = 40, not below 40
      {1080, {0, 1000, 0, -1000}, -10, true}, // taller is never refused
      {-1, {}, -10, false},
  };
  for (const auto& c : cases) {
    Insets out{9, 9, 9, 9};
    EXPECT_EQ(StretchFullscreenVideoY(c.height, c.in, c.dy, &out), c.ok) << c.in.top << " " << c.dy;
    if (c.ok) {
      EXPECT_EQ(out, (Insets{c.in.left, c.in.top + c.dy, c.in.right, c.in.bottom - c.dy}));
    }
  }
}

TEST(PlanFullscreenPinch, FactorBetweenTheZoomBoundsAndFourTimes) {
  Insets out;
  // The factor acts on the area: 4.0 doubles each side to 3840 by 2160, and growth about the
  // centre puts the left edge at -960.
  ASSERT_TRUE(PlanFullscreenPinch({W, H}, {}, 4.0, &out));  // twice the size
  EXPECT_EQ(Width(out), 2 * W);
  EXPECT_EQ(Height(out), 2 * H);
  EXPECT_EQ(out.left, -W / 2);
  // A huge or tiny factor is accepted and clamped to the size limits, unlike a zoom step, which is
  // refused there. A factor of zero is refused.
  ASSERT_TRUE(PlanFullscreenPinch({W, H}, {}, 1e9, &out));
  EXPECT_EQ(Width(out), 4 * W);
  ASSERT_TRUE(PlanFullscreenPinch({W, H}, {}, 1e-9, &out));
  EXPECT_EQ(Height(out), H / 3);
  EXPECT_FALSE(PlanFullscreenPinch({W, H}, {}, 0.0, &out));
  EXPECT_FALSE(PlanFullscreenPinch({0, H}, {}, 1.0, &out));
}

// The root steps the player state's record in place: each step gives the same result there
// as into a record of its own.
TEST(FullscreenVideoGeometry, ARecordStepsInPlaceAsIntoAnotherRecord) {
  using Step = bool (*)(const Insets& in, Insets* out);
  const Step steps[] = {
      [](const Insets& in, Insets* out) { return ZoomFullscreenVideo(W, H, in, true, out); },
      [](const Insets& in, Insets* out) {
        // Moving returns no status, so the wrapper reports success to fit the common `Step`
        // signature.
        MoveFullscreenVideo(in, 10, -10, out);
        return true;
      },
      [](const Insets& in, Insets* out) { return StretchFullscreenVideoY(H, in, 10, out); },
      [](const Insets& in, Insets* out) { return PlanFullscreenPinch({W, H}, in, 2.0, out); },
  };
  // The offsets all differ and the picture is off centre, 2020 by 1040, so mixing up two edges
  // changes the result.
  const Insets start{-40, 30, 60, -10};
  for (size_t i = 0; i < std::size(steps); ++i) {
    Insets apart;
    ASSERT_TRUE(steps[i](start, &apart)) << "step " << i;
    Insets in_place = start;
    // Input and output are one object here: a step that reads an offset after overwriting it gives
    // a different result from `apart`.
    ASSERT_TRUE(steps[i](in_place, &in_place)) << "step " << i;
    EXPECT_EQ(in_place, apart) << "step " << i;
  }
}

}  // namespace
}  // namespace player_core
