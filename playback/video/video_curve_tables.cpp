/*
 * Samples the transfer curves once into read-only tables, in two forms: evenly spaced values with
 * their rises, and cubics fitted in double and stored as float. GetTables builds them all inside a
 * function-local static, so concurrent first callers wait for one build and later calls return the
 * same object. PrepareVideoConverterTables only triggers that build early; without it the first
 * GetTables call bears the cost.
 */
#include "playback/video/video_curve_tables.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "playback/video/video_color.h"
#include "playback/video/video_frame_converter.h"

namespace tl::skia::video_conversion {
namespace {

template <typename F>
Table MakeTable(float limit, F f) {
  Table t;
  t.limit = limit;
  t.scale = Table::kSteps / limit;
  float next = f(0.0f);
  for (int i = 0; i <= Table::kSteps; ++i) {
    const float value = next;
    // The last step gets a rise of 0, so an input clamped to limit yields f(limit) without needing
    // an entry beyond it.
    next = i < Table::kSteps ? f(limit * (i + 1) / Table::kSteps) : value;
    t.pairs[2 * i] = value;
    t.pairs[2 * i + 1] = next - value;
  }
  return t;
}

// Segment i spans [start(i), start(i + 1)].
template <typename F, typename S>
Cubics FitCubics(int segments, F f, S start) {
  Cubics cubics;
  for (int i = 0; i < segments; ++i) {
    const double a = start(i), b = start(i + 1);
    double t[4], y[4];
    for (int k = 0; k < 4; ++k) {
      // The points are about 0.038, 0.309, 0.691 and 0.962, all inside the segment, so
      // neighbouring cubics share no sample and may differ minutely where they meet.
      t[k] = 0.5 - 0.5 * std::cos(3.14159265358979323846 * (2 * k + 1) / 8);
      y[k] = f(a + t[k] * (b - a));
    }
    // The interpolating polynomial in Lagrange form, multiplied out.
    double c[4] = {};
    for (int k = 0; k < 4; ++k) {
      double p[4] = {1, 0, 0, 0};
      double d = 1;
      int degree = 0;
      for (int j = 0; j < 4; ++j) {
        if (j == k) continue;
        d *= t[k] - t[j];
        // Multiplies p by (t - t[j]) in place; m runs downwards so that p[m - 1] is still the old
        // coefficient.
        for (int m = degree + 1; m > 0; --m) p[m] = p[m - 1] - p[m] * t[j];
        p[0] *= -t[j];
        ++degree;
      }
      for (int m = 0; m < 4; ++m) c[m] += y[k] * p[m] / d;
    }
    cubics.c0[i] = static_cast<float>(c[0]);
    cubics.c1[i] = static_cast<float>(c[1]);
    cubics.c2[i] = static_cast<float>(c[2]);
    cubics.c3[i] = static_cast<float>(c[3]);
  }
  return cubics;
}

// Nine octaves from 2^-9 to 1, two halves each; the cubics' remaining segments stay zero.
constexpr int kSrgbHalfOctaves = 18;

float HalfOctaveStart(int i) {
  // i = 0 gives 236 << 22, which is 2^-9; i = 1 gives 1.5 x 2^-9; i = 18 gives 1.0.
  const uint32_t bits = static_cast<uint32_t>(kSrgbFirstHalfOctave + i) << 22;
  return std::bit_cast<float>(bits);
}

}  // namespace

const Tables& GetTables() {
  static const Tables tables = [] {
    Tables t;
    t.pqNits100 = MakeTable(1.0f, [](float x) { return PqEotfNits(x) / 100.0f; });
    // Saturated out-of-range codes give signals up to about 2.1; 4 covers every code.
    t.hlg = MakeTable(4.0f, HlgInverseOetf);
    t.gamma24 = MakeTable(4.0f, [](float x) { return std::pow(x, 2.4f); });
    // Only entry 0 meets the floor, holding about 0.063 instead of 0; step 1 is already 1/8192.
    t.pow02 = MakeTable(1.0f, [](float x) { return std::pow(std::max(x, 0.000001f), 0.2f); });
    t.srgb = MakeTable(1.0f, SrgbEncode);
    t.pqSdr = FitCubics(
        Cubics::kSegments, [](double x) { return PqEotfNits(static_cast<float>(x)) / 203.0; },
        [](int i) { return static_cast<double>(i) / Cubics::kSegments; });
    t.srgbPower = FitCubics(kSrgbHalfOctaves, [](double x) { return SrgbEncodePower(static_cast<float>(x)); },
                            HalfOctaveStart);
    for (int i = 0; i <= ByteTable::kSteps; ++i) {
      const float code = SrgbEncode(static_cast<float>(i) / ByteTable::kSteps) * 255.0f;
      t.srgbCodes.codes[i] = static_cast<uint8_t>(std::clamp(std::lround(code), 0L, 255L));
    }
    return t;
  }();
  return tables;
}

}  // namespace tl::skia::video_conversion

namespace tl::skia {

void PrepareVideoConverterTables() { (void)video_conversion::GetTables(); }

}  // namespace tl::skia
