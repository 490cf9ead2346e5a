// The analyzer's in-place forward FFT, apart so it can be checked against a plain DFT.
#pragma once

#include <array>
#include <complex>

namespace player_core::audio_visualization {

constexpr int kTransformSize = 2048;

// Radix-2 decimation in time over exactly 2048 points, unnormalised, in float.
void Transform(std::array<std::complex<float>, kTransformSize>& x);

// The same transform on split real and imaginary parts, without the bit-reversal
// permutation: the caller stores input point i at position BitReversed(i). Used by the
// analyzer, which fills the arrays in that order anyway; every value equals Transform's.
struct SplitSpectrum {
  alignas(16) std::array<float, kTransformSize> re;
  alignas(16) std::array<float, kTransformSize> im;
};
void TransformBitReversed(SplitSpectrum& x);
// The position of input point i (its 11 index bits reversed).
int BitReversed(int i);

}  // namespace player_core::audio_visualization
