// The form runtime's text operations answered by the renderer: the edge cases of each, the
// mapping of a text style to layout options, and agreement between measuring and painting.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "render/shared_fmx_renderer_impl.h"
#include "tests/render/renderer_fixture.h"

namespace {

using ui::fmx::TextPosition;
using ui::fmx::TextStyle;

// The defaults ask for one unwrapped line; a maximum width of 0 means no bound, as the test of
// sizes and widths relies on.
TextStyle Style(float size = 16, float maxWidth = 0, bool wrap = false) {
  TextStyle style;
  style.family = L"Segoe UI";
  style.size = size;
  style.max_width = maxWidth;
  style.wrap = wrap;
  return style;
}

const std::wstring kHebrew = L"\u05E9\u05DC\u05D5\u05DD";

class RendererTextServices : public testing::Test {
 protected:
  test::RendererHarness harness_;
  // Bound to the renderer inside harness_, so it has to be declared after it: members are
  // initialised in the order of declaration. Each test gets a new fixture and with it a new
  // renderer.
  tl::skia::SharedFmxRenderer& services_ = harness_.renderer();
};

TEST_F(RendererTextServices, EmptyTextIsAnsweredWithoutLayingAnythingOut) {
  // A layout request would show in the cache's counts as a hit or a miss. Equal counts before and
  // after therefore mean that these answers were given without one.
  const auto before = services_.textLayoutCacheStats();
  const TextStyle style = Style();
  EXPECT_EQ(services_.measure_text(style, L"").width, 0);
  EXPECT_EQ(services_.measure_text(style, L"").height, 0);
  EXPECT_EQ(services_.measure_text_width(style, L"", 3), 0);
  // A prefix of no characters is empty text too, even though the text itself is not.
  EXPECT_EQ(services_.measure_text_width(style, L"abc", 0), 0);
  EXPECT_EQ(services_.text_caret_x(style, L"", {2, false}), 0);
  const TextPosition at = services_.text_position_at_x(style, L"", 40);
  EXPECT_EQ(at.index, 0u);
  EXPECT_TRUE(at.trailing);
  EXPECT_EQ(services_.text_previous_boundary(style, L"", 4), 0u);
  EXPECT_EQ(services_.text_previous_boundary(style, L"abc", 0), 0u);
  EXPECT_EQ(services_.text_next_boundary(style, L"", 0), 0u);
  EXPECT_EQ(services_.text_next_boundary(style, L"abc", 3), 3u);
  // An index past the end is taken as the end: 9 becomes 3, which has no boundary after it.
  EXPECT_EQ(services_.text_next_boundary(style, L"abc", 9), 3u);
  EXPECT_EQ(services_.text_visual_move(style, L"", {0, true}, true).index, 0u);
  EXPECT_EQ(services_.text_selection_move(style, L"", {0, true}, false).index, 0u);
  EXPECT_FALSE(services_.text_is_rtl(style, L""));
  const auto after = services_.textLayoutCacheStats();
  EXPECT_EQ(after.hits, before.hits);
  EXPECT_EQ(after.misses, before.misses);
}

TEST_F(RendererTextServices, PrefixWidthsGrowWithTheCountAndStopAtTheText) {
  const TextStyle style = Style();
  const float whole = services_.measure_text(style, L"Tolvane").width;
  EXPECT_GT(whole, 0);
  EXPECT_FLOAT_EQ(services_.measure_text_width(style, L"Tolvane", 7), whole);
  // A count above the length is cut to the 7 letters, so the two widths agree.
  EXPECT_FLOAT_EQ(services_.measure_text_width(style, L"Tolvane", 100), whole);
  float previous = 0;
  for (size_t count = 1; count <= 7; ++count) {
    const float width = services_.measure_text_width(style, L"Tolvane", count);
    EXPECT_GT(width, previous) << count;
    previous = width;
  }
  // For wrapped text the prefix is laid out with the wrap width too: its widest line.
  const TextStyle narrow = Style(16, 60, true);
  // The count 19 takes in the whole text, four words of four letters and three spaces. The bound
  // is the wrap width of 60 plus one pixel of slack.
  EXPECT_LE(services_.measure_text_width(narrow, L"aaaa bbbb cccc dddd", 19), 61);
}

TEST_F(RendererTextServices, SizesAndWidthsOutsideTheirRangeAreRaisedToTheirFloor) {
  const float atOne = services_.measure_text(Style(1), L"abc").width;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A size of 0.5 and NaN both end up as size 1. For the wrap width the floor is 0, no bound, so
  // -5 and NaN measure like 0.
  EXPECT_FLOAT_EQ(services_.measure_text(Style(0.5f), L"abc").width, atOne);
  EXPECT_FLOAT_EQ(services_.measure_text(Style(nan), L"abc").width, atOne);
  const float unbounded = services_.measure_text(Style(16, 0, true), L"aaaa bbbb cccc").width;
  EXPECT_FLOAT_EQ(services_.measure_text(Style(16, -5, true), L"aaaa bbbb cccc").width, unbounded);
  EXPECT_FLOAT_EQ(services_.measure_text(Style(16, nan, true), L"aaaa bbbb cccc").width, unbounded);
  const float inf = std::numeric_limits<float>::infinity();
  // Infinity lies above the floor and is not raised; it is refused as an invalid argument, as a
  // size and as a width.
  EXPECT_THROW(services_.measure_text(Style(inf), L"abc"), std::invalid_argument);
  EXPECT_THROW(services_.measure_text(Style(16, inf), L"abc"), std::invalid_argument);
}

TEST_F(RendererTextServices, HitTestsCaretsAndMovesFollowTheLayout) {
  const TextStyle style = Style();
  // A point far to either side lands on the nearest end of the text: {3, false} on the right and
  // {0, true} on the left.
  const TextPosition right = services_.text_position_at_x(style, L"abc", 10000);
  EXPECT_EQ(right.index, 3u);
  EXPECT_FALSE(right.trailing);
  const TextPosition left = services_.text_position_at_x(style, L"abc", -10000);
  EXPECT_EQ(left.index, 0u);
  EXPECT_TRUE(left.trailing);
  const float end = services_.text_caret_x(style, L"abc", {3, false});
  // Index 50 is past the text, so its caret stands where that of index 3 does, whatever the
  // trailing flag.
  EXPECT_FLOAT_EQ(services_.text_caret_x(style, L"abc", {50, true}), end);
  EXPECT_GT(end, services_.text_caret_x(style, L"abc", {1, true}));

  // Graphemes: "e" with a combining acute is one step.
  const std::wstring accented = L"e\u0301x";
  // The text is three characters, "e", the accent and "x", with boundaries at 0, 2 and 3. Index 1
  // would part the accent from its letter, so no step stops there; 99 is first cut to 3 and then
  // steps back to 2.
  EXPECT_EQ(services_.text_next_boundary(style, accented, 0), 2u);
  EXPECT_EQ(services_.text_previous_boundary(style, accented, 2), 0u);
  EXPECT_EQ(services_.text_previous_boundary(style, accented, 99), 2u);
  EXPECT_EQ(services_.text_selection_move(style, accented, {0, true}, true).index, 2u);
  EXPECT_EQ(services_.text_visual_move(style, accented, {3, false}, false).index, 2u);

  // The word alone runs right to left, but after "abc " the first letter with a direction is a
  // Latin one, and the line runs left to right.
  EXPECT_TRUE(services_.text_is_rtl(style, kHebrew));
  EXPECT_FALSE(services_.text_is_rtl(style, L"abc " + kHebrew));
  // Inside a right-to-left word of a left-to-right line the screen's right is the word's start,
  // while a selection moves on through the text.
  const std::wstring mixed = L"ab " + kHebrew;
  // "ab " takes indices 0 to 2 and the Hebrew letters 3 to 6. From 5, a step to the right on
  // screen goes back to 4, while the selection goes on to 6.
  EXPECT_EQ(services_.text_visual_move(style, mixed, {5, true}, true).index, 4u);
  EXPECT_EQ(services_.text_selection_move(style, mixed, {5, true}, true).index, 6u);
}

TEST_F(RendererTextServices, InvalidTextAndFamiliesFailWithTheirTexts) {
  TextStyle style = Style();
  EXPECT_THROW(services_.measure_text(style, std::wstring(1, wchar_t(0xD800))),
               std::invalid_argument);
  // One past the last Unicode code point. A bad family raises a runtime_error, unlike bad text:
  // invalid_argument is not derived from it and would escape the catch below.
  style.family = std::wstring(1, wchar_t(0x110000));
  try {
    services_.measure_text(style, L"abc");
    FAIL() << "an invalid family must be refused";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "FMX text contains an invalid Unicode code point");
  }
}

TEST_F(RendererTextServices, MeasuredWidthsMatchWhatTheRendererPaints) {
  // A label of measured width: its ink lies within it, and a caret position measured at x
  // lands under the glyph the renderer drew there.
  const std::wstring text = L"Playlist 42";
  const TextStyle style = Style(20);
  const auto size = services_.measure_text(style, text);
  auto label = test::MakeNode(ui::fmx::detail::NodeKind::Label, "L", 10, 10, 300, 60);
  label->text = text;
  // Has to equal the size in the measured style, or the comparison of widths means nothing.
  label->font_size = 20;
  // Leading alignment puts the text at the top of the label, so its ink can be bounded by 10 plus
  // the measured height.
  label->vert_align = ui::fmx::detail::kTextAlignLeading;
  label->font_color = 0xFFFFFFFF;
  auto scene = test::SceneOf(std::move(label));
  harness_.draw(*scene);
  int inkRight = -1, inkBottom = -1;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 320; ++x) {
      // White on black makes red a measure of ink; values up to 40 are taken as faint edges of
      // glyphs. If nothing is drawn, both maxima stay at -1 and the lower bounds fail.
      if (test::Channel(harness_.frame().pixel(x, y), 16) > 40) {
        inkRight = std::max(inkRight, x);
        inkBottom = std::max(inkBottom, y);
      }
    }
  }
  // The bounds work from both sides. For a measured width of 100 the last inked column must be
  // above 90 and at most 111, which catches missing or shrunken text as well as text that runs
  // over.
  EXPECT_GT(inkRight, 10 + size.width * 0.8);
  EXPECT_LE(inkRight, 10 + size.width + 1);
  EXPECT_LE(inkBottom, 10 + size.height + 1);
  EXPECT_GT(inkBottom, 10 + size.height * 0.5);
}

}  // namespace
