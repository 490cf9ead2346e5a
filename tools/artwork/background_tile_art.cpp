// The background tile of form windows: a dark, faintly grained surface with fine diagonal
// lines. Every term repeats with the tile's size, so copies placed side by side show no seam.
#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "tools/artwork/artwork.h"

namespace tl::artwork {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 350;

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

double Unit(uint32_t h) { return (h & 0xFFFF) / 65535.0; }

// Smooth value noise on a lattice of `cells` x `rows` that wraps around the tile.
double WrappingNoise(int x, int y, int cells, int rows, uint32_t seed) {
  const double fx = static_cast<double>(x) * cells / kWidth;
  const double fy = static_cast<double>(y) * rows / kHeight;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const double tx = fx - x0;
  const double ty = fy - y0;
  const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
  const auto at = [&](int i, int j) {
    return Unit(Hash(static_cast<uint32_t>(i % cells), static_cast<uint32_t>(j % rows), seed));
  };
  const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * smooth(tx);
  const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * smooth(tx);
  return top + (bottom - top) * smooth(ty);
}

}  // namespace

cairo_surface_t* DrawBackgroundTile() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < kWidth; ++x) {
      // Broad clouds, a finer mottle, per-pixel grain and lines every 10 pixels at 45 degrees
      // (10 divides both sides, so the lines meet themselves across the edges).
      const double clouds = WrappingNoise(x, y, 4, 4, 1) - 0.5;
      const double mottle = WrappingNoise(x, y, 20, 14, 2) - 0.5;
      const double grain = Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 3)) - 0.5;
      const double phase = ((x + y) % 10) / 10.0;
      const double line = std::exp(-std::pow((phase - 0.5) / 0.12, 2));
      const double level = 21.0 + clouds * 7.0 + mottle * 2.5 + grain * 2.2 + line * 2.2;
      const auto v = [&](double tint) {
        return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(level + tint, 0.0), 255.0)));
      };
      // A slight blue cast, as in the rest of the player.
      row[x] = 0xFF000000u | v(-1.0) << 16 | v(0.5) << 8 | v(3.0);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace tl::artwork
