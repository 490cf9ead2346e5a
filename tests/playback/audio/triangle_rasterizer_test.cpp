/*
 * Draws triangles into small in-memory canvases and compares the resulting pixels with values
 * worked out separately from the rasterizer. Most shapes go through AddQuad or a hand-built mesh
 * into Canvas::Draw, which clips to the whole canvas; tests of clips and targets call
 * RasterizeTriangles directly. Half-transparent colours are used where coverage matters, because a
 * pixel blended twice then differs from one blended once, which an opaque colour would hide.
 */
#include "playback/audio/triangle_rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using tl::skia::MeshVertex;
using tl::skia::PixelClip;
using tl::skia::PixelTarget;
using tl::skia::RasterizeTriangles;

constexpr uint32_t kBlack = 0xFF000000;

struct Canvas {
  int width, height;
  std::vector<uint32_t> pixels;
  Canvas(int w, int h, uint32_t fill = kBlack) : width(w), height(h), pixels(w * h, fill) {}
  // The last value is the row stride in bytes, four per pixel. The target points into this
  // canvas's own vector and is valid only while the canvas lives.
  PixelTarget target() { return {pixels.data(), width, height, width * 4}; }
  PixelClip all() const { return {0, 0, width, height}; }
  uint32_t at(int x, int y) const { return pixels[y * width + x]; }
  void Draw(const std::vector<MeshVertex>& v) { RasterizeTriangles(target(), all(), v); }
};

// One source-over blend of `argb` over opaque black.
uint32_t OnceOverBlack(uint32_t argb) {
  const uint32_t a = argb >> 24;
  // Black adds nothing to the colour channels, so each is just the source channel times alpha,
  // rounded. For 0x80FF8040 alpha is 128 and the channels become 128, 64 and 32, giving
  // 0xFF804020.
  const auto c = [&](int shift) { return static_cast<uint32_t>(std::lround(((argb >> shift) & 0xFF) * a / 255.0)); };
  return 0xFF000000 | c(16) << 16 | c(8) << 8 | c(0);
}

// Splits the rectangle along the diagonal from (x0, y0) to (x1, y1). Both triangles repeat the two
// diagonal corners with the same coordinates and colours, so colour runs only from top to bottom.
void AddQuad(std::vector<MeshVertex>& v, float x0, float y0, float x1, float y1, uint32_t top, uint32_t bottom) {
  v.insert(v.end(), {{x0, y0, top}, {x1, y0, top}, {x1, y1, bottom}, {x0, y0, top}, {x1, y1, bottom}, {x0, y1, bottom}});
}

TEST(TriangleRasterizer, SourceOverOfPremultipliedColours) {
  struct Case {
    uint32_t dst, src, want;
  };
  // Sources carry straight alpha, while results are premultiplied: half-transparent red over an
  // empty pixel stores red as 0x80, not 0xFF. In the last row black at alpha 64 leaves 255 - 64 =
  // 191, or 0xBF, of the white.
  const Case cases[] = {{kBlack, 0x80FFFFFF, 0xFF808080},
                        {kBlack, 0xFF123456, 0xFF123456},
                        {0xFF204060, 0x00FFFFFF, 0xFF204060},
                        {0x00000000, 0x80FF0000, 0x80800000},
                        {0xFFFFFFFF, 0x40000000, 0xFFBFBFBF}};
  for (const auto& c : cases) {
    Canvas canvas(4, 4, c.dst);
    std::vector<MeshVertex> v;
    AddQuad(v, 0, 0, 4, 4, c.src, c.src);
    canvas.Draw(v);
    EXPECT_EQ(canvas.at(1, 2), c.want) << std::hex << c.src << " over " << c.dst;
  }
}

TEST(TriangleRasterizer, PixelAlignedQuadCoversExactlyItsPixelsOnce) {
  Canvas canvas(40, 30);
  std::vector<MeshVertex> v;
  // The diagonal of this 10 x 10 square runs through the centres of ten pixels, such as (10.5,
  // 5.5). Each of them must go to just one triangle; blending both would lift red from 128 to
  // about 192.
  AddQuad(v, 10, 5, 20, 15, 0x80FF8040, 0x80FF8040);
  canvas.Draw(v);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
      ASSERT_EQ(canvas.at(x, y), inside ? OnceOverBlack(0x80FF8040) : kBlack) << x << "," << y;
    }
  }
}

TEST(TriangleRasterizer, SharedEdgesOfAMeshAreNeitherGapsNorOverlaps) {
  // A jittered 8 x 8 grid over [4, 60) split into triangles with every slope, drawn
  // half-transparent: each pixel of the square is blended exactly once.
  std::mt19937 rng(3);
  // With points 7 apart and each moved by at most 1.7, neighbours stay at least 3.6 apart along
  // the grid and lean at most 3.4 across it. No triangle can flip over, so the mesh never overlaps
  // itself.
  std::uniform_real_distribution<float> jitter(-1.7f, 1.7f);
  float gx[9][9], gy[9][9];
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      // Points on the border keep their outer coordinate at 4 or 60 and may only slide along the
      // side. The outline stays an exact square, which lets the check below name every covered
      // pixel.
      const bool edge_x = i == 0 || i == 8, edge_y = j == 0 || j == 8;
      gx[i][j] = 4 + 7 * i + (edge_x ? 0 : jitter(rng));
      gy[i][j] = 4 + 7 * j + (edge_y ? 0 : jitter(rng));
    }
  }
  std::vector<MeshVertex> v;
  const uint32_t c = 0x80FFFFFF;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      const MeshVertex p00{gx[i][j], gy[i][j], c}, p10{gx[i + 1][j], gy[i + 1][j], c};
      const MeshVertex p01{gx[i][j + 1], gy[i][j + 1], c}, p11{gx[i + 1][j + 1], gy[i + 1][j + 1], c};
      // Alternate the diagonal and the winding.
      if ((i + j) % 2) {
        // These two triangles wind opposite ways and both run their shared diagonal from p11 to
        // p00, so ownership of an edge cannot rest on the direction in which it is listed.
        v.insert(v.end(), {p00, p10, p11, p00, p01, p11});
      } else {
        // Here the diagonal joins p01 and p10, and the two triangles run along it in opposite
        // directions.
        v.insert(v.end(), {p10, p00, p01, p01, p11, p10});
      }
    }
  }
  Canvas canvas(64, 64);
  canvas.Draw(v);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool inside = x >= 4 && x < 60 && y >= 4 && y < 60;
      ASSERT_EQ(canvas.at(x, y), inside ? OnceOverBlack(c) : kBlack) << x << "," << y;
    }
  }
}

TEST(TriangleRasterizer, ATriangleFanIsBlendedOncePerPixel) {
  std::vector<MeshVertex> v;
  const uint32_t c = 0x6040C0FF;
  for (int k = 0; k < 48; ++k) {
    // The end angle of one slice and the start angle of the next come from the same expression, so
    // their rim points are identical floats and the edges between slices match exactly.
    const double a0 = 2 * M_PI * k / 48, a1 = 2 * M_PI * (k + 1) / 48;
    v.push_back({32.3f, 31.7f, c});
    v.push_back({static_cast<float>(32.3 + 25 * std::cos(a0)), static_cast<float>(31.7 + 25 * std::sin(a0)), c});
    v.push_back({static_cast<float>(32.3 + 25 * std::cos(a1)), static_cast<float>(31.7 + 25 * std::sin(a1)), c});
  }
  Canvas canvas(64, 64);
  canvas.Draw(v);
  int covered = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint32_t p = canvas.at(x, y);
      ASSERT_TRUE(p == kBlack || p == OnceOverBlack(c)) << x << "," << y;
      const double r = std::hypot(x + 0.5 - 32.3, y + 0.5 - 31.7);
      // The sides of the 48-gon come as near as 25 * cos(pi / 48), about 24.95, to its middle. A
      // pixel centre within 24.5 is therefore surely covered, while those nearer the rim may go
      // either way.
      if (r < 24.5) {
        ASSERT_EQ(p, OnceOverBlack(c)) << "hole at " << x << "," << y;
      }
      covered += p != kBlack;
    }
  }
  // The polygon's area is about 1958 against 1963 for the circle; the tolerance of 40 leaves room
  // for that and for pixels cut by the rim.
  EXPECT_NEAR(covered, M_PI * 25 * 25, 40);
}

TEST(TriangleRasterizer, ColoursAreInterpolatedAcrossTheTriangle) {
  Canvas canvas(8, 100);
  std::vector<MeshVertex> v;
  AddQuad(v, 0, 0, 8, 100, 0xFFFF0000, 0xFF0000FF);
  canvas.Draw(v);
  for (int y = 0; y < 100; ++y) {
    // Colour is judged at the pixel centre: row 0 has t = 0.005, so red is about 253.7 and blue
    // about 1.3.
    const double t = (y + 0.5) / 100.0;
    const uint32_t p = canvas.at(3, y);
    EXPECT_NEAR(static_cast<double>((p >> 16) & 0xFF), 255 * (1 - t), 1.0) << y;
    EXPECT_NEAR(static_cast<double>(p & 0xFF), 255 * t, 1.0) << y;
    EXPECT_EQ(p >> 24, 0xFFu);
  }
  // Alpha fades too, premultiplied: the fringe of a line.
  Canvas fade(8, 100);
  std::vector<MeshVertex> w;
  // Both ends are white and only alpha falls, so over black each colour channel equals the
  // interpolated alpha. Row 49 has 0.505 of it left, about 129.
  AddQuad(w, 0, 0, 8, 100, 0xFFFFFFFF, 0x00FFFFFF);
  fade.Draw(w);
  for (int y = 0; y < 100; ++y) {
    const double t = 1.0 - (y + 0.5) / 100.0;
    EXPECT_NEAR(static_cast<double>((fade.at(3, y) >> 8) & 0xFF), 255 * t, 1.0) << y;
  }
}

TEST(TriangleRasterizer, StaysInsideTheClipAndTheTarget) {
  Canvas canvas(50, 50);
  // The long side lies on x + y = 400, far beyond the canvas corner at (50, 50), so the triangle
  // covers every pixel and the clip alone decides what is drawn.
  const std::vector<MeshVertex> v = {{-100, -100, 0xFFFFFFFF}, {500, -100, 0xFFFFFFFF}, {-100, 500, 0xFFFFFFFF}};
  // The clip is left, top, right, bottom, with right and bottom excluded: 20 x 5 pixels.
  RasterizeTriangles(canvas.target(), {10, 20, 30, 25}, v);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      ASSERT_EQ(canvas.at(x, y), (x >= 10 && x < 30 && y >= 20 && y < 25) ? 0xFFFFFFFFu : kBlack) << x << "," << y;
  // A clip beyond the target is cut to it.
  Canvas small(5, 5);
  RasterizeTriangles(small.target(), {-1000, -1000, 1000, 1000}, v);
  EXPECT_EQ(small.at(4, 4), 0xFFFFFFFFu);
}

TEST(TriangleRasterizer, BadGeometryDrawsNothingAndNeverCrashes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const uint32_t c = 0xFFFFFFFF;
  // The fourth case would fill rows 0 to 9 if it were drawn, so its blank canvas shows the range
  // limit at work: 3e6 is above 2^21 = 2097152. The last triangle lies wholly inside pixel (0, 0)
  // but stops short of its centre at (0.5, 0.5).
  const std::vector<std::vector<MeshVertex>> cases = {
      {{nan, 0, c}, {10, 0, c}, {0, 10, c}},
      {{0, 0, c}, {inf, 0, c}, {0, 10, c}},
      {{0, 0, c}, {1e30f, 0, c}, {0, -1e30f, c}},
      {{0, 0, c}, {3e6f, 10, c}, {0, 10, c}},  // beyond the 2^21 pixel range
      {{0, 0, c}, {5, 5, c}, {10, 10, c}},     // collinear
      {{3, 3, c}, {3, 3, c}, {3, 3, c}},
      {{100, 100, c}, {120, 100, c}, {100, 120, c}},  // off the target
      {{0, 0, c}, {10, 0, c}},                        // incomplete
      {{0.1f, 0.1f, c}, {0.4f, 0.1f, c}, {0.1f, 0.4f, c}},  // misses every pixel centre
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    Canvas canvas(16, 16);
    canvas.Draw(cases[i]);
    for (uint32_t p : canvas.pixels) ASSERT_EQ(p, kBlack) << "case " << i;
  }
  Canvas canvas(16, 16);
  RasterizeTriangles({nullptr, 16, 16, 64}, canvas.all(), cases[6]);
  RasterizeTriangles({canvas.pixels.data(), 16, 16, 8}, canvas.all(), cases[6]);  // stride too small
  // The right and bottom of this clip lie before its left and top, so it is empty. The triangle
  // itself would cover about half the canvas.
  RasterizeTriangles(canvas.target(), {8, 8, 4, 4}, {{{0, 0, c}, {16, 0, c}, {0, 16, c}}});
  for (uint32_t p : canvas.pixels) ASSERT_EQ(p, kBlack);
}

}  // namespace
