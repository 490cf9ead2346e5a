/*
 * Fixes the numbers behind the seek slider's preview hint: the height a user may choose, the sizes
 * of the panel and its parts, and the place of the panel over the pointer. A height and a video
 * aspect go into the geometry, and the resulting width, such as 242 for height 185, is what the
 * placement then works with. Each table row passes plain numbers and checks what comes back,
 * including NaN and extreme values where they matter.
 */
#include "core/preview_presentation.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace player::core::preview_presentation {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Both ends, 125 and 420, belong to the range. The minimum stays 125 for either argument given to
// its getter.
TEST(PreviewHeight, IsClampedToTheUsersRange) {
  const struct { int height, want; } kCases[] = {
      {100, 125}, {124, 125}, {125, 125}, {126, 126}, {300, 300}, {420, 420}, {421, 420}, {500, 420},
      {INT_MIN, 125}, {INT_MAX, 420},
  };
  for (const auto& c : kCases) EXPECT_EQ(ClampPreviewHeight(c.height), c.want) << c.height;
  EXPECT_EQ(GetSliderPreviewMinimumHeight(0.0f), 125);
  EXPECT_EQ(GetSliderPreviewMinimumHeight(3.5f), 125);
}

// Only the sign of the delta counts, so 0.01 and 1 both add 14. The result is clamped afterwards:
// 410 + 14 = 424 gives 420. The INT_MAX and INT_MIN rows would overflow an int if the step were
// added without care.
TEST(PreviewHeight, WheelStepsByFourteenWithinTheRange) {
  const struct { int height; float delta; int want; } kCases[] = {
      {200, 1.0f, 214},   {200, 0.01f, 214},  {200, -1.0f, 186}, {200, -120.0f, 186},
      {420, 1.0f, 420},   {410, 1.0f, 420},   {130, -1.0f, 125}, {125, -1.0f, 125},
      {200, kNaN, 186},   // NaN counts as a step down
      {500, 0.0f, 500},   {50, 0.0f, 50},     {50, -0.0f, 50},   // no step: not even clamped
      {50, 1.0f, 125},    {900, -1.0f, 420},  {INT_MAX, 1.0f, 420}, {INT_MIN, -1.0f, 125},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(AdjustPreviewHeight(c.height, c.delta, 0.0f), c.want) << c.height << " " << c.delta;
    EXPECT_EQ(AdjustPreviewHeight(c.height, c.delta, 99.0f), c.want) << "the third argument is not read";
  }
}

// The width is first rounded to a whole number, halves up, and an odd result then goes up by one:
// 150.5 becomes 151 and then 152, while 150.4 becomes 150. Small widths and NaN give 140.
TEST(PreviewPanelWidth, IsRoundedAtLeast140AndEven) {
  const struct { float width, want; } kCases[] = {
      {150.4f, 150.0f}, {150.6f, 152.0f}, {150.5f, 152.0f}, {151.49f, 152.0f}, {152.0f, 152.0f},
      {10.0f, 140.0f},  {-300.0f, 140.0f}, {139.6f, 140.0f}, {140.5f, 142.0f}, {kNaN, 140.0f},
      {1001.0f, 1002.0f},
  };
  for (const auto& c : kCases) EXPECT_EQ(SnapPreviewPanelWidth(c.width), c.want) << c.width;
}

// At height 185 the scale is 1, and the picture takes what the other parts leave: 185 - 22
// (callout) - 22 (time) - 2 * 6 (margins) = 129.
TEST(SliderPreviewGeometry, AtTheDesignHeightAndSixteenByNine) {
  const PreviewGeometry g = ComputeSliderPreviewGeometry(185, 16.0f / 9.0f);
  EXPECT_FLOAT_EQ(g.scale, 1.0f);
  EXPECT_FLOAT_EQ(g.margin, 6.0f);
  EXPECT_FLOAT_EQ(g.timeHeight, 22.0f);
  EXPECT_FLOAT_EQ(g.calloutHeight, 22.0f);
  EXPECT_FLOAT_EQ(g.pictureHeight, 129.0f);
  EXPECT_FLOAT_EQ(g.panelWidth, 242.0f);  // 229.33 + 12 = 241.33 -> 241 -> even 242
  EXPECT_FLOAT_EQ(g.fontSize, 18.0f);
}

// The scale s is height / 185. Margins are 6s, the time label 22s and the callout the larger of 22
// and 18s. The font is the smaller of 18s and the time label less 4: at height 370 that is 36, not
// 40.
TEST(SliderPreviewGeometry, FollowsHeightAndAspect) {
  const struct {
    int height;
    float aspect;
    float scale, margin, time, callout, picture, width, font;
  } kCases[] = {
      // At the smallest height the callout keeps its 22 and the font is 22s - 4.
      {125, 16.0f / 9.0f, 125.0f / 185, 750.0f / 185, 2750.0f / 185, 22.0f,
       125.0f - 22.0f - 2750.0f / 185 - 1500.0f / 185, 150.0f, 2750.0f / 185 - 4.0f},  // 150.38 -> 150
      // From 18s > 22 the callout grows with the scale.
      {370, 16.0f / 9.0f, 2.0f, 12.0f, 44.0f, 36.0f, 266.0f, 498.0f, 36.0f},
      {185, 4.0f / 3.0f, 1.0f, 6.0f, 22.0f, 22.0f, 129.0f, 184.0f, 18.0f},  // 172 + 12
      {185, 2.39f, 1.0f, 6.0f, 22.0f, 22.0f, 129.0f, 320.0f, 18.0f},        // 308.31 + 12 -> 320
  };
  for (const auto& c : kCases) {
    const PreviewGeometry g = ComputeSliderPreviewGeometry(c.height, c.aspect);
    EXPECT_FLOAT_EQ(g.scale, c.scale) << c.height;
    EXPECT_FLOAT_EQ(g.margin, c.margin) << c.height;
    EXPECT_FLOAT_EQ(g.timeHeight, c.time) << c.height;
    EXPECT_FLOAT_EQ(g.calloutHeight, c.callout) << c.height;
    // The picture height comes from several subtractions, whose rounding can exceed the few units
    // in the last place that EXPECT_FLOAT_EQ allows.
    EXPECT_NEAR(g.pictureHeight, c.picture, 1e-4) << c.height;
    EXPECT_FLOAT_EQ(g.panelWidth, c.width) << c.height << " " << c.aspect;
    EXPECT_NEAR(g.fontSize, c.font, 1e-4) << c.height;
  }
}

// NaN fails every ordered comparison, so a test for a positive aspect sends it to the same default
// as zero and negative values.
TEST(SliderPreviewGeometry, ANonPositiveOrMissingAspectMeansSixteenByNine) {
  const float reference = ComputeSliderPreviewGeometry(240, 16.0f / 9.0f).panelWidth;
  for (const float aspect : {0.0f, -1.0f, -16.0f / 9.0f, kNaN}) {
    EXPECT_EQ(ComputeSliderPreviewGeometry(240, aspect).panelWidth, reference) << aspect;
  }
}

TEST(SliderPreviewGeometry, EveryChoosableHeightStacksExactlyAndGivesAnEvenWidthOfAtLeast140) {
  // The bounds come from the functions themselves, so the loop follows a change of the range.
  for (int height = GetSliderPreviewMinimumHeight(0.0f); height <= ClampPreviewHeight(INT_MAX); ++height) {
    for (const float aspect : {0.5f, 1.0f, 4.0f / 3.0f, 16.0f / 9.0f, 2.39f}) {
      const PreviewGeometry g = ComputeSliderPreviewGeometry(height, aspect);
      // Top to bottom: margin, picture, margin, time label, callout.
      EXPECT_NEAR(g.margin + g.pictureHeight + g.margin + g.timeHeight + g.calloutHeight,
                  static_cast<float>(height), 1e-3)
          << height;
      EXPECT_GE(g.panelWidth, 140.0f);
      EXPECT_EQ(std::fmod(g.panelWidth, 2.0f), 0.0f) << height << " " << aspect;
      // As wide as the picture at the video's aspect plus the side margins, within rounding
      // (or the 140 floor).
      const float natural = g.pictureHeight * aspect + 2.0f * g.margin;
      // Below this the 140 floor can decide the width. Above it, rounding moves the width by at
      // most 0.5 and making it even adds at most 1, hence the tolerance of 1.5.
      if (natural > 141.0f) {
        EXPECT_NEAR(g.panelWidth, natural, 1.5f) << height << " " << aspect;
      }
      EXPECT_GE(g.fontSize, 8.0f);
      EXPECT_LE(g.fontSize, g.timeHeight);
    }
  }
}

// The callout alone needs 22 of the 20 units, so the picture would come out negative and is held
// at 1. The width then falls to its floor of 140 and the font to 8.
TEST(SliderPreviewGeometry, AHeightTooSmallForTheFramingKeepsAOneUnitPicture) {
  const PreviewGeometry g = ComputeSliderPreviewGeometry(20, 16.0f / 9.0f);
  EXPECT_FLOAT_EQ(g.pictureHeight, 1.0f);
  EXPECT_FLOAT_EQ(g.panelWidth, 140.0f);
  EXPECT_FLOAT_EQ(g.fontSize, 8.0f);
}

// The width is the text plus 34, rounded up: 40.2 + 34 = 74.2 gives 75. NaN gives the floor of 72.
TEST(TimeOnlyPreviewGeometry, FitsTheTextWithAFloorOf72) {
  const struct { float text, want; } kCases[] = {
      {20.0f, 72.0f}, {0.0f, 72.0f}, {38.0f, 72.0f}, {38.01f, 73.0f}, {40.2f, 75.0f}, {100.0f, 134.0f},
      {kNaN, 72.0f},
  };
  for (const auto& c : kCases) {
    const PreviewGeometry g = ComputeTimeOnlyPreviewGeometry(c.text);
    EXPECT_FLOAT_EQ(g.panelWidth, c.want) << c.text;  // odd widths stay odd here
    EXPECT_FLOAT_EQ(g.scale, 1.0f);
    EXPECT_FLOAT_EQ(g.margin, 0.0f);
    EXPECT_FLOAT_EQ(g.timeHeight, 26.0f);
    EXPECT_FLOAT_EQ(g.calloutHeight, 18.0f);
    EXPECT_FLOAT_EQ(g.pictureHeight, 0.0f);
    EXPECT_FLOAT_EQ(g.fontSize, 18.0f);
  }
}

// The left edge is the anchor less half the width, held between 8 and the available width less the
// panel and 8. The arrow offset is the anchor less that edge and 11.5, but at least 0: for anchor
// 20 it is 20 - 8 - 11.5 = 0.5.
TEST(SliderPreviewPlacement, CentresOnThePointerAndKeepsEightFromTheEdges) {
  const struct {
    float anchorX, width, available;
    float x, arrow;
  } kCases[] = {
      {400.0f, 242.0f, 800.0f, 279.0f, 109.5f},  // centred: the arrow is half the width less 11.5
      {20.0f, 242.0f, 800.0f, 8.0f, 0.5f},       // pushed right by the left edge
      {5.0f, 242.0f, 800.0f, 8.0f, 0.0f},        // the arrow never leaves the hint to the left
      {790.0f, 242.0f, 800.0f, 550.0f, 228.5f},  // pushed left by the right edge: 800 - 242 - 8
      {100.0f, 300.0f, 200.0f, 8.0f, 80.5f},     // wider than the space: the left edge wins
      {100.0f, 200.0f, 216.0f, 8.0f, 80.5f},     // exactly fits between the gaps
  };
  for (const auto& c : kCases) {
    const PreviewPlacement p = PlanSliderPreviewPlacement(c.anchorX, 600.0f, c.width, 185.0f, c.available);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.anchorX << " " << c.width << " " << c.available;
    // The anchor is at 600 and the height is 185, which puts the top at 415.
    EXPECT_FLOAT_EQ(p.y, 415.0f) << "the bottom edge sits on the anchor";
    EXPECT_FLOAT_EQ(p.arrowOffset, c.arrow) << c.anchorX;
  }
}

TEST(SliderPreviewPlacement, AHintThatFitsNeverCrossesTheEdgeGaps) {
  // The anchors run past both ends of the 800 wide space, so both edge limits come into play.
  for (float anchor = -50.0f; anchor <= 850.0f; anchor += 7.5f) {
    const PreviewPlacement p = PlanSliderPreviewPlacement(anchor, 100.0f, 242.0f, 50.0f, 800.0f);
    EXPECT_GE(p.x, 8.0f) << anchor;
    EXPECT_LE(p.x + 242.0f, 800.0f - 8.0f) << anchor;
    EXPECT_GE(p.arrowOffset, 0.0f) << anchor;
    // Further left the arrow offset is held at 0 and cannot reach the anchor. From here on the
    // point 11.5 into the arrow lies exactly on it.
    if (anchor >= p.x + 11.5f) {
      EXPECT_FLOAT_EQ(p.x + p.arrowOffset + 11.5f, anchor) << anchor;
    }
  }
}

}  // namespace
}  // namespace player::core::preview_presentation
