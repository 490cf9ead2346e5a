/*
 * Checks the in-place Transform against two independent references. Random complex input is
 * compared with a plain double-precision DFT, and an impulse and a constant are compared with
 * spectra known in closed form. The seed is fixed, so each run sees the same numbers.
 */
#include "playback/audio/audio_visualization_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

using player_core::audio_visualization::kTransformSize;
using player_core::audio_visualization::Transform;

TEST(AudioVisualizationTransform, MatchesAPlainDftOnRandomComplexInput) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::array<std::complex<float>, kTransformSize> x;
  for (auto& v : x) v = {dist(rng), dist(rng)};
  // Transform overwrites its argument, so the reference sum needs this copy of the input.
  const auto input = x;
  Transform(x);
  double worst = 0.0;
  for (int k = 0; k < kTransformSize; ++k) {
    std::complex<double> sum;
    for (int n = 0; n < kTransformSize; ++n) {
      // Reducing k * n modulo the size keeps the angle within one turn, where sin and cos lose no
      // accuracy: k = 3, n = 1000 gives 3000 % 2048 = 952.
      const double angle = -2.0 * std::numbers::pi * static_cast<double>((static_cast<int64_t>(k) * n) % kTransformSize) / kTransformSize;
      sum += std::complex<double>(input[n]) * std::complex<double>(std::cos(angle), std::sin(angle));
    }
    worst = std::max(worst, std::abs(sum - std::complex<double>(x[k])));
  }
  // Inputs of magnitude ~1 over 2048 points give outputs of ~45; float rounding stays far below.
  EXPECT_LT(worst, 0.01);
}

TEST(AudioVisualizationTransform, UnitImpulseGivesAFlatSpectrumAndConstantGivesDcOnly) {
  std::array<std::complex<float>, kTransformSize> impulse{};
  impulse[0] = 1.0f;
  Transform(impulse);
  for (int k = 0; k < kTransformSize; ++k) EXPECT_NEAR(std::abs(impulse[k] - 1.0f), 0.0f, 1e-6f) << k;

  std::array<std::complex<float>, kTransformSize> dc;
  dc.fill(1.0f);
  Transform(dc);
  EXPECT_FLOAT_EQ(dc[0].real(), static_cast<float>(kTransformSize));
  for (int k = 1; k < kTransformSize; ++k) EXPECT_LT(std::abs(dc[k]), 1e-3f) << k;
}

}  // namespace
