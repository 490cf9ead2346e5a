// The analyzer's in-place forward FFT, apart so it can be checked against a plain DFT.
#pragma once

#include <array>
#include <complex>

namespace player_core::audio_visualization {

constexpr int kTransformSize = 2048;

// Radix-2 decimation in time over exactly 2048 points, unnormalised, in float.
void Transform(std::array<std::complex<float>, kTransformSize>& x);

}  // namespace player_core::audio_visualization
