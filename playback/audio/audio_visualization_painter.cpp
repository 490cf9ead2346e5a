/*
 * Expands rectangles, lines and glyphs into coloured vertices, three per triangle, at the end of
 * the borrowed list. Text is made of lines, and lines and rectangles both end in Triangle, so the
 * list stays a whole number of triangles. Nothing already in the list is changed, which makes the
 * order of calls the order of the triangles.
 */
#include "playback/audio/audio_visualization_painter.h"

#include <cmath>
#include <cstdint>

namespace player_core::audio_visualization {
namespace {

constexpr float kGlyphWidth = 0.55f;  // of the size
constexpr float kAdvance = 0.82f;

// Bits 0..6 select the segments a..g.
constexpr uint8_t kDigits[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};

// The result is a bit set for the segments table in text: '7' is 7, bits 0 to 2, the top and both
// right-hand strokes. Zero means no stroke.
int SegmentMask(char ch) {
  if (ch >= '0' && ch <= '9') return kDigits[ch - '0'];
  switch (ch) {
    case '-': return 0x40;
    case 'F': return 0x71;
    case 'L': return 0x38;
    case 'S': return 0x6D;
    case 'U': return 0x3E;
    case 'B': return 0x7C;  // drawn as a lower-case b
    default: return 0;
  }
}

Point Along(Point p, float nx, float ny, float d) { return {p.x + nx * d, p.y + ny * d}; }

}  // namespace

void Painter::Triangle(Point p, Color pc, Point q, Color qc, Point r, Color rc) {
  out_.push_back({p.x, p.y, pc.r, pc.g, pc.b, pc.a});
  out_.push_back({q.x, q.y, qc.r, qc.g, qc.b, qc.a});
  out_.push_back({r.x, r.y, rc.r, rc.g, rc.b, rc.a});
}

void Painter::rect(float x, float y, float w, float h, Color top, Color bottom) {
  Triangle({x, y}, top, {x + w, y}, top, {x + w, y + h}, bottom);
  Triangle({x, y}, top, {x + w, y + h}, bottom, {x, y + h}, bottom);
}

void Painter::line(Point a, Point b, float width, Color c) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Written so that NaN (a non-finite end) fails the test too.
  if (!(length >= 0.001f) || !std::isfinite(length)) return;
  // (nx, ny) is the unit normal, used to shift both ends sideways. A width of 3 puts the core
  // edges 1.5 from the axis and the outer fringe edges 2.5 from it. The two ends get no fringe.
  const float nx = -dy / length;
  const float ny = dx / length;
  const float hw = width / 2.0f;
  const Point a_plus = Along(a, nx, ny, hw), a_minus = Along(a, nx, ny, -hw);
  const Point b_plus = Along(b, nx, ny, hw), b_minus = Along(b, nx, ny, -hw);
  const Point ao_plus = Along(a, nx, ny, hw + 1.0f), ao_minus = Along(a, nx, ny, -(hw + 1.0f));
  const Point bo_plus = Along(b, nx, ny, hw + 1.0f), bo_minus = Along(b, nx, ny, -(hw + 1.0f));
  // Keeps the colour and drops just the alpha, so the fringe fades without shifting toward black.
  const Color clear{c.r, c.g, c.b, 0.0f};
  Triangle(a_plus, c, b_plus, c, b_minus, c);
  Triangle(a_plus, c, b_minus, c, a_minus, c);
  Triangle(ao_plus, clear, bo_plus, clear, b_plus, c);
  Triangle(ao_plus, clear, b_plus, c, a_plus, c);
  Triangle(a_minus, c, b_minus, c, bo_minus, clear);
  Triangle(a_minus, c, bo_minus, clear, ao_minus, clear);
}

float Painter::text(std::string_view s, float x, float y, float size, Color c) {
  // At size 20 the stroke is 1.5, a glyph 11 wide and the step to the next one 16.4. The lower
  // limit keeps small text visible.
  const float stroke = std::fmax(0.075f * size, 0.8f);
  for (const char ch : s) {
    const float w = kGlyphWidth * size;
    const Point tl{x, y}, tr{x + w, y};
    const Point ml{x, y + 0.5f * size}, mr{x + w, y + 0.5f * size};
    const Point bl{x, y + size}, br{x + w, y + size};
    // d, V and R have strokes of their own; other characters go through the segment mask.
    if (ch == 'd') {
      line(tr, br, stroke, c);
      line(ml, mr, stroke, c);
      line(ml, bl, stroke, c);
      line(bl, br, stroke, c);
    } else if (ch == 'V') {
      const Point bottom{x + 0.275f * size, y + size};
      line(tl, bottom, stroke, c);
      line(bottom, tr, stroke, c);
    } else if (ch == 'R') {
      line(bl, tl, stroke, c);
      line(tl, tr, stroke, c);
      line(tr, mr, stroke, c);
      line(mr, ml, stroke, c);
      line(ml, br, stroke, c);
    } else {
      // The order must match the mask bits: top, upper right, lower right, bottom, lower left,
      // upper left, middle.
      const Point segments[7][2] = {{tl, tr}, {tr, mr}, {mr, br}, {bl, br},
                                    {ml, bl}, {tl, ml}, {ml, mr}};
      const int mask = SegmentMask(ch);
      for (int bit = 0; bit < 7; ++bit) {
        if (mask & (1 << bit)) line(segments[bit][0], segments[bit][1], stroke, c);
      }
    }
    x += kAdvance * size;
  }
  return x;
}

}  // namespace player_core::audio_visualization
