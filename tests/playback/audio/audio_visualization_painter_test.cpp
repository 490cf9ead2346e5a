/*
 * Compares the vertices that Painter appends for rectangles, lines and text with values worked out
 * by hand. A rectangle is six vertices; a line is 18, with the six of the solid core first and the
 * transparent fringes after them, and glyphs are made of such lines. Strokes relies on that
 * layout: it walks a list 18 vertices at a time and turns each core back into a pair of corner
 * letters, so that glyph shapes can be compared as short strings.
 */
#include "playback/audio/audio_visualization_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace player_core::audio_visualization;

constexpr Color kInk{0.25f, 0.5f, 0.75f, 1.0f};

// The segment names of one glyph at (0, 0) of size 10, recovered from the line cores.
std::string Strokes(const std::vector<Vertex>& v, size_t first_line, size_t lines, float x0) {
  // Keys are glyph coordinates times 20, as integers, so the lookup needs no exact float match. At
  // size 10 the right edge, 5.5, becomes 110 and the foot of the V, 2.75, becomes 55.
  const std::map<std::pair<int, int>, char> corners = {
      {{0, 0}, 'A'}, {{110, 0}, 'B'}, {{0, 100}, 'C'}, {{110, 100}, 'D'}, {{0, 200}, 'E'},
      {{110, 200}, 'F'}, {{55, 200}, 'V'}};
  const auto name = [&](float x, float y) {
    // Subtracting x0 moves the glyph back to the origin, and rounding absorbs the float error of
    // pen positions such as 108.2. An endpoint off the known corners gives '?', which no expected
    // string contains.
    const auto it = corners.find({static_cast<int>(std::lround((x - x0) * 20)), static_cast<int>(std::lround(y * 20))});
    return it == corners.end() ? '?' : it->second;
  };
  std::vector<std::string> out;
  for (size_t l = first_line; l < first_line + lines; ++l) {
    const Vertex* q = &v[l * 18];
    // Vertices 0 and 5 are the two core corners at the start of the line, 1 and 2 those at its
    // end, so the midpoints are the endpoints whatever the stroke width.
    std::string s{name((q[0].x + q[5].x) / 2, (q[0].y + q[5].y) / 2), name((q[1].x + q[2].x) / 2, (q[1].y + q[2].y) / 2)};
    // Sorting the two letters here and the strokes below makes the result independent of drawing
    // direction and order.
    std::sort(s.begin(), s.end());
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  std::string joined;
  for (const auto& s : out) joined += s + " ";
  return joined;
}

TEST(AudioVisualizationPainter, RectIsTwoTrianglesWithAVerticalGradient) {
  std::vector<Vertex> v;
  Painter(v).rect(10, 20, 30, 40, {1, 0, 0, 1}, {0, 0, 1, 0.5f});
  ASSERT_EQ(v.size(), 6u);
  // Rows hold x, y and red. Red 1 marks the top edge and 0 the bottom, and the expected alpha is
  // derived from it.
  const float want[6][3] = {{10, 20, 1}, {40, 20, 1}, {40, 60, 0}, {10, 20, 1}, {40, 60, 0}, {10, 60, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].x, want[i][0]) << i;
    EXPECT_EQ(v[i].y, want[i][1]) << i;
    EXPECT_EQ(v[i].r, want[i][2]) << i;
    EXPECT_EQ(v[i].a, want[i][2] == 1 ? 1.0f : 0.5f) << i;
  }
}

TEST(AudioVisualizationPainter, LineIsACoreQuadWithTransparentFringes) {
  std::vector<Vertex> v;
  Painter(v).line({10, 10}, {10, 30}, 4, kInk);
  ASSERT_EQ(v.size(), 18u);
  // Vertical line: the normal is (-1, 0), so the core spans x 8..12 and the fringes 7..13.
  for (const auto& p : v) {
    const bool outer = p.x == 7.0f || p.x == 13.0f;
    EXPECT_TRUE(outer || p.x == 8.0f || p.x == 12.0f) << p.x;
    EXPECT_EQ(p.a, outer ? 0.0f : 1.0f) << p.x;
    EXPECT_EQ(p.r, kInk.r);
    EXPECT_TRUE(p.y == 10.0f || p.y == 30.0f);
  }
  // Six triangles, none degenerate.
  for (int t = 0; t < 6; ++t) {
    const Vertex* q = &v[t * 3];
    // Twice the signed area of the triangle; either winding passes, only zero fails.
    const float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[1].y - q[0].y) * (q[2].x - q[0].x);
    EXPECT_NE(area, 0.0f) << t;
  }
}

TEST(AudioVisualizationPainter, ShortOrNonFiniteLinesAddNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<Point, Point> cases[] = {{{5, 5}, {5, 5}},
                                           {{5, 5}, {5.0005f, 5}},
                                           {{nan, 5}, {10, 5}},
                                           {{0, 0}, {inf, 0}},
                                           {{0, 0}, {0, -inf}}};
  for (const auto& [a, b] : cases) {
    std::vector<Vertex> v;
    Painter(v).line(a, b, 2, kInk);
    EXPECT_TRUE(v.empty()) << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
  std::vector<Vertex> v;
  // A length of 0.002 is drawn while 0.0005 above is dropped, so the cut-off lies between them.
  Painter(v).line({5, 5}, {5.002f, 5}, 2, kInk);
  EXPECT_EQ(v.size(), 18u);
}

TEST(AudioVisualizationPainter, SevenSegmentGlyphs) {
  // Corners: A top-left, B top-right, C middle-left, D middle-right, E bottom-left,
  // F bottom-right, V the bottom point of a V.
  struct Case {
    char ch;
    std::string strokes;
  };
  const Case cases[] = {
      {'0', "AB AC BD CE DF EF "}, {'1', "BD DF "},          {'2', "AB BD CD CE EF "},
      {'3', "AB BD CD DF EF "},    {'4', "AC BD CD DF "},    {'5', "AB AC CD DF EF "},
      {'6', "AB AC CD CE DF EF "}, {'7', "AB BD DF "},        {'8', "AB AC BD CD CE DF EF "},
      {'9', "AB AC BD CD DF EF "}, {'-', "CD "},              {'F', "AB AC CD CE "},
      {'L', "AC CE EF "},          {'S', "AB AC CD DF EF "}, {'U', "AC BD CE DF EF "},
      {'B', "AC CD CE DF EF "},    {'d', "BF CD CE EF "},    {'V', "AV BV "},
      {'R', "AB AE BD CD CF "},    {'x', ""},                 {' ', ""},
  };
  for (const auto& c : cases) {
    std::vector<Vertex> v;
    const float end = Painter(v).text(std::string(1, c.ch), 0, 0, 10, kInk);
    // The advance is 0.82 * size, also for 'x' and the space, which draw no strokes.
    EXPECT_FLOAT_EQ(end, 8.2f) << c.ch;
    ASSERT_EQ(v.size() % 18, 0u);
    EXPECT_EQ(Strokes(v, 0, v.size() / 18, 0), c.strokes) << c.ch;
    for (const auto& p : v) EXPECT_EQ(p.b, kInk.b);
  }
}

TEST(AudioVisualizationPainter, TextAdvancesPerCharacterAndStrokesScaleWithSize) {
  std::vector<Vertex> v;
  const float end = Painter(v).text("dBFS", 100, 0, 10, kInk);
  EXPECT_FLOAT_EQ(end, 100 + 4 * 8.2f);
  // d 4 strokes, b 5, F 4, S 5.
  ASSERT_EQ(v.size(), 18u * 18);
  // The line offsets add up the stroke counts (0, 4, 9, 13), and x0 grows by 8.2 per character.
  EXPECT_EQ(Strokes(v, 0, 4, 100), "BF CD CE EF ");
  EXPECT_EQ(Strokes(v, 4, 5, 108.2f), "AC CD CE DF EF ");
  EXPECT_EQ(Strokes(v, 9, 4, 116.4f), "AB AC CD CE ");
  EXPECT_EQ(Strokes(v, 13, 5, 124.6f), "AB AC CD DF EF ");

  // Stroke width: 0.075 * size, at least 0.8.
  for (const auto& [size, width] : {std::pair{10.0f, 0.8f}, {40.0f, 3.0f}}) {
    std::vector<Vertex> w;
    Painter(w).text("-", 0, 0, size, kInk);
    ASSERT_EQ(w.size(), 18u);
    // Vertices 0 and 5 lie across the stroke, so their distance is its width: 0.075 * 10 = 0.75 is
    // raised to 0.8, while 0.075 * 40 = 3 stays.
    EXPECT_NEAR(std::hypot(w[0].x - w[5].x, w[0].y - w[5].y), width, 1e-5f) << size;
  }
}

}  // namespace
