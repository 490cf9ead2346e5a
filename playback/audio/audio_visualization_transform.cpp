#include "playback/audio/audio_visualization_transform.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace player_core::audio_visualization {
namespace {

constexpr int kBits = 11;
static_assert(1 << kBits == kTransformSize);

// Four floats in one register; compiles to plain SSE on x86-64 and keeps every product and
// sum an ordinary float operation, so results match the scalar code bit for bit.
typedef float Float4 __attribute__((vector_size(16)));

Float4 Load(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

// Twiddles of every stage, made once by the stage's own recurrence w = w * wlen in float,
// so the butterflies can run in any order without changing a single value.
struct Twiddles {
  // The stage with half length h keeps its h factors at [h - 1, 2h - 1).
  alignas(16) std::array<float, kTransformSize> re{};
  alignas(16) std::array<float, kTransformSize> im{};
  std::array<uint16_t, kTransformSize> reversed{};

  Twiddles() {
    for (int len = 2; len <= kTransformSize; len *= 2) {
      const float angle = -2.0f * std::numbers::pi_v<float> / static_cast<float>(len);
      const float wr = std::cos(angle);
      const float wi = std::sin(angle);
      float cr = 1.0f;
      float ci = 0.0f;
      const int half = len / 2;
      for (int j = 0; j < half; ++j) {
        re[half - 1 + j] = cr;
        im[half - 1 + j] = ci;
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

int BitReversed(int i) { return SharedTwiddles().reversed[i & (kTransformSize - 1)]; }

void TransformBitReversed(SplitSpectrum& x) {
  const Twiddles& t = SharedTwiddles();
  float* re = x.re.data();
  float* im = x.im.data();
  // The first two stages have one and two butterflies per block: too short to run along.
  for (int half = 1; half <= 2; half *= 2) {
    for (int s = 0; s < kTransformSize; s += 2 * half) {
      for (int j = 0; j < half; ++j) {
        const int a = s + j, b = s + j + half;
        const float wr = t.re[half - 1 + j], wi = t.im[half - 1 + j];
        const float vr = re[b] * wr - im[b] * wi;
        const float vi = re[b] * wi + im[b] * wr;
        const float ur = re[a], ui = im[a];
        re[a] = ur + vr;
        im[a] = ui + vi;
        re[b] = ur - vr;
        im[b] = ui - vi;
      }
    }
  }
  for (int half = 4; half < kTransformSize; half *= 2) {
    const float* wre = &t.re[half - 1];
    const float* wim = &t.im[half - 1];
    for (int s = 0; s < kTransformSize; s += 2 * half) {
      for (int j = 0; j < half; j += 4) {
        const int a = s + j, b = s + j + half;
        const Float4 wr = Load(wre + j), wi = Load(wim + j);
        const Float4 br = Load(re + b), bi = Load(im + b);
        const Float4 vr = br * wr - bi * wi;
        const Float4 vi = br * wi + bi * wr;
        const Float4 ur = Load(re + a), ui = Load(im + a);
        Store(re + a, ur + vr);
        Store(im + a, ui + vi);
        Store(re + b, ur - vr);
        Store(im + b, ui - vi);
      }
    }
  }
}

void Transform(std::array<std::complex<float>, kTransformSize>& x) {
  const Twiddles& t = SharedTwiddles();
  SplitSpectrum split;
  for (int i = 0; i < kTransformSize; ++i) {
    split.re[t.reversed[i]] = x[i].real();
    split.im[t.reversed[i]] = x[i].imag();
  }
  TransformBitReversed(split);
  for (int i = 0; i < kTransformSize; ++i) x[i] = {split.re[i], split.im[i]};
}

}  // namespace player_core::audio_visualization
