/*
 * Checks display scales, default startup size and form centring with plain numbers, so no window
 * is opened. The size test feeds the window scale from the first helper into the second.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

#include "host/display_scale.h"
#include "host/form_window_position.h"
#include "host/startup_window_size.h"

namespace tl {
namespace {

TEST(DisplayScale, BothScalesMustBeFiniteAndPositive) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN needs its own row because a bare "<= 0" test is false for it.
  const struct {
    float density, display;
  } refused[] = {{1, 0}, {1, -1}, {nan, 1}, {0, 1}, {1, inf}};
  for (const auto& c : refused) {
    try {
      DisplayScale::FromSdl(c.density, c.display);
      // Reached only when nothing was thrown, so an accepted bad pair fails here.
      ADD_FAILURE() << c.density << " " << c.display;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "SDL: niepoprawna skala interfejsu");
    }
  }
  // The window scale is display over density, 2 / 2 = 1, while the pixel scale stays 2.
  const DisplayScale retina = DisplayScale::FromSdl(2, 2);
  EXPECT_FLOAT_EQ(retina.windowScale, 1);
  EXPECT_FLOAT_EQ(retina.pixelScale, 2);
  const DisplayScale magnified = DisplayScale::FromSdl(1, 1.25f);
  EXPECT_FLOAT_EQ(magnified.windowScale, 1.25f);
  EXPECT_FLOAT_EQ(magnified.pixelScale, 1.25f);
}

TEST(StartupWindowSize, DefaultFollowsTheWindowScale) {
  EXPECT_EQ(StartupDefaultSize(DisplayScale::FromSdl(1.5f, 1.5f).windowScale),
            (player_core::PresentationSize{704, 396}));
  // 704 * 1.25 = 880 and 396 * 1.25 = 495.
  EXPECT_EQ(StartupDefaultSize(DisplayScale::FromSdl(1, 1.25f).windowScale),
            (player_core::PresentationSize{880, 495}));
}

TEST(FormWindowPosition, CentredOnTheReferenceWithHalvesTruncated) {
  const struct {
    // Holds left, top, right and bottom edges: 100 + (900 - 100 - 400) / 2 = 300.
    player_core::WindowRect reference;
    player_core::PresentationSize size;
    WindowOrigin want;
  } cases[] = {
      {{100, 50, 900, 650}, {400, 300}, {300, 200}},   // an owner larger than the form
      {{0, 0, 1280, 770}, {1281, 100}, {0, 335}},      // one pixel wider: -1 / 2 is 0
      {{10, 10, 110, 110}, {203, 100}, {-41, 10}},     // much wider: the form's left is outside
  };
  // The streamed width identifies the failing row; in the last, -103 / 2 truncates to -51, giving
  // -41, where flooring would give -42.
  for (const auto& c : cases) EXPECT_EQ(CenteredOrigin(c.reference, c.size), c.want) << c.size.width;
}

}  // namespace
}  // namespace tl
