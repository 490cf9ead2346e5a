/*
 * Checks the questions a text editor asks of a layout: where a caret stands, what a point hits,
 * what a selection covers, and where a move or a word ends. Most tests compare a query with the
 * layout's internal caret stops, graphemes and lines, or with another query, so few font-dependent
 * pixel values are written down. A table of sample scripts drives the general tests; the edge
 * cases, alignment and wrapped lines have texts of their own. A position is an index plus a flag,
 * and the flag matters where one index has two places on screen.
 */
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "render/text_layout_impl.h"
#include "tests/render/text_engine_fixture.h"

namespace {

using tl::skia::Rect;
using tl::skia::TextLayout;
using tl::skia::TextLayoutOptions;
using tl::skia::TextPosition;

struct Script {
  const char* name;
  std::wstring text;
  // True when the whole text runs one way. Then a place on screen stands for one index and a
  // selection is a single rectangle; in mixed text neither has to hold.
  bool singleDirection;
};

// The combining sample also puts an accent on a space. The emoji sample joins several code points
// into one grapheme by skin tone, flag pair and zero-width joiner, so indices inside a cluster are
// covered too.
const Script kScripts[] = {
    {"Polish", L"Zażółć gęślą jaźń", true},
    {"Arabic", L"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", true},
    {"Hebrew", L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true},
    {"mixed, left-to-right first",
     L"Tytuł: \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD (2024) koniec", false},
    {"mixed, right-to-left first", L"\u05E9\u05DC\u05D5\u05DD abc \u05E2\u05D5\u05DC\u05DD", false},
    {"Thai", L"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A", true},
    {"combining", L"e\u0301a\u0308o\u0323\u0302 \u0301x", true},
    {"emoji", L"a\U0001F600\U0001F44D\U0001F3FD\U0001F1F5\U0001F1F1"
              L"\U0001F468\u200D\U0001F469\u200D\U0001F467b",
     true},
};

class TextLayoutQueriesTest : public ::testing::Test {
 protected:
  std::shared_ptr<const TextLayout> layout(const std::wstring& text, TextLayoutOptions options = {}) {
    return engine_->layout(text, options);
  }
  std::unique_ptr<tl::skia::TextLayoutEngine> engine_ = test::MakeTextEngine();
};

// Sorted, merged x intervals.
std::vector<std::pair<float, float>> merged(std::vector<std::pair<float, float>> intervals) {
  // Once sorted by left edge, an interval can only touch the last one written, so a single pass is
  // enough.
  std::sort(intervals.begin(), intervals.end());
  std::vector<std::pair<float, float>> out;
  for (auto interval : intervals) {
    // Zero-width graphemes cover nothing and would otherwise count as extra pieces.
    if (interval.second - interval.first < 0.01f) continue;
    // The small tolerance absorbs rounding between neighbours: (0, 5), (5.01, 8), (9, 10) becomes
    // (0, 8), (9, 10).
    if (!out.empty() && interval.first <= out.back().second + 0.02f) {
      // The larger end is kept because an interval may lie inside the one before it.
      out.back().second = std::max(out.back().second, interval.second);
    } else {
      out.push_back(interval);
    }
  }
  return out;
}

// Where a grapheme is drawn, from its two carets alone.
std::pair<float, float> graphemeSpan(const TextLayout& layout, size_t start, size_t end) {
  // The flag ties a caret to the grapheme after the index (true) or before it (false), so both
  // carets belong to this grapheme even where its neighbours run the other way. Right-to-left text
  // has its leading edge on the right, hence the min and max below.
  const float leading = layout.caretX(TextPosition{start, true}, 0);
  const float trailing = layout.caretX(TextPosition{end, false}, 0);
  return {std::min(leading, trailing), std::max(leading, trailing)};
}

TEST_F(TextLayoutQueriesTest, CaretStopsSitOnlyAtGraphemeBoundaries) {
  for (const Script& script : kScripts) {
    const auto laid = layout(script.text);
    const auto& impl = laid->internals();
    std::vector<size_t> withStops;
    for (const auto& stop : impl.caretStops) {
      EXPECT_TRUE(std::binary_search(impl.graphemes.begin(), impl.graphemes.end(), stop.index))
          << script.name << " stop at " << stop.index;
      // One index can have two stops, for instance where opposite directions meet, so duplicates
      // are removed before comparing. Equality with the grapheme list then shows that no boundary
      // lacks a stop.
      withStops.push_back(stop.index);
    }
    std::sort(withStops.begin(), withStops.end());
    withStops.erase(std::unique(withStops.begin(), withStops.end()), withStops.end());
    EXPECT_EQ(withStops, impl.graphemes) << script.name;
    // Moving through the text by graphemes never lands inside one.
    for (size_t i = 0; i <= script.text.size(); ++i) {
      const size_t next = laid->nextGraphemeBoundary(i);
      const size_t previous = laid->previousGraphemeBoundary(i);
      EXPECT_TRUE(std::binary_search(impl.graphemes.begin(), impl.graphemes.end(), next));
      EXPECT_TRUE(std::binary_search(impl.graphemes.begin(), impl.graphemes.end(), previous));
      EXPECT_LE(previous, std::min(i, script.text.size()));
    }
  }
}

TEST_F(TextLayoutQueriesTest, FromCaretToPointAndBackGivesTheSameCaret) {
  for (const Script& script : kScripts) {
    const auto laid = layout(script.text);
    for (const auto& stop : laid->internals().caretStops) {
      const TextPosition at{stop.index, stop.downstream};
      EXPECT_FLOAT_EQ(laid->caretX(at, stop.top), stop.x) << script.name << " " << stop.index;
      // One unit below the top puts the point inside the line rather than on its edge.
      const TextPosition hit = laid->hitTestPosition(stop.x, stop.top + 1);
      // In mixed text two indices can share an x, so the hit may name a different one. Only the
      // place on screen has to agree there; the index is compared just for single-direction
      // samples.
      EXPECT_NEAR(laid->caretX(hit, stop.top), stop.x, 0.01) << script.name << " " << stop.index;
      if (script.singleDirection) {
        EXPECT_EQ(hit.index, stop.index) << script.name;
      }
    }
  }
}

TEST_F(TextLayoutQueriesTest, SelectionRectanglesCoverExactlyTheSelectedGraphemes) {
  for (const Script& script : kScripts) {
    const auto laid = layout(script.text);
    const auto& bounds = laid->internals().graphemes;
    // The samples are laid out without a maximum width, so the first line is the only one needed.
    const float top = laid->internals().lines[0].top;
    const float bottom = laid->internals().lines[0].bottom;
    // Tries every range of whole graphemes: a text with 5 boundaries gives 10 ranges.
    for (size_t first = 0; first + 1 < bounds.size(); ++first) {
      for (size_t last = first + 1; last < bounds.size(); ++last) {
        std::vector<std::pair<float, float>> expected;
        for (size_t g = first; g < last; ++g) {
          expected.push_back(graphemeSpan(*laid, bounds[g], bounds[g + 1]));
        }
        const std::vector<Rect> rects = laid->selectionRects(bounds[first], bounds[last]);
        std::vector<std::pair<float, float>> got;
        for (const Rect& rect : rects) {
          got.emplace_back(rect.left, rect.right);
          EXPECT_FLOAT_EQ(rect.top, top);
          EXPECT_FLOAT_EQ(rect.bottom, bottom);
        }
        // Both sides are merged because they may cut the same area differently: the expectation
        // has one piece per grapheme, the query returns larger ones.
        const auto want = merged(expected);
        const auto have = merged(got);
        ASSERT_EQ(have.size(), want.size()) << script.name << " [" << first << "," << last << ")";
        for (size_t i = 0; i < want.size(); ++i) {
          EXPECT_NEAR(have[i].first, want[i].first, 0.02) << script.name;
          EXPECT_NEAR(have[i].second, want[i].second, 0.02) << script.name;
        }
        // Counts the rectangles as returned, before merging, so a needlessly split selection fails
        // here.
        if (script.singleDirection) {
          EXPECT_EQ(rects.size(), 1u) << script.name;
        }
      }
    }
  }
}

TEST_F(TextLayoutQueriesTest, VisualMovesWalkTheScreenAndLogicalMovesTheText) {
  for (const Script& script : kScripts) {
    const auto laid = layout(script.text);
    const auto& impl = laid->internals();
    std::vector<float> distinct;
    for (const auto& stop : impl.caretStops) distinct.push_back(stop.x);
    std::sort(distinct.begin(), distinct.end());
    // Stops closer than 0.01 count as one place on screen, because a visual move has to change
    // what the user sees.
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [](float a, float b) { return b - a <= 0.01f; }),
                   distinct.end());

    // The stops are ordered by x, so the first is the left edge.
    const auto& leftmost = impl.caretStops.front();
    TextPosition position{leftmost.index, leftmost.downstream};
    std::vector<float> visited{laid->caretX(position, 0)};
    // A move that returns its own position marks the end of the line. The step limit keeps a
    // faulty move from looping forever.
    for (size_t step = 0; step < 2 * impl.caretStops.size(); ++step) {
      const TextPosition next = laid->visualMovePosition(position, true);
      if (next == position) break;
      const float x = laid->caretX(next, 0);
      EXPECT_GT(x, visited.back() + 0.01f) << script.name;
      visited.push_back(x);
      position = next;
    }
    // Each step went strictly right, so equal counts mean that no visible place was skipped.
    EXPECT_EQ(visited.size(), distinct.size()) << script.name;
    // And back again to the left edge.
    for (size_t step = 0; step < 2 * impl.caretStops.size(); ++step) {
      const TextPosition next = laid->visualMovePosition(position, false);
      if (next == position) break;
      EXPECT_LT(laid->caretX(next, 0), laid->caretX(position, 0)) << script.name;
      position = next;
    }
    EXPECT_NEAR(laid->caretX(position, 0), distinct.front(), 0.01) << script.name;

    // Forward logical moves visit every boundary in text order.
    const bool forwardIsRight = !laid->rightToLeft();
    TextPosition logical{0, true};
    std::vector<size_t> seen{0};
    // With n boundaries, n - 1 moves reach the end and the extra one must stay there. The repeated
    // index is then removed.
    for (size_t step = 0; step < impl.graphemes.size(); ++step) {
      logical = laid->logicalMovePosition(logical, forwardIsRight);
      seen.push_back(logical.index);
    }
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, impl.graphemes) << script.name;
  }
}

TEST_F(TextLayoutQueriesTest, CaretsAtTheEndsAndInsideClusters) {
  const auto abc = layout(L"abc");
  // At either end of the text there is a grapheme on one side only, so the flag makes no
  // difference. An index past the end, such as 99, is treated as the end.
  EXPECT_FLOAT_EQ(abc->caretX(TextPosition{0, false}, 0), abc->caretX(TextPosition{0, true}, 0));
  EXPECT_FLOAT_EQ(abc->caretX(TextPosition{3, true}, 0), abc->caretX(TextPosition{3, false}, 0));
  EXPECT_FLOAT_EQ(abc->caretX(TextPosition{99, true}, 0), abc->caretX(TextPosition{3, false}, 0));
  EXPECT_FLOAT_EQ(abc->caretX(1, 0), abc->caretX(TextPosition{1, false}, 0));
  const float aWidth = layout(L"a")->metrics().width;
  // The caret after "a" stands where a layout of "a" alone would end.
  EXPECT_NEAR(abc->caretX(TextPosition{1, false}, 0), aWidth, 0.01);

  // In a right-to-left word both carets of index 1 are at the left edge of its first letter.
  const std::wstring hebrew = L"\u05E9\u05DC\u05D5\u05DD";
  const auto rtl = layout(hebrew);
  // Boxes are stored in text order, so box 0 is the first Hebrew letter, which is drawn at the
  // right end of the word.
  const auto& first = rtl->internals().graphemeBoxes[0];
  EXPECT_FLOAT_EQ(rtl->caretX(TextPosition{1, true}, 0), first.left);
  EXPECT_FLOAT_EQ(rtl->caretX(TextPosition{1, false}, 0), first.left);
  EXPECT_FLOAT_EQ(rtl->caretX(TextPosition{0, true}, 0), first.right);

  // Between "e" and its accent: the flag picks the cluster's end or start.
  const auto accent = layout(L"xe\u0301y");
  EXPECT_FLOAT_EQ(accent->caretX(TextPosition{2, true}, 0), accent->caretX(TextPosition{3, true}, 0));
  EXPECT_FLOAT_EQ(accent->caretX(TextPosition{2, false}, 0), accent->caretX(TextPosition{1, false}, 0));
  // With the flag set, index 2 counts as 3, and a step right passes y to reach 4. Without it,
  // index 2 counts as 1, and the next step ends after the cluster, at 3.
  EXPECT_EQ(accent->visualMovePosition(TextPosition{2, true}, true), (TextPosition{4, false}));
  EXPECT_EQ(accent->logicalMovePosition(TextPosition{2, false}, true), (TextPosition{3, false}));
}

TEST_F(TextLayoutQueriesTest, EdgeAnswersOfTheQueries) {
  const auto abc = layout(L"abc");
  EXPECT_TRUE(abc->selectionRects(2, 2).empty());
  // Reversed ends are swapped and ends past the text are cut to its length, so callers may pass an
  // anchor and a caret in either order.
  EXPECT_EQ(abc->selectionRects(5, 1), abc->selectionRects(1, 5));
  EXPECT_EQ(abc->selectionRects(1, 99), abc->selectionRects(1, 3));
  EXPECT_EQ(abc->previousGraphemeBoundary(0), 0u);
  EXPECT_EQ(abc->nextGraphemeBoundary(3), 3u);
  EXPECT_EQ(abc->nextGraphemeBoundary(99), 3u);
  EXPECT_EQ(abc->previousGraphemeBoundary(99), 2u);
  // Points far outside snap to the nearest end of the line. The start comes back with the flag set
  // and the end with it cleared, so each position belongs to a grapheme that exists.
  EXPECT_EQ(abc->hitTestPosition(-1000, 5), (TextPosition{0, true}));
  EXPECT_EQ(abc->hitTestPosition(1000, 5), (TextPosition{3, false}));
  EXPECT_EQ(abc->hitTest(1000, -50), (TextPosition{3, false}));
  EXPECT_EQ(abc->logicalMovePosition(TextPosition{1, true}, true), (TextPosition{2, false}));
  EXPECT_EQ(abc->logicalMovePosition(TextPosition{0, true}, false), (TextPosition{0, true}));
  EXPECT_EQ(abc->logicalMovePosition(TextPosition{3, false}, true), (TextPosition{3, false}));
  EXPECT_EQ(abc->visualMovePosition(TextPosition{3, false}, true), (TextPosition{3, false}));
  EXPECT_EQ(abc->visualMovePosition(TextPosition{0, true}, false), (TextPosition{0, true}));

  const auto rtl = layout(L"\u05E9\u05DC\u05D5\u05DD");
  // Right goes back through Hebrew text, from 1 to 0, and left goes on to 2.
  EXPECT_EQ(rtl->logicalMovePosition(TextPosition{1, true}, true), (TextPosition{0, true}));
  EXPECT_EQ(rtl->logicalMovePosition(TextPosition{1, true}, false), (TextPosition{2, false}));
  EXPECT_EQ(rtl->hitTestPosition(1000, 5), (TextPosition{0, true}));
  EXPECT_EQ(rtl->hitTestPosition(-1000, 5), (TextPosition{4, false}));

  // Empty text has one position, index 0 with the flag set. Other positions and points are brought
  // back to it instead of failing.
  const auto empty = layout(L"");
  EXPECT_TRUE(empty->selectionRects(0, 5).empty());
  EXPECT_EQ(empty->hitTestPosition(10, 10), (TextPosition{0, true}));
  EXPECT_EQ(empty->visualMovePosition(TextPosition{3, false}, true), (TextPosition{0, true}));
  EXPECT_EQ(empty->logicalMovePosition(TextPosition{0, true}, true), (TextPosition{0, true}));
  EXPECT_EQ(empty->wordBoundary(0), (std::pair<size_t, size_t>{0, 0}));
  EXPECT_FLOAT_EQ(empty->caretX(0, 0), 0);
  EXPECT_EQ(empty->previousGraphemeBoundary(4), 0u);
  EXPECT_EQ(empty->nextGraphemeBoundary(4), 0u);
}

TEST_F(TextLayoutQueriesTest, WordBoundariesFollowIcuWords) {
  // The emoji counts as one index here, 20 to 21, so this table relies on a wchar_t wide enough to
  // hold a whole code point.
  const std::wstring text = L"Zażółć  gęślą, jaźń \U0001F600x";
  const auto laid = layout(text);
  struct Case {
    size_t index;
    std::pair<size_t, size_t> word;
  };
  // An index on a boundary belongs to the segment after it: 6 gives the two spaces {6, 8}, not the
  // word before them. At or past the end the result is the empty range {22, 22}.
  const Case cases[] = {
      {0, {0, 6}},    {3, {0, 6}},    {6, {6, 8}},   {7, {6, 8}},   {8, {8, 13}},
      {13, {13, 14}}, {15, {15, 19}}, {19, {19, 20}}, {20, {20, 21}}, {21, {21, 22}},
      {22, {22, 22}}, {99, {22, 22}},
  };
  for (const Case& c : cases) EXPECT_EQ(laid->wordBoundary(c.index), c.word) << c.index;
}

TEST_F(TextLayoutQueriesTest, AlignmentPlacesLinesInBothDirections) {
  const std::wstring ltr = L"abc";
  const std::wstring rtl = L"\u05E9\u05DC\u05D5\u05DD";
  enum Place { Left, Right, Centre };
  struct Case {
    int32_t align;
    Place ltr;
    Place rtl;
  };
  // 0 to 2 ignore the text's direction, 3 and 4 put the line at its starting side, and 5 at the
  // opposite side. An unknown value such as 42 behaves like 0. Value 3 is justification, which
  // does not stretch a lone line, as that is also the last.
  const Case cases[] = {
      {0, Left, Left},   {1, Right, Right}, {2, Centre, Centre}, {3, Left, Right},
      {4, Left, Right},  {5, Right, Left},  {42, Left, Left},
  };
  for (const Case& c : cases) {
    for (const auto& [text, place] : {std::pair{ltr, c.ltr}, std::pair{rtl, c.rtl}}) {
      TextLayoutOptions options;
      options.maxWidth = 200;
      options.align = c.align;
      const auto laid = layout(text, options);
      const auto& stops = laid->internals().caretStops;
      const float left = stops.front().x;
      const float right = stops.back().x;
      const float width = laid->metrics().width;
      EXPECT_NEAR(right - left, width, 0.01);
      const float expectedLeft = place == Left ? 0 : place == Right ? 200 - width : (200 - width) / 2;
      EXPECT_NEAR(left, expectedLeft, 0.01) << "align " << c.align << (text == rtl ? " rtl" : " ltr");
    }
  }
  // Unwrapped text is aligned in its own width plus one.
  TextLayoutOptions unbounded;
  unbounded.align = 1;
  const auto laid = layout(ltr, unbounded);
  // The one spare unit ends up to the left of right-aligned text, so the first caret is at 1
  // rather than 0.
  EXPECT_NEAR(laid->internals().caretStops.front().x, 1, 0.01);
}

TEST_F(TextLayoutQueriesTest, JustifiedLinesFillTheWidthExceptTheLast) {
  TextLayoutOptions options;
  options.maxWidth = 180;
  options.align = 3;
  for (const std::wstring& text :
       {std::wstring(L"Ala ma kota, a kot ma Alę. Źdźbło trawy kołysze się na wietrze."),
        std::wstring(L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05E9\u05DC\u05D5\u05DD "
                     L"\u05E2\u05D5\u05DC\u05DD \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD")}) {
    const auto laid = layout(text, options);
    const auto& impl = laid->internals();
    ASSERT_GE(impl.lines.size(), 2u);
    const bool rtl = laid->rightToLeft();
    for (size_t k = 0; k < impl.lines.size(); ++k) {
      // Starts with the edges inverted so that the first visible box replaces both.
      float left = 1e9f;
      float right = -1e9f;
      for (uint32_t g : impl.lines[k].graphemesByX) {
        const auto& box = impl.graphemeBoxes[g];
        if (box.right - box.left < 0.01f) continue;  // the space a line breaks at
        left = std::min(left, box.left);
        right = std::max(right, box.right);
      }
      // Every line but the last must touch both edges of the 180 width. The last keeps its natural
      // width and stays at its starting side, the right for Hebrew, leaving the other side open.
      if (k + 1 < impl.lines.size()) {
        EXPECT_NEAR(left, 0, 0.5) << k;
        EXPECT_NEAR(right, 180, 0.5) << k;
      } else if (rtl) {
        EXPECT_NEAR(right, 180, 0.5);
        EXPECT_GT(left, 1);
      } else {
        EXPECT_NEAR(left, 0, 0.5);
        EXPECT_LT(right, 179);
      }
    }
  }
}

TEST_F(TextLayoutQueriesTest, QueriesOnWrappedTextFollowTheLines) {
  TextLayoutOptions options;
  options.maxWidth = 80;
  const std::wstring text = L"jeden dwa trzy cztery";
  const auto laid = layout(text, options);
  const auto& impl = laid->internals();
  ASSERT_GE(impl.lines.size(), 2u);
  const auto& second = impl.lines[1];
  const float y = (second.top + second.bottom) / 2;
  const TextPosition hit = laid->hitTestPosition(-100, y);
  // The line lists grapheme numbers from left to right, and the grapheme table turns a number into
  // a text index. In this left-to-right text the leftmost grapheme is also the line's first.
  const size_t secondStart = impl.graphemes[impl.lines[1].graphemesByX.empty()
                                                ? 0
                                                : impl.lines[1].graphemesByX.front()];
  EXPECT_EQ(hit, (TextPosition{secondStart, true}));
  // Anywhere inside a line's box hits that line, its lower half included.
  const auto& firstLine = impl.lines[0];
  for (float inFirst : {firstLine.top + 1, firstLine.baseline, firstLine.bottom - 1}) {
    EXPECT_LT(laid->hitTestPosition(20, inFirst).index, secondStart) << inFirst;
  }
  for (float inSecond : {second.top + 1, second.baseline, second.bottom - 1}) {
    EXPECT_GE(laid->hitTestPosition(20, inSecond).index, secondStart) << inSecond;
  }
  // Both carets of the wrap index exist, one per line; y picks between them.
  EXPECT_NEAR(laid->caretX(TextPosition{secondStart, true}, second.top), 0, 0.01);
  // With the flag cleared, the same index belongs to the grapheme before the break, so its caret
  // stands at the far end of the first line, well beyond 40.
  EXPECT_GT(laid->caretX(TextPosition{secondStart, false}, impl.lines[0].top), 40);
  // A selection across the break gives one rectangle per line.
  const auto rects = laid->selectionRects(2, secondStart + 2);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FLOAT_EQ(rects[0].top, impl.lines[0].top);
  EXPECT_FLOAT_EQ(rects[1].top, impl.lines[1].top);
  EXPECT_NEAR(rects[1].left, 0, 0.01);
  // Moving right from the end of the first line continues with the next stop further right,
  // which is on the second line.
  const auto& stops = impl.caretStops;
  // Stops are ordered by x across all lines, so the stops of different lines are interleaved. The
  // last one whose top matches the first line is that line's right end.
  size_t lastOfFirst = 0;
  for (size_t i = 0; i < stops.size(); ++i) {
    if (std::fabs(stops[i].top - impl.lines[0].top) < 0.5f) lastOfFirst = i;
  }
  const TextPosition from{stops[lastOfFirst].index, stops[lastOfFirst].downstream};
  const TextPosition next = laid->visualMovePosition(from, true);
  // The move looks for a larger x and does not go to the start of the next line, so it lands
  // beyond the second line's first index.
  EXPECT_GT(next.index, secondStart);
  EXPECT_GT(laid->caretX(next, second.top), stops[lastOfFirst].x);
  const TextPosition end{text.size(), false};
  EXPECT_EQ(laid->visualMovePosition(end, true), end);
}

}  // namespace
