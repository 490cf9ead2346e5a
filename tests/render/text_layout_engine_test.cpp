/*
 * Runs the layout engine with real fonts and checks what it accepts, what it computes and what it
 * caches. A request passes the option checks first, then the text is validated, and only then does
 * the cache count a hit or a miss, so a refused request leaves no trace in the statistics. Results
 * are examined through the internals of the layout: grapheme boundaries, lines and caret stops.
 * The later tests tell a cached layout from a new one by comparing object addresses and counters.
 */
#include "render/text_layout_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "render/text_layout_impl.h"
#include "render/typeface.h"
#include "tests/render/text_engine_fixture.h"

namespace {

using tl::skia::LayoutCaretStop;
using tl::skia::TextLayout;
using tl::skia::TextLayoutEngine;
using tl::skia::TextLayoutOptions;

// The reference points into the layout and does not keep it alive. Where a test passes a
// temporary, as in inside(engine_->layout(...)), the layout survives because the cache of engine_
// still holds it. With an engine that caches nothing, a reference kept that way would dangle.
const TextLayout::Impl& inside(const std::shared_ptr<const TextLayout>& layout) {
  return layout->internals();
}

// An exception of another type is not caught here and fails the test by itself. The message must
// match to the letter.
template <typename Exception, typename Call>
void expectThrowWith(Call call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const Exception& e) {
    EXPECT_EQ(e.what(), message);
  }
}

// GoogleTest builds a new fixture object for every test, so each starts with an empty cache and
// counters at zero.
class TextLayoutEngineTest : public ::testing::Test {
 protected:
  std::unique_ptr<TextLayoutEngine> engine_ = test::MakeTextEngine();
};

TEST_F(TextLayoutEngineTest, OptionsOutOfRangeFailBeforeTheTextIsRead) {
  using Change = std::function<void(TextLayoutOptions&)>;
  const Change bad[] = {
      [](TextLayoutOptions& o) { o.fontSize = 0; },
      [](TextLayoutOptions& o) { o.fontSize = -3; },
      [](TextLayoutOptions& o) { o.fontSize = INFINITY; },
      [](TextLayoutOptions& o) { o.fontSize = NAN; },
      [](TextLayoutOptions& o) { o.lineHeight = -1; },
      [](TextLayoutOptions& o) { o.lineHeight = INFINITY; },
      [](TextLayoutOptions& o) { o.letterSpacing = NAN; },
      [](TextLayoutOptions& o) { o.letterSpacing = -INFINITY; },
      [](TextLayoutOptions& o) { o.maxWidth = -5; },
      [](TextLayoutOptions& o) { o.maxWidth = NAN; },
      [](TextLayoutOptions& o) { o.maxWidth = INFINITY; },
  };
  // A lone surrogate is an error of its own. Seeing the message about the options instead proves
  // that they are checked before the text, in the wide and in the UTF-8 overload alike.
  const std::wstring malformed(1, wchar_t(0xD800));
  for (const Change& change : bad) {
    TextLayoutOptions options;
    change(options);
    expectThrowWith<std::invalid_argument>([&] { engine_->layout(malformed, options); },
                                           "Invalid Skia text layout options");
    expectThrowWith<std::invalid_argument>([&] { engine_->layout(std::string("\xFF"), options); },
                                           "Invalid Skia text layout options");
  }
  // Negative zero does not compare below zero, so it passes as a width, and negative letter
  // spacing is allowed as long as it is finite.
  TextLayoutOptions negativeZero;
  negativeZero.maxWidth = -0.0f;
  negativeZero.letterSpacing = -2;
  EXPECT_NO_THROW(engine_->layout(L"ok", negativeZero));
  // The 22 refused calls above counted no miss; the only one belongs to "ok".
  EXPECT_EQ(engine_->cacheStats().misses, 1u);
}

TEST_F(TextLayoutEngineTest, TextsBeyondIcuLengthsAreRefusedBeforeTheyAreRead) {
  // Only the length is looked at: the views run far past their small buffers.
  const wchar_t wide[1] = {L'a'};
  // The length 2147483647 is the largest 32-bit signed value and is itself already refused. Each
  // overload has its own message.
  expectThrowWith<std::length_error>(
      [&] { engine_->layout(std::wstring_view(wide, 2147483647), {}); },
      "SkParagraph text exceeds ICU supported length");
  const char bytes[1] = {'a'};
  expectThrowWith<std::length_error>(
      [&] { engine_->layout(std::string_view(bytes, 2147483647), {}); },
      "UTF-8 text exceeds ICU's supported length");
}

TEST_F(TextLayoutEngineTest, MalformedTextThrowsAndLeavesTheCacheUntouched) {
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // The wide cases are a lone high surrogate, a lone low one, and the first value past U+10FFFF.
  // In UTF-8, C0 can never start a sequence, E0 80 80 is an overlong form of zero, E2 82 stops one
  // byte short, 28 is no continuation byte, and ED A0 80 decodes to the surrogate D800.
  const Case cases[] = {
      {[&] { engine_->layout(std::wstring(L"a") + wchar_t(0xD800), {}); },
       "Invalid Unicode scalar in Skia text input"},
      {[&] { engine_->layout(std::wstring(1, wchar_t(0xDC00)), {}); },
       "Invalid Unicode scalar in Skia text input"},
      {[&] { engine_->layout(std::wstring(1, wchar_t(0x110000)), {}); },
       "Invalid Unicode scalar in Skia text input"},
      {[&] { engine_->layout(std::string("\xC0\x80"), {}); },
       "Invalid UTF-8 lead byte in Skia text input"},
      {[&] { engine_->layout(std::string("\xE0\x80\x80"), {}); },
       "Invalid Unicode scalar in UTF-8 Skia text input"},
      {[&] { engine_->layout(std::string("\xE2\x82"), {}); },
       "Truncated UTF-8 sequence in Skia text input"},
      {[&] { engine_->layout(std::string("\xE2\x28\xA1"), {}); },
       "Invalid UTF-8 continuation byte in Skia text input"},
      {[&] { engine_->layout(std::string("\xED\xA0\x80"), {}); },
       "Invalid Unicode scalar in UTF-8 Skia text input"},
  };
  for (const Case& c : cases) expectThrowWith<std::invalid_argument>(c.call, c.message);
  // Validation comes before the lookup, so malformed text is not even counted as a miss.
  const auto stats = engine_->cacheStats();
  EXPECT_EQ(stats.misses, 0u);
  EXPECT_EQ(stats.entries, 0u);
  EXPECT_EQ(engine_->layout(L"still works", {})->textLength(), 11u);
}

TEST_F(TextLayoutEngineTest, WithoutAFontManagerEveryLayoutFails) {
  // Construction succeeds without fonts; the failure comes with the first layout. Bad options are
  // still reported first, as the second check shows.
  TextLayoutEngine bare(nullptr, nullptr, "", 8, 4096);
  expectThrowWith<std::runtime_error>(
      [&] { bare.layout(L"abc", {}); },
      "Skia text layout requires a native font manager and ICU SkUnicode");
  TextLayoutOptions bad;
  bad.fontSize = 0;
  expectThrowWith<std::invalid_argument>([&] { bare.layout(L"abc", bad); },
                                         "Invalid Skia text layout options");
}

TEST_F(TextLayoutEngineTest, IndexMapsGraphemesAndLengthsFollowTheText) {
  struct Case {
    std::wstring text;
    std::vector<size_t> utf16Offsets;
    std::vector<size_t> graphemes;
  };
  // The first list gives the UTF-16 offset of every code point and of the end, the second the
  // grapheme boundaries as code point indices. For U+1F600 followed by "a" the emoji takes two
  // UTF-16 units, hence 0, 2, 3, but it is one code point, hence 0, 1, 2. A combining mark joins
  // the letter before it, and a carriage return with its line feed is one grapheme.
  const Case cases[] = {
      {L"", {0}, {0}},
      {L"abc", {0, 1, 2, 3}, {0, 1, 2, 3}},
      {L"e\u0301", {0, 1, 2}, {0, 2}},
      {L"\u0301\u0301\u0301", {0, 1, 2, 3}, {0, 3}},
      {L"\U0001F600a", {0, 2, 3}, {0, 1, 2}},
      // A family joined by zero-width joiners, a skin tone, a flag: one grapheme each.
      {L"\U0001F468\u200D\U0001F469\u200D\U0001F467|\U0001F44D\U0001F3FD|\U0001F1F5\U0001F1F1",
       {0, 2, 3, 5, 6, 8, 9, 11, 13, 14, 16, 18},
       {0, 5, 6, 8, 9, 11}},
      {L"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 3, 4, 6}},
      {L"a\r\nb", {0, 1, 2, 3, 4}, {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    const auto layout = engine_->layout(c.text, {});
    EXPECT_EQ(inside(layout).utf16Offsets, c.utf16Offsets);
    EXPECT_EQ(inside(layout).graphemes, c.graphemes);
    EXPECT_EQ(layout->textLength(), c.text.size());
  }
  // Native indices of UTF-8 text are code points.
  EXPECT_EQ(engine_->layout(std::string("\xC3\xA9"), {})->textLength(), 1u);
  // The literal is split before "b" because a hex escape takes in every hex digit that follows,
  // and "\x80b" would be read as one character. The six bytes make three code points.
  const auto utf8 = engine_->layout(std::string("a\xF0\x9F\x98\x80" "b"), {});
  EXPECT_EQ(utf8->textLength(), 3u);
  EXPECT_EQ(inside(utf8).utf16Offsets, (std::vector<size_t>{0, 1, 3, 4}));
}

TEST_F(TextLayoutEngineTest, ThreeLettersGiveSixCaretStops) {
  const auto& layout = inside(engine_->layout(L"abc", {}));
  ASSERT_EQ(layout.caretStops.size(), 6u);
  // Each letter gives two stops: a downstream one at its own index and an upstream one at the
  // next. Index 1 therefore appears twice, once as the end of "a" and once as the start of "b".
  const std::vector<std::pair<size_t, bool>> expected = {
      {0, true}, {1, false}, {1, true}, {2, false}, {2, true}, {3, false}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(layout.caretStops[i].index, expected[i].first) << i;
    EXPECT_EQ(layout.caretStops[i].downstream, expected[i].second) << i;
  }
  // The trailing stop of one letter and the leading stop of the next share an x.
  EXPECT_FLOAT_EQ(layout.caretStops[1].x, layout.caretStops[2].x);
  EXPECT_FLOAT_EQ(layout.caretStops[0].x, 0);
  EXPECT_NEAR(layout.caretStops[5].x, layout.metrics.width, 0.01);
  EXPECT_TRUE(inside(engine_->layout(L"", {})).caretStops.empty());
}

TEST_F(TextLayoutEngineTest, TheFirstStrongCharacterDecidesTheDirection) {
  struct Case {
    std::wstring text;
    int32_t direction;
    bool rightToLeft;
  };
  // Direction 0 looks for the first strong character; digits and spaces are not strong, and a text
  // without any is left-to-right. The values 1 and 2 force left-to-right and right-to-left
  // whatever the text holds. Others, such as 7 and -1, behave like 0.
  const Case cases[] = {
      {L"", 0, false},
      {L"\u05E9\u05DC\u05D5\u05DD", 0, true},
      {L"\u0645\u0631\u062D\u0628\u0627", 0, true},
      {L"abc \u05E9\u05DC\u05D5\u05DD", 0, false},
      {L"123 \u05E9\u05DC\u05D5\u05DD abc", 0, true},
      {L"   ", 0, false},
      // Only the first paragraph counts.
      {L"123\n\u05E9\u05DC\u05D5\u05DD", 0, false},
      {L"\u05E9\u05DC\u05D5\u05DD", 1, false},
      {L"abc", 2, true},
      {L"\u05E9\u05DC\u05D5\u05DD", 7, true},
      {L"abc", -1, false},
  };
  for (const Case& c : cases) {
    TextLayoutOptions options;
    options.direction = c.direction;
    EXPECT_EQ(engine_->layout(c.text, options)->rightToLeft(), c.rightToLeft)
        << "direction " << c.direction << " case " << (&c - cases);
  }
}

TEST_F(TextLayoutEngineTest, WidthRulesForWrappedAndUnwrappedText) {
  const std::wstring text = L"Zażółć gęślą jaźń, pchnąć w tę łódź jeża lub ośm skrzyń fig";
  const auto natural = engine_->layout(text, {});
  const float naturalWidth = natural->metrics().width;
  // The checks on wrapping at 100 further down need a text clearly longer than three such lines.
  ASSERT_GT(naturalWidth, 300);
  EXPECT_EQ(inside(natural).lines.size(), 1u);
  // Without a limit the text is laid out one unit wider than it measures.
  EXPECT_FLOAT_EQ(inside(natural).layoutWidth, naturalWidth + 1);
  EXPECT_FALSE(inside(natural).clip);

  TextLayoutOptions clipped;
  // With wrapping off the limit does not reach the layout: the text keeps its natural width on one
  // line, and 100 only becomes the width to clip at.
  clipped.wrap = false;
  clipped.maxWidth = 100;
  const auto& unwrapped = inside(engine_->layout(text, clipped));
  EXPECT_EQ(unwrapped.lines.size(), 1u);
  EXPECT_FLOAT_EQ(unwrapped.layoutWidth, naturalWidth + 1);
  EXPECT_TRUE(unwrapped.clip);
  EXPECT_FLOAT_EQ(unwrapped.clipWidth, 100);

  TextLayoutOptions wrapped;
  wrapped.maxWidth = 100;
  const auto& broken = inside(engine_->layout(text, wrapped));
  EXPECT_GT(broken.lines.size(), 3u);
  // A wrapped text takes the limit as its layout width and needs no clip, since its lines already
  // fit.
  EXPECT_FLOAT_EQ(broken.layoutWidth, 100);
  EXPECT_FALSE(broken.clip);
  for (const auto& line : broken.lines) EXPECT_LE(line.width, 100.01f);
  EXPECT_LE(broken.metrics.width, 100.01f);

  // Wrapping without a width breaks only at hard breaks; a wide limit changes nothing.
  const auto& hard = inside(engine_->layout(L"first line\nsecond", {}));
  EXPECT_EQ(hard.lines.size(), 2u);
  TextLayoutOptions roomy;
  roomy.maxWidth = 10000;
  EXPECT_EQ(inside(engine_->layout(text, roomy)).lines.size(), 1u);
  // The limit is kept as the layout width even when the text needs far less.
  EXPECT_FLOAT_EQ(inside(engine_->layout(text, roomy)).layoutWidth, 10000);
}

TEST_F(TextLayoutEngineTest, WrappedLinesBreakBetweenWordsAndKeepEveryGrapheme) {
  const std::wstring text = L"Ala ma kota, a kot ma Alę. Źdźbło trawy kołysze się na wietrze.";
  // This word serves as the threshold: only at widths above it must every break follow a space. In
  // narrower layouts a break may fall inside a word.
  const float widestWord = engine_->layout(L"wietrze.", {})->metrics().width;
  for (float width : {30.0f, 60.0f, 90.0f, 150.0f, 1000.0f}) {
    TextLayoutOptions options;
    options.maxWidth = width;
    const auto& layout = inside(engine_->layout(text, options));
    // Lines follow each other grapheme by grapheme and stay inside the width; where every word
    // fits, a line after the first starts just after a space.
    size_t expectedLine = 0;
    for (size_t g = 0; g < layout.graphemeBoxes.size(); ++g) {
      const auto& box = layout.graphemeBoxes[g];
      ASSERT_TRUE(box.known);
      if (box.line != expectedLine) {
        // The line number may grow only one step at a time, so a skipped line or a grapheme out of
        // order stops the test.
        ASSERT_EQ(box.line, expectedLine + 1) << width;
        if (width > widestWord) {
          // graphemes[g] is where this grapheme starts in the text, so the character before it is
          // the last one of the previous line.
          EXPECT_EQ(text[layout.graphemes[g] - 1], L' ') << width << " at " << g;
        }
        expectedLine = box.line;
      }
      EXPECT_GE(box.left, -0.01f);
      EXPECT_LE(box.right, width + 0.01f);
    }
    // The last grapheme has to lie on the last line, which rules out an empty line at the end.
    EXPECT_EQ(expectedLine + 1, layout.lines.size());
    EXPECT_EQ(layout.lines.size() == 1, width == 1000.0f) << width;
  }
}

TEST_F(TextLayoutEngineTest, LineHeightSetsTheDistanceBetweenLines) {
  TextLayoutOptions options;
  options.fontSize = 12;
  options.lineHeight = 24;
  const auto& layout = inside(engine_->layout(L"one\ntwo\nthree", options));
  ASSERT_EQ(layout.lines.size(), 3u);
  for (const auto& line : layout.lines) EXPECT_NEAR(line.bottom - line.top, 24, 0.01);
  EXPECT_NEAR(layout.metrics.height, 72, 0.01);
}

TEST_F(TextLayoutEngineTest, MetricsScaleExactlyWithTheFontSize) {
  // Hinted metrics would round advances to whole pixels at each size.
  for (const wchar_t* text : {L"Illumination", L"Wyłącz napisy", L"\u05E9\u05DC\u05D5\u05DD",
                              L"mmm iii WWW"}) {
    TextLayoutOptions small;
    // Sizes 11 and 33 differ by exactly 3, so each metric must too; the tolerance of 0.02 leaves
    // no room for rounding to whole pixels.
    small.fontSize = 11;
    TextLayoutOptions large;
    large.fontSize = 33;
    const auto a = engine_->layout(text, small)->metrics();
    const auto b = engine_->layout(text, large)->metrics();
    EXPECT_NEAR(b.width, 3 * a.width, 0.02) << text;
    EXPECT_NEAR(b.height, 3 * a.height, 0.02) << text;
    EXPECT_NEAR(b.ascent, 3 * a.ascent, 0.02) << text;
  }
}

TEST_F(TextLayoutEngineTest, FormFontsAndTheHostTypefaceAreDejaVuSans) {
  // Equal widths of the same text stand for equal fonts. An empty family makes the engine use the
  // typeface it was built with.
  auto measure = [&](const std::string& family, bool bold) {
    TextLayoutOptions options;
    options.family = family;
    options.bold = bold;
    return engine_->layout(L"Odtwarzaj od początku", options)->metrics().width;
  };
  const float dejavu = measure("DejaVu Sans", false);
  EXPECT_FLOAT_EQ(measure("Segoe UI", false), dejavu);
  EXPECT_FLOAT_EQ(measure("Helvetica Neue", false), dejavu);
  EXPECT_FLOAT_EQ(measure("", false), dejavu);
  EXPECT_FLOAT_EQ(measure("Segoe UI", true), measure("DejaVu Sans", true));
  EXPECT_GT(measure("Segoe UI", true), dejavu);
}

TEST_F(TextLayoutEngineTest, ThaiTextFindsAThaiFont) {
  const auto layout = engine_->layout(L"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A", {});
  EXPECT_EQ(layout->unresolvedGlyphs(), 0);
  // Ten code points make seven graphemes, because the vowel signs at 2, 5 and 8 belong to the
  // consonants before them.
  EXPECT_EQ(inside(layout).graphemes, (std::vector<size_t>{0, 1, 3, 4, 6, 7, 9, 10}));
}

TEST_F(TextLayoutEngineTest, OddTextsLayOutWithoutHarm) {
  // The text with zeros inside needs its explicit length, or it would end after "a".
  const std::wstring odd[] = {
      L"     ",
      L"\u0301\u0301\u0301",
      L"\u200D",
      std::wstring(L"a\0b\0", 4),
      L"\t\x01\x1B\x7F",
      L"\n\n\n",
      L"\uFEFF\uFFFE\uFFFF\U0010FFFF",
      L"\u202E\u05D0bc\u202C",
      L"\u2028\u2029",
  };
  for (const std::wstring& text : odd) {
    const auto layout = engine_->layout(text, {});
    const auto& impl = inside(layout);
    EXPECT_EQ(layout->textLength(), text.size());
    EXPECT_EQ(impl.graphemes.front(), 0u);
    EXPECT_EQ(impl.graphemes.back(), text.size());
    for (const LayoutCaretStop& stop : impl.caretStops) {
      // Whatever the text, a caret may stand only on a grapheme boundary. The binary search relies
      // on the boundaries being in ascending order.
      EXPECT_TRUE(std::binary_search(impl.graphemes.begin(), impl.graphemes.end(), stop.index));
      EXPECT_TRUE(std::isfinite(stop.x));
    }
    EXPECT_TRUE(std::isfinite(layout->metrics().width));
  }
}

TEST_F(TextLayoutEngineTest, AnyLocaleTagIsTakenAndKeyed) {
  const std::wstring text = L"e\u0301 \u0E2A\u0E27\u0E31";
  const std::vector<size_t> graphemes = {0, 2, 3, 4, 6};
  for (int i = 0; i < 20; ++i) {
    // Four of the tags repeat in every round while "de_0" to "de_19" are new each time, so cached
    // and new layouts are both checked. The tag must not move the grapheme boundaries, not even
    // when it is malformed or 300 characters long.
    for (const std::string& locale :
         {std::string("pl-PL"), std::string("th"), std::string("zz_ZZ@bogus=1"),
          std::string(300, 'x'), std::string("de_") + std::to_string(i)}) {
      TextLayoutOptions options;
      options.locale = locale;
      EXPECT_EQ(inside(engine_->layout(text, options)).graphemes, graphemes) << locale;
    }
  }
  // Every distinct tag is its own entry; the automatic "th" is not the "th" option.
  TextLayoutOptions thai;
  thai.locale = "th";
  EXPECT_NE(engine_->layout(text, thai).get(), engine_->layout(text, {}).get());
}

TEST_F(TextLayoutEngineTest, ExtremeSizesAndWidthsStayFiniteAndOrdered) {
  struct Case {
    float fontSize, letterSpacing, maxWidth, lineHeight;
    bool wrap;
  };
  // Values such as 3.4e38 lie just under the largest float, so a single careless sum or product
  // would turn into infinity and spread to the metrics and the caret stops.
  const Case cases[] = {
      {1e30f, 0, 0, 0, true},         {1e-30f, 0, 0, 0, true},     {16, 1e30f, 0, 0, true},
      {16, -1e30f, 0, 0, true},       {16, 0, 3.4e38f, 0, true},   {16, 0, 3.4e38f, 0, false},
      {16, 0, 1e-30f, 0, true},       {16, 0, 0, 3e38f, true},     {50000, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    TextLayoutOptions options;
    options.fontSize = c.fontSize;
    options.letterSpacing = c.letterSpacing;
    options.maxWidth = c.maxWidth;
    options.lineHeight = c.lineHeight;
    options.wrap = c.wrap;
    options.align = 1;
    const auto layout = engine_->layout(L"Ab cd\nef", options);
    const auto metrics = layout->metrics();
    EXPECT_TRUE(std::isfinite(metrics.width) && std::isfinite(metrics.height)) << c.fontSize;
    EXPECT_GE(metrics.width, 0);
    const auto& stops = inside(layout).caretStops;
    EXPECT_FALSE(stops.empty());
    for (const LayoutCaretStop& stop : stops) EXPECT_TRUE(std::isfinite(stop.x));
  }
}

TEST_F(TextLayoutEngineTest, AHundredThousandCharacterLineLaysOut) {
  std::wstring text;
  // Eight letters and a space repeat without a hard break, so with no width limit everything stays
  // on one line. Each character is a grapheme of its own, which gives two caret stops per
  // character.
  for (size_t i = 0; text.size() < 100000; ++i) text += (i % 9 == 8) ? L' ' : L"aąbćdeęź"[i % 8];
  const auto layout = engine_->layout(text, {});
  const auto& impl = inside(layout);
  EXPECT_EQ(impl.lines.size(), 1u);
  EXPECT_EQ(impl.caretStops.size(), 2 * text.size());
  EXPECT_GT(layout->metrics().width, 100000);
  // Queries stay exact at the far end.
  const float end = layout->caretX(text.size(), 0);
  EXPECT_NEAR(end, layout->metrics().width, 0.5);
  // A point beyond the end of the line gives the end of the text, upstream, because no character
  // follows it.
  EXPECT_EQ(layout->hitTestPosition(end + 50, 5), (tl::skia::TextPosition{text.size(), false}));
  // Turning an index into an x and back must return the same index, even where x is so large that
  // float precision gets coarse.
  EXPECT_EQ(layout->hitTestPosition(layout->caretX(77777, 0), 5).index, 77777u);
}

TEST_F(TextLayoutEngineTest, LayoutsFromManyThreadsMatchTheOnesMadeAlone) {
  const std::vector<std::wstring> texts = {L"Głośność", L"\u05E9\u05DC\u05D5\u05DD", L"abc def",
                                           L"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
                                           L"e\u0301\u0301x"};
  // The expected stops come from another engine used by one thread only, so a fault of sharing
  // cannot slip into both sides of the comparison.
  auto reference = test::MakeTextEngine();
  std::vector<std::vector<LayoutCaretStop>> expected;
  for (const auto& text : texts) expected.push_back(inside(reference->layout(text, {})).caretStops);

  // Five texts compete for three entries, so the threads keep evicting and rebuilding layouts that
  // others may be using; the shared pointer of each thread keeps its layout alive.
  auto shared = test::MakeTextEngine(3, 1 << 20);  // small: entries come and go meanwhile
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, so no lock is needed, and the counts are read after all
  // threads have joined.
  std::vector<int> mismatches(6, 0);
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      // A cairo context must not be drawn on by several threads at once, so each has its own
      // canvas.
      test::Canvas canvas(64, 32);
      for (int round = 0; round < 40; ++round) {
        const size_t which = static_cast<size_t>(t + round) % texts.size();
        const auto layout = shared->layout(texts[which], {});
        if (layout->internals().caretStops != expected[which]) ++mismatches[static_cast<size_t>(t)];
        layout->paint(canvas.cr(), 0, 0, 0xFF000000u, nullptr);
        layout->hitTestPosition(10, 5);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : mismatches) EXPECT_EQ(count, 0);
}

// --- cache behaviour, seen through the engine ---

TEST_F(TextLayoutEngineTest, TheSameRequestGivesTheSameLayoutObject) {
  const auto first = engine_->layout(L"Odtwórz", {});
  const auto second = engine_->layout(L"Odtwórz", {});
  EXPECT_EQ(first.get(), second.get());
  auto stats = engine_->cacheStats();
  EXPECT_EQ(stats.misses, 1u);
  EXPECT_EQ(stats.hits, 1u);
  EXPECT_EQ(stats.entries, 1u);
  EXPECT_GT(stats.bytes, 0u);
  // UTF-8 and wide forms of one text are different entries.
  EXPECT_NE(engine_->layout(std::string("Odtw\xC3\xB3rz"), {}).get(), first.get());
  EXPECT_EQ(engine_->cacheStats().entries, 2u);
}

TEST_F(TextLayoutEngineTest, TheLeastRecentlyUsedLayoutIsEvicted) {
  auto one = test::MakeTextEngine(1, 1 << 20);
  one->layout(L"a", {});
  one->layout(L"b", {});
  EXPECT_EQ(one->cacheStats().evictions, 1u);
  EXPECT_EQ(one->cacheStats().entries, 1u);
  one->layout(L"a", {});
  // The second request for "a" is a miss again, because "b" had pushed it out: three requests,
  // three misses.
  EXPECT_EQ(one->cacheStats().misses, 3u);

  auto two = test::MakeTextEngine(2, 1 << 20);
  const auto a = two->layout(L"a", {});
  two->layout(L"b", {});
  two->layout(L"a", {});  // hit: "a" becomes the most recent
  two->layout(L"c", {});  // evicts "b"
  // The counters are compared with this snapshot, so only the two requests after it matter: "a"
  // must be a hit and "b" a miss.
  const auto before = two->cacheStats();
  EXPECT_EQ(two->layout(L"a", {}).get(), a.get());
  EXPECT_EQ(two->cacheStats().hits, before.hits + 1);
  two->layout(L"b", {});
  EXPECT_EQ(two->cacheStats().misses, before.misses + 1);
}

TEST_F(TextLayoutEngineTest, LimitsOfZeroOrTooSmallCacheNothing) {
  // The third pair allows 100 bytes, less than even this short layout costs, so it is refused like
  // the entries under a zero limit.
  for (auto [entries, bytes] : {std::pair<size_t, size_t>{0, 1 << 20}, {8, 0}, {8, 100}}) {
    auto engine = test::MakeTextEngine(entries, bytes);
    const auto first = engine->layout(L"never kept", {});
    const auto second = engine->layout(L"never kept", {});
    // Both layouts are still held here, so the second could not have been given the address of the
    // first.
    EXPECT_NE(first.get(), second.get());
    const auto stats = engine->cacheStats();
    EXPECT_EQ(stats.misses, 2u);
    EXPECT_EQ(stats.entries, 0u);
    EXPECT_EQ(stats.evictions, 0u);
  }
}

TEST_F(TextLayoutEngineTest, ValuesOutsideTheNumberingNeverShareAValidValuesEntry) {
  // 0x102 and 257 share their low bytes with centre alignment and forced left-to-right.
  const std::wstring hebrew = L"\u05E9\u05DC\u05D5\u05DD";
  TextLayoutOptions odd;
  odd.maxWidth = 200;
  // The cache key keeps only the low byte of the alignment, so an odd value has to be replaced
  // before the key is built: 0x102 would otherwise look like 2 there.
  odd.align = 0x102;
  odd.direction = 257;
  const auto first = engine_->layout(hebrew, odd);
  TextLayoutOptions valid = odd;
  valid.align = 2;
  valid.direction = 1;
  const auto second = engine_->layout(hebrew, valid);
  EXPECT_NE(first.get(), second.get());
  // An odd direction works like the automatic one, so the Hebrew text decides; the valid 1 below
  // forces left-to-right on the same text.
  EXPECT_TRUE(first->rightToLeft());
  EXPECT_FALSE(second->rightToLeft());
  EXPECT_NEAR(first->internals().caretStops.front().x, 0, 0.01);  // left, as any odd value
  EXPECT_GT(second->internals().caretStops.front().x, 50);        // centred
  // Odd values alike are one entry.
  TextLayoutOptions other = odd;
  other.align = 99;
  other.direction = -4;
  // 99 and -4 give the very object made for 0x102 and 257, so odd values cannot fill the cache
  // with copies of one layout.
  EXPECT_EQ(engine_->layout(hebrew, other).get(), first.get());
}

TEST_F(TextLayoutEngineTest, PrefixesAreEntriesOfTheirOwn) {
  for (const wchar_t* prefix : {L"a", L"ab", L"abc"}) engine_->layout(prefix, {});
  EXPECT_EQ(engine_->cacheStats().entries, 3u);
}

TEST_F(TextLayoutEngineTest, ClearingKeepsCountersAndHeldLayouts) {
  const auto held = engine_->layout(L"held", {});
  engine_->layout(L"held", {});
  engine_->clearCache();
  const auto stats = engine_->cacheStats();
  EXPECT_EQ(stats.entries, 0u);
  EXPECT_EQ(stats.bytes, 0u);
  EXPECT_EQ(stats.hits, 1u);
  EXPECT_EQ(stats.misses, 1u);
  EXPECT_EQ(held->textLength(), 4u);
  EXPECT_GT(held->caretX(4, 0), 0);
  // The old layout is still held, so a different address proves that a new one was made after
  // clearing.
  EXPECT_NE(engine_->layout(L"held", {}).get(), held.get());
}

TEST_F(TextLayoutEngineTest, TheDefaultFamilyAndTheTypefaceNoteAreKeyed) {
  auto fonts = test::SharedFontManager();
  auto typeface = fonts->matchFamilyStyle("Helvetica Neue", false);
  // Unlike the engines of the fixture, this one has a default family name, so a request that names
  // "Foo" and one that names nothing can be compared.
  TextLayoutEngine engine(fonts, typeface, "Foo", 16, 1 << 20);
  TextLayoutOptions named;
  named.family = "Foo";
  const auto byName = engine.layout(L"abc", named);
  const auto byDefault = engine.layout(L"abc", {});
  EXPECT_NE(byName.get(), byDefault.get());
  EXPECT_EQ(engine.cacheStats().misses, 2u);
  // "Foo" names the typeface, so both draw with it.
  EXPECT_FLOAT_EQ(byName->metrics().width, byDefault->metrics().width);
}

}  // namespace
