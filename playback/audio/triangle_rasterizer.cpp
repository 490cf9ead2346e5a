#include "playback/audio/triangle_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tl::skia {
namespace {

// Positions are snapped to 1/256 pixel so that the edge tests are exact integer maths.
constexpr int kSubpixelBits = 8;
constexpr float kSubpixels = 1 << kSubpixelBits;
constexpr int64_t kHalfPixel = 1 << (kSubpixelBits - 1);
// Keeps every edge product below 2^62.
constexpr float kLargestCoordinate = 2097152.0f;  // 2^21 pixels

struct Fixed {
  int64_t x;
  int64_t y;
};

struct Premultiplied {
  float a, r, g, b;  // 0..255
};

Premultiplied Premultiply(uint32_t argb) {
  const float a = static_cast<float>(argb >> 24);
  const float scale = a / 255.0f;
  return {a, static_cast<float>((argb >> 16) & 0xFF) * scale,
          static_cast<float>((argb >> 8) & 0xFF) * scale, static_cast<float>(argb & 0xFF) * scale};
}

// Floor and ceiling of n / d for d > 0, for any sign of n.
int64_t FloorDiv(int64_t n, int64_t d) {
  const int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t n, int64_t d) {
  const int64_t q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

// One directed edge a -> b. At pixel column i of a row it gives E(i) = d - s * i, positive
// inside the (counter-clockwise on screen, y down) triangle.
struct Edge {
  int64_t dx, dy;
  int64_t ax, ay;
  // Ties go to exactly one of the two triangles sharing an edge, since the shared edge
  // runs in opposite directions in them.
  bool owns_boundary;

  Edge(Fixed a, Fixed b)
      : dx(b.x - a.x), dy(b.y - a.y), ax(a.x), ay(a.y),
        owns_boundary(dy < 0 || (dy == 0 && dx > 0)) {}

  int64_t At(int64_t px, int64_t py) const { return dx * (py - ay) - dy * (px - ax); }

  // Narrows [lo, hi] to the columns whose centres pass this edge in the row whose centre is py.
  void Narrow(int64_t py, int64_t& lo, int64_t& hi) const {
    // E(i) at centre (i * 256 + 128, py) = d - s * i.
    const int64_t d = dx * (py - ay) - dy * (kHalfPixel - ax);
    const int64_t s = dy << kSubpixelBits;
    if (s == 0) {
      if (!(d > 0 || (d == 0 && owns_boundary))) hi = lo - 1;
      return;
    }
    if (s > 0) {  // E falls with i: i < d / s (or <= on an owned boundary)
      hi = std::min(hi, owns_boundary ? FloorDiv(d, s) : CeilDiv(d, s) - 1);
    } else {  // E rises with i: i > -d / -s (or >=)
      lo = std::max(lo, owns_boundary ? CeilDiv(-d, -s) : FloorDiv(-d, -s) + 1);
    }
  }
};

uint32_t Blend(uint32_t dst, const Premultiplied& src) {
  const uint32_t sa = static_cast<uint32_t>(src.a + 0.5f);
  const auto channel = [&](float s, int shift) {
    const uint32_t sc = std::min(static_cast<uint32_t>(s + 0.5f), sa);
    const uint32_t dc = (dst >> shift) & 0xFF;
    uint32_t t = dc * (255 - sa) + 128;
    t = (t + (t >> 8)) >> 8;  // exact rounding of dc * (255 - sa) / 255
    return std::min<uint32_t>(sc + t, 255) << shift;
  };
  return channel(src.a, 24) | channel(src.r, 16) | channel(src.g, 8) | channel(src.b, 0);
}

void Triangle(const PixelTarget& target, const PixelClip& clip, Fixed p0, Fixed p1, Fixed p2,
              Premultiplied c0, Premultiplied c1, Premultiplied c2) {
  int64_t area = Edge(p0, p1).At(p2.x, p2.y);
  if (area == 0) return;
  if (area < 0) {
    std::swap(p1, p2);
    std::swap(c1, c2);
    area = -area;
  }
  const Edge e01(p0, p1), e12(p1, p2), e20(p2, p0);

  // Rows whose centres (j * 256 + 128) lie within the triangle's vertical extent.
  const int64_t min_y = std::min({p0.y, p1.y, p2.y});
  const int64_t max_y = std::max({p0.y, p1.y, p2.y});
  const int64_t min_x = std::min({p0.x, p1.x, p2.x});
  const int64_t max_x = std::max({p0.x, p1.x, p2.x});
  const int64_t row_first = std::max<int64_t>(CeilDiv(min_y - kHalfPixel, 1 << kSubpixelBits), clip.y0);
  const int64_t row_last = std::min<int64_t>(FloorDiv(max_y - kHalfPixel, 1 << kSubpixelBits), clip.y1 - 1);
  const int64_t col_first = std::max<int64_t>(CeilDiv(min_x - kHalfPixel, 1 << kSubpixelBits), clip.x0);
  const int64_t col_last = std::min<int64_t>(FloorDiv(max_x - kHalfPixel, 1 << kSubpixelBits), clip.x1 - 1);
  if (row_first > row_last || col_first > col_last) return;

  const bool opaque = c0.a >= 255.0f && c1.a >= 255.0f && c2.a >= 255.0f;
  const bool flat = std::memcmp(&c0, &c1, sizeof c0) == 0 && std::memcmp(&c0, &c2, sizeof c0) == 0;
  const float inv_area = 1.0f / static_cast<float>(area);
  // Barycentric weights of p1 (from e20) and p2 (from e01) change by these per column.
  const float step1 = -static_cast<float>(e20.dy << kSubpixelBits) * inv_area;
  const float step2 = -static_cast<float>(e01.dy << kSubpixelBits) * inv_area;
  const Premultiplied d1{c1.a - c0.a, c1.r - c0.r, c1.g - c0.g, c1.b - c0.b};
  const Premultiplied d2{c2.a - c0.a, c2.r - c0.r, c2.g - c0.g, c2.b - c0.b};
  const Premultiplied step{d1.a * step1 + d2.a * step2, d1.r * step1 + d2.r * step2,
                          d1.g * step1 + d2.g * step2, d1.b * step1 + d2.b * step2};
  uint32_t flat_pixel = 0;
  if (flat && opaque) flat_pixel = Blend(0, c0);

  auto* row_bytes = reinterpret_cast<unsigned char*>(target.pixels);
  for (int64_t j = row_first; j <= row_last; ++j) {
    const int64_t py = (j << kSubpixelBits) + kHalfPixel;
    int64_t lo = col_first;
    int64_t hi = col_last;
    e01.Narrow(py, lo, hi);
    e12.Narrow(py, lo, hi);
    e20.Narrow(py, lo, hi);
    if (lo > hi) continue;
    auto* row = reinterpret_cast<uint32_t*>(row_bytes + j * target.stride_bytes);
    if (flat && opaque) {
      std::fill(row + lo, row + hi + 1, flat_pixel);
      continue;
    }
    // Colours advance by a constant step per column; spans are short enough for the sum.
    const int64_t px = (lo << kSubpixelBits) + kHalfPixel;
    const float w1 = static_cast<float>(e20.At(px, py)) * inv_area;
    const float w2 = static_cast<float>(e01.At(px, py)) * inv_area;
    float ca = c0.a + d1.a * w1 + d2.a * w2, cr = c0.r + d1.r * w1 + d2.r * w2;
    float cg = c0.g + d1.g * w1 + d2.g * w2, cb = c0.b + d1.b * w1 + d2.b * w2;
    if (opaque) {
      // 16.16 fixed point between the span's clamped ends: linear, so never out of range.
      const int64_t count = hi - lo;
      const float span = static_cast<float>(count);
      const auto fixed = [](float v) { return static_cast<int32_t>(std::clamp(v, 0.0f, 255.0f) * 65536.0f); };
      int32_t r = fixed(cr), g = fixed(cg), b = fixed(cb);
      const int32_t dr = count ? static_cast<int32_t>((fixed(cr + step.r * span) - r) / count) : 0;
      const int32_t dg = count ? static_cast<int32_t>((fixed(cg + step.g * span) - g) / count) : 0;
      const int32_t db = count ? static_cast<int32_t>((fixed(cb + step.b * span) - b) / count) : 0;
      for (int64_t i = lo; i <= hi; ++i, r += dr, g += dg, b += db) {
        row[i] = 0xFF000000u | static_cast<uint32_t>((r + 0x8000) >> 16) << 16 |
                 static_cast<uint32_t>((g + 0x8000) >> 16) << 8 |
                 static_cast<uint32_t>((b + 0x8000) >> 16);
      }
    } else {
      for (int64_t i = lo; i <= hi; ++i, ca += step.a, cr += step.r, cg += step.g, cb += step.b) {
        row[i] = Blend(row[i], {std::clamp(ca, 0.0f, 255.0f), std::clamp(cr, 0.0f, 255.0f),
                                std::clamp(cg, 0.0f, 255.0f), std::clamp(cb, 0.0f, 255.0f)});
      }
    }
  }
}

bool Snap(const MeshVertex& v, float offset_x, float offset_y, Fixed& out) {
  const float x = v.x + offset_x;
  const float y = v.y + offset_y;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLargestCoordinate ||
      std::fabs(y) > kLargestCoordinate) {
    return false;
  }
  out = {std::llround(static_cast<double>(x) * kSubpixels), std::llround(static_cast<double>(y) * kSubpixels)};
  return true;
}

}  // namespace

void RasterizeTriangles(const PixelTarget& target, const PixelClip& clip_in,
                        std::span<const MeshVertex> vertices, float offset_x, float offset_y) {
  if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 ||
      target.stride_bytes < target.width * 4) {
    return;
  }
  const PixelClip clip{std::max(clip_in.x0, 0), std::max(clip_in.y0, 0),
                       std::min(clip_in.x1, target.width), std::min(clip_in.y1, target.height)};
  if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
  for (size_t t = 0; t + 3 <= vertices.size(); t += 3) {
    Fixed p[3];
    if (!Snap(vertices[t], offset_x, offset_y, p[0]) ||
        !Snap(vertices[t + 1], offset_x, offset_y, p[1]) ||
        !Snap(vertices[t + 2], offset_x, offset_y, p[2])) {
      continue;
    }
    Triangle(target, clip, p[0], p[1], p[2], Premultiply(vertices[t].argb),
             Premultiply(vertices[t + 1].argb), Premultiply(vertices[t + 2].argb));
  }
}

}  // namespace tl::skia
