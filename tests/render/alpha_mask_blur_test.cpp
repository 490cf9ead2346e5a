/*
 * Exercises an in-place blur of 8-bit coverage masks. Each test builds a mask with a small opaque
 * block in the middle, blurs it through its raw pointer, size and stride, and inspects the bytes
 * left behind. Between them they measure the spread statistically, try sigmas that must change
 * nothing, compare a padded mask with a tight one, and use a sigma far wider than the mask.
 */
#include "render/alpha_mask_blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using tl::skia::detail::blurAlphaMask;

struct Mask {
  int width;
  int height;
  int stride;
  std::vector<uint8_t> pixels;
  // Accepts x up to stride - 1, so the padding can be reached too.
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * stride + x]; }
};

Mask dotMask(int size, int stride, uint8_t padding) {
  Mask mask{size, size, stride, std::vector<uint8_t>(static_cast<size_t>(stride) * size, 0)};
  for (int y = 0; y < size; ++y) {
    for (int x = size; x < stride; ++x) mask.at(x, y) = padding;
  }
  // A 4 x 4 opaque block in the middle carries enough mass to survive 8-bit rounding.
  for (int y = size / 2 - 2; y < size / 2 + 2; ++y) {
    for (int x = size / 2 - 2; x < size / 2 + 2; ++x) mask.at(x, y) = 255;
  }
  return mask;
}

TEST(AlphaMaskBlur, SpreadsLikeAGaussianOfTheSigma) {
  for (double sigma : {2.0, 4.0, 7.5}) {
    Mask mask = dotMask(96, 96, 0);
    blurAlphaMask(mask.pixels.data(), mask.width, mask.height, mask.stride, sigma);
    double mass = 0;
    double spread = 0;
    // The block covers 46 to 49, whose middle is 47.5.
    const double centre = 47.5;
    for (int y = 0; y < mask.height; ++y) {
      for (int x = 0; x < mask.width; ++x) {
        mass += mask.at(x, y);
        spread += mask.at(x, y) * (x - centre) * (x - centre);
      }
    }
    // Coverage is kept (within rounding), and the horizontal variance is the block's own
    // (16 / 12 - 1 / 12 = 1.25) plus that of the blur; three whole-pixel boxes come within a
    // tenth or so of the sigma.
    EXPECT_NEAR(mass, 16 * 255, 16 * 255 * 0.05) << sigma;
    EXPECT_NEAR(std::sqrt(spread / mass - 1.25), sigma, 0.12 * sigma) << sigma;
    // Symmetric about the block.
    EXPECT_EQ(mask.at(47 - 5, 47), mask.at(48 + 5, 47)) << sigma;
    // 42 and 53 both lie 5.5 from the centre.
    EXPECT_EQ(mask.at(47, 47 - 5), mask.at(47, 48 + 5)) << sigma;
  }
}

TEST(AlphaMaskBlur, TinySigmaLeavesTheMaskAlone) {
  // NaN compares false with everything, so it needs its own case beside zero and the negative
  // sigma.
  for (double sigma : {0.0, 0.3, -1.0, std::nan("")}) {
    Mask mask = dotMask(16, 16, 0);
    const auto before = mask.pixels;
    blurAlphaMask(mask.pixels.data(), mask.width, mask.height, mask.stride, sigma);
    EXPECT_EQ(mask.pixels, before) << sigma;
  }
}

TEST(AlphaMaskBlur, BytesBeyondTheWidthAreNeitherReadNorWritten) {
  Mask padded = dotMask(32, 40, 0xAB);
  Mask plain = dotMask(32, 32, 0);
  // Had the 0xAB bytes been read, coverage near the right edge would differ from the tight mask's.
  blurAlphaMask(padded.pixels.data(), padded.width, padded.height, padded.stride, 3);
  blurAlphaMask(plain.pixels.data(), plain.width, plain.height, plain.stride, 3);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_EQ(padded.at(x, y), plain.at(x, y)) << x << "," << y;
    for (int x = 32; x < 40; ++x) ASSERT_EQ(padded.at(x, y), 0xAB);
  }
}

TEST(AlphaMaskBlur, ASigmaWiderThanTheMaskStillStaysInBounds) {
  Mask mask = dotMask(8, 8, 0);
  blurAlphaMask(mask.pixels.data(), mask.width, mask.height, mask.stride, 500);
  // The block's mass of 16 x 255 = 4080 spread over a sigma of 500 peaks far below 1; the limit of
  // 1 leaves room for rounding.
  for (uint8_t value : mask.pixels) EXPECT_LE(value, 1);
}

}  // namespace
