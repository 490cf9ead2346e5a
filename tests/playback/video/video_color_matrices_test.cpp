// The colour constants the reference maths and the frame converter share: each luma set
// must agree with itself, with the YCbCr matrix built from it and with the primaries
// conversions, so a mistyped digit shows here rather than as a colour cast.
#include "playback/video/video_color_matrices.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "playback/video/video_color.h"

namespace {

using tl::skia::kBt2020ToBt709;
using tl::skia::kBt709ToBt2020;
using tl::skia::kLumaBt2020;
using tl::skia::kLumaBt601;
using tl::skia::kLumaBt709;
using tl::skia::LumaCoefficients;
using tl::skia::LumaCoefficientsOf;
using tl::skia::VideoColor;

struct MatrixCase {
  int32_t code;  // VideoColor::matrix
  const LumaCoefficients* want;
  std::string name;
};

const MatrixCase kMatrices[] = {
    {0, &kLumaBt601, "BT.601"}, {1, &kLumaBt709, "BT.709"}, {2, &kLumaBt2020, "BT.2020"},
    {-1, &kLumaBt601, "unknown code -1"}, {3, &kLumaBt601, "unknown code 3"},
};

TEST(VideoColorMatrices, EveryCodeHasLumaWeightsThatAddUpToOne) {
  for (const auto& m : kMatrices) {
    const LumaCoefficients& k = LumaCoefficientsOf(m.code);
    EXPECT_EQ(&k, m.want) << m.name;
    EXPECT_NEAR(k.kr + k.kg + k.kb, 1.0f, 1e-6f) << m.name;
    EXPECT_NEAR(k.Weigh(1, 1, 1), 1.0f, 1e-6f) << m.name << ": white has luma 1";
  }
}

// The quantisation of one word size and range (BT.709 / BT.2100): luma `offset` + `lumaSpan`
// x Y', chroma `centre` + `chromaSpan` x C, as fractions of `word`.
struct Quantisation {
  bool tenBit;
  bool fullRange;
  float word, offset, lumaSpan, centre, chromaSpan;
};

constexpr Quantisation kQuantisations[] = {
    {false, false, 255, 16, 219, 128, 224},
    {false, true, 255, 0, 255, 128, 255},
    {true, false, 65535, 64 << 6, 876 << 6, 512 << 6, 896 << 6},
    {true, true, 65535, 0, 1023 << 6, 512 << 6, 1023 << 6},
};

TEST(VideoColorMatrices, EveryMatrixDecodesWhatItsLumaWeightsEncode) {
  const float colours[][3] = {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {0.8f, 0.4f, 0.2f}};
  for (const auto& m : kMatrices) {
    const LumaCoefficients& k = *m.want;
    for (const auto& q : kQuantisations) {
      const auto u = tl::skia::MakeVideoColorUniforms(VideoColor{m.code, 0, q.tenBit, q.fullRange, 0});
      for (const auto& c : colours) {
        // Y'CbCr as a camera writes it with the published weights.
        const float y = k.Weigh(c[0], c[1], c[2]);
        const float cb = (c[2] - y) / (2 * (1 - k.kb));
        const float cr = (c[0] - y) / (2 * (1 - k.kr));
        const float s[4] = {(q.offset + q.lumaSpan * y) / q.word, (q.centre + q.chromaSpan * cb) / q.word,
                            (q.centre + q.chromaSpan * cr) / q.word, 1};
        const std::array<float, 4>* rows[3] = {&u.rowR, &u.rowG, &u.rowB};
        for (int channel = 0; channel < 3; ++channel) {
          const auto& row = *rows[channel];
          const float got = row[0] * s[0] + row[1] * s[1] + row[2] * s[2] + row[3] * s[3];
          EXPECT_NEAR(got, c[channel], 1e-5f)
              << m.name << (q.tenBit ? " 10-bit" : " 8-bit") << (q.fullRange ? " full" : " video")
              << " range, colour " << c[0] << " " << c[1] << " " << c[2] << ", channel " << channel;
        }
      }
    }
  }
}

TEST(VideoColorMatrices, PrimariesConversionsUndoEachOtherAndKeepWhiteAndLuminance) {
  const float want709[3] = {kLumaBt709.kr, kLumaBt709.kg, kLumaBt709.kb};
  const float want2020[3] = {kLumaBt2020.kr, kLumaBt2020.kg, kLumaBt2020.kb};
  for (int i = 0; i < 3; ++i) {
    float rowSum709 = 0, rowSum2020 = 0;
    for (int j = 0; j < 3; ++j) {
      float product = 0;
      for (int n = 0; n < 3; ++n) product += kBt2020ToBt709[i][n] * kBt709ToBt2020[n][j];
      EXPECT_NEAR(product, i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
      rowSum709 += kBt2020ToBt709[i][j];
      rowSum2020 += kBt709ToBt2020[i][j];
    }
    EXPECT_NEAR(rowSum709, 1.0f, 1e-5f) << "D65 white stays white, row " << i;
    EXPECT_NEAR(rowSum2020, 1.0f, 1e-5f) << "D65 white stays white, row " << i;
    // A colour's luminance is the same whichever primaries describe it: column i of each
    // conversion weighed with the target's luma gives the source's luma weight of channel i.
    const float luma2020 = kLumaBt2020.Weigh(kBt709ToBt2020[0][i], kBt709ToBt2020[1][i], kBt709ToBt2020[2][i]);
    const float luma709 = kLumaBt709.Weigh(kBt2020ToBt709[0][i], kBt2020ToBt709[1][i], kBt2020ToBt709[2][i]);
    EXPECT_NEAR(luma2020, want709[i], 1e-4f) << "BT.709 channel " << i;
    EXPECT_NEAR(luma709, want2020[i], 1e-4f) << "BT.2020 channel " << i;
  }
}

}  // namespace
