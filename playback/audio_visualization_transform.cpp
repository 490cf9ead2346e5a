#include "playback/audio_visualization_transform.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace player_core::audio_visualization {
namespace {

constexpr int kBits = 11;
static_assert(1 << kBits == kTransformSize);

// Twiddles of every stage, made once by the stage's own recurrence w = w * wlen in float,
// so the butterflies can run block-independent without changing a single value.
struct Twiddles {
  // Stage with half length h keeps its h factors at [h - 1, 2h - 1).
  std::array<std::complex<float>, kTransformSize - 1> w;
  std::array<uint16_t, kTransformSize> reversed;

  Twiddles() {
    for (int len = 2; len <= kTransformSize; len *= 2) {
      const float angle = -2.0f * std::numbers::pi_v<float> / static_cast<float>(len);
      const float wr = std::cos(angle);
      const float wi = std::sin(angle);
      float cr = 1.0f;
      float ci = 0.0f;
      const int half = len / 2;
      for (int j = 0; j < half; ++j) {
        w[half - 1 + j] = {cr, ci};
        const float nr = cr * wr - ci * wi;
        const float ni = cr * wi + ci * wr;
        cr = nr;
        ci = ni;
      }
    }
    for (int i = 0; i < kTransformSize; ++i) {
      int r = 0;
      for (int b = 0; b < kBits; ++b) r |= ((i >> b) & 1) << (kBits - 1 - b);
      reversed[i] = static_cast<uint16_t>(r);
    }
  }
};

const Twiddles& SharedTwiddles() {
  static const Twiddles twiddles;
  return twiddles;
}

}  // namespace

void Transform(std::array<std::complex<float>, kTransformSize>& x) {
  const Twiddles& t = SharedTwiddles();
  for (int i = 1; i < kTransformSize; ++i) {
    const int r = t.reversed[i];
    if (i < r) std::swap(x[i], x[r]);
  }
  // Plain float products: std::complex's operator* takes the slow checked path.
  float* d = reinterpret_cast<float*>(x.data());
  for (int half = 1; half < kTransformSize; half *= 2) {
    const std::complex<float>* w = &t.w[half - 1];
    for (int s = 0; s < kTransformSize; s += 2 * half) {
      for (int j = 0; j < half; ++j) {
        const int a = 2 * (s + j);
        const int b = 2 * (s + j + half);
        const float wr = w[j].real();
        const float wi = w[j].imag();
        const float vr = d[b] * wr - d[b + 1] * wi;
        const float vi = d[b] * wi + d[b + 1] * wr;
        const float ur = d[a];
        const float ui = d[a + 1];
        d[a] = ur + vr;
        d[a + 1] = ui + vi;
        d[b] = ur - vr;
        d[b + 1] = ui - vi;
      }
    }
  }
}

}  // namespace player_core::audio_visualization
