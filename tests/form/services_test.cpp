// The default bodies of the host services' caret operations.
#include "form/services.h"

#include <gtest/gtest.h>

#include "tests/form/fake_form_services.h"

namespace {

// Size 20 makes each character 10 px wide, the unit behind the pixel values in the tests below.
ui::fmx::TextStyle TenPixelStyle() {
  ui::fmx::TextStyle style;
  style.size = 20;  // the fake's advance is size / 2
  return style;
}

// With 10 px characters the midpoints lie at 5 and 15. x = 4 stays at index 0, while 5 gives 1 and
// 15 gives 2, so a point exactly on a midpoint already counts for the next position. Points
// outside the text clamp to 0 or to its length.
TEST(ServicesDefaults, PositionAtXNeedsTheMidpointExceeded) {
  test::FakeFormServices services;
  const auto style = TenPixelStyle();
  struct Case {
    std::wstring text;
    float x;
    size_t index;
  } cases[] = {{L"", 3, 0}, {L"ab", 4, 0}, {L"ab", 5, 1}, {L"ab", 15, 2},
               {L"ab", 100, 2}, {L"ab", -50, 0}};
  for (const Case& c : cases) {
    const ui::fmx::TextPosition p = services.text_position_at_x(style, c.text, c.x);
    EXPECT_EQ(p.index, c.index) << "x = " << c.x;
    EXPECT_TRUE(p.trailing);
  }
}

// An index past the end is first brought back to the length: from 9 in "abc" the previous boundary
// is 3 - 1 = 2 and the next one is 3.
TEST(ServicesDefaults, BoundariesStayInsideTheText) {
  test::FakeFormServices services;
  const auto style = TenPixelStyle();
  EXPECT_EQ(services.text_previous_boundary(style, L"abc", 0), 0u);
  EXPECT_EQ(services.text_previous_boundary(style, L"abc", 2), 1u);
  EXPECT_EQ(services.text_previous_boundary(style, L"abc", 9), 2u);
  EXPECT_EQ(services.text_next_boundary(style, L"abc", 3), 3u);
  EXPECT_EQ(services.text_next_boundary(style, L"abc", 1), 2u);
  EXPECT_EQ(services.text_next_boundary(style, L"abc", 9), 3u);
}

TEST(ServicesDefaults, CaretXPastTheEndMeasuresTheWholeText) {
  test::FakeFormServices services;
  const auto style = TenPixelStyle();
  EXPECT_EQ(services.text_caret_x(style, L"abc", {9, false}), 30);
  EXPECT_EQ(services.text_caret_x(style, L"abc", {1, false}), 10);
}

// Index 0 is the floor for a backward move, so it stays at 0 instead of wrapping around the
// unsigned index.
TEST(ServicesDefaults, MovesStepOneCharacterLeftToRight) {
  test::FakeFormServices services;
  const auto style = TenPixelStyle();
  const auto forward = services.text_visual_move(style, L"abc", {1, false}, true);
  EXPECT_EQ(forward.index, 2u);
  EXPECT_TRUE(forward.trailing);
  EXPECT_EQ(services.text_selection_move(style, L"abc", {0, true}, false).index, 0u);
  EXPECT_FALSE(services.text_is_rtl(style, L"abc"));
}

}  // namespace
