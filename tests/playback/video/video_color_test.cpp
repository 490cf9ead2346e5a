/*
 * Runs single colour samples through the video colour maths and compares the results with values
 * worked out by hand. A VideoColor description becomes uniforms through MakeVideoColorUniforms,
 * and ConvertVideoSample applies those to one Y'CbCr sample; the AdjustVideoSample cases start
 * from RGB instead. Small helpers turn integer codes and nit levels into the word fractions that
 * the conversion takes as planes. The tests share no state, so their order does not matter.
 */
#include "playback/video/video_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using tl::skia::AdjustVideoSample;
using tl::skia::ConvertVideoSample;
using tl::skia::MakeVideoColorUniforms;
using tl::skia::Rgb;
using tl::skia::VideoAdjustment;
using tl::skia::VideoColor;

// The ST 2084 inverse EOTF: the signal that shows `nits`.
double PqSignal(double nits) {
  // The constants satisfy c1 + c2 = 1 + c3, so 10000 nits gives y = 1 and a signal of 1. At 0 nits
  // y is 0 and the result is c1^m2, about 7e-7 rather than 0.
  const double m1 = 2610.0 / 16384.0, m2 = 2523.0 / 4096.0 * 128.0;
  const double c1 = 3424.0 / 4096.0, c2 = 2413.0 / 4096.0 * 32.0, c3 = 2392.0 / 4096.0 * 32.0;
  const double y = std::pow(nits / 10000.0, m1);
  return std::pow((c1 + c2 * y) / (1.0 + c3 * y), m2);
}

float Code8(int code) { return code / 255.0f; }
// The ten bits sit at the top of a 16-bit word, so code 1023 is 65472 of 65535, about 0.99904, and
// neutral chroma 512 is 32768 of 65535.
float Code10(int code) { return static_cast<float>(code << 6) / 65535.0f; }
// The word fraction of a full-range 10-bit luma that expands to `signal` (full range
// spans 65472 of the 65535).
float Full10(double signal) { return static_cast<float>(signal * 65472.0 / 65535.0); }

struct SampleCase {
  std::string what;
  VideoColor color;
  Rgb planes;  // Y, Cb, Cr as fractions of the word
  Rgb want;
  // Largest difference allowed per channel. The clamping rows use 0, which demands the exact
  // value.
  float tolerance;
};

TEST(VideoColor, SamplesConvertAsTheMathsSays) {
  // Values run matrix, transfer, ten-bit, full range, output mode. Transfer 0 is SDR, 1 PQ and 2
  // HLG; output mode 1 is EDR and 0 is SDR.
  const VideoColor sdr709{1, 0, false, false, 0};
  const VideoColor sdr601{0, 0, false, false, 0};
  const VideoColor full709{1, 0, false, true, 0};
  const VideoColor video10{2, 0, true, false, 0};
  const VideoColor full10{1, 0, true, true, 0};
  const VideoColor pqEdr{2, 1, true, true, 1};
  const VideoColor pqSdr{2, 1, true, true, 0};
  const VideoColor hlgEdr{2, 2, true, true, 1};
  const VideoColor hlgSdr{2, 2, true, true, 0};
  // A nit level first becomes a PQ signal and then a fraction of the full-range word. Both 100 and
  // 203 nits are needed because EDR output puts 1.0 at 100 nits, while the SDR tone curve takes
  // 203 nits as its 1.0.
  const float pq203 = Full10(PqSignal(203.0));
  const float pq100 = Full10(PqSignal(100.0));
  const float pq1000 = Full10(PqSignal(1000.0));
  // 203 nits is 1.0 before tone mapping; (1 + 1/W^2) / 2 keeps it below 1, and the sRGB
  // curve encodes that.
  const float w = 1000.0f / 203.0f;
  // W is about 4.926, so 1/W^2 is 0.0412, the linear value 0.5206 and the encoded grey about
  // 0.749. The HLG row can share it: a 75 % signal is about 0.265 of scene light, and 0.265^1.2 is
  // 0.203 of 1000 nits.
  const float graded = tl::skia::SrgbEncode((1.0f + 1.0f / (w * w)) / 2.0f);

  // Video range subtracts 16 and divides by 219, so luma code 126 gives 110/219 and 255 gives 1.09
  // before the clamp. BT.709 red has luma 16 + 219 x 0.2126 = 62.6, stored as 63; such rounding is
  // why the rows for pure red and blue allow 0.01. Neutral chroma, 128 or 512, keeps the channels
  // equal, so those rows test range and transfer alone.
  const SampleCase cases[] = {
      {"709 video range black", sdr709, {Code8(16), Code8(128), Code8(128)}, {0, 0, 0}, 1e-5f},
      {"709 video range white", sdr709, {Code8(235), Code8(128), Code8(128)}, {1, 1, 1}, 1e-5f},
      {"709 mid grey has no colour", sdr709, {Code8(126), Code8(128), Code8(128)},
       {110.0f / 219, 110.0f / 219, 110.0f / 219}, 1e-5f},
      {"709 super-white clamps to 1", sdr709, {Code8(255), Code8(128), Code8(128)}, {1, 1, 1}, 0},
      {"709 below black clamps to 0", sdr709, {Code8(0), Code8(128), Code8(128)}, {0, 0, 0}, 0},
      {"709 red", sdr709, {Code8(63), Code8(102), Code8(240)}, {1, 0, 0}, 0.01f},
      {"601 red", sdr601, {Code8(81), Code8(90), Code8(240)}, {1, 0, 0}, 0.01f},
      {"601 blue", sdr601, {Code8(41), Code8(240), Code8(110)}, {0, 0, 1}, 0.01f},
      {"full range 8-bit extremes", full709, {Code8(255), Code8(128), Code8(128)}, {1, 1, 1}, 1e-5f},
      {"full range 8-bit black", full709, {Code8(0), Code8(128), Code8(128)}, {0, 0, 0}, 1e-5f},
      {"10-bit video range black", video10, {Code10(64), Code10(512), Code10(512)}, {0, 0, 0}, 1e-5f},
      // BT.2020 SDR goes through gamma 2.4 and back with sRGB, so only the ends are fixed.
      {"10-bit video range white", video10, {Code10(940), Code10(512), Code10(512)}, {1, 1, 1}, 1e-4f},
      {"10-bit full range white", full10, {Code10(1023), Code10(512), Code10(512)}, {1, 1, 1}, 1e-5f},
      {"PQ at EDR: 100 nits is 1", pqEdr, {pq100, Code10(512), Code10(512)}, {1, 1, 1}, 2e-3f},
      {"PQ at EDR: 1000 nits is 10, unclamped", pqEdr, {pq1000, Code10(512), Code10(512)}, {10, 10, 10}, 2e-2f},
      {"PQ at SDR: 203 nits tone-mapped below 1", pqSdr, {pq203, Code10(512), Code10(512)},
       {graded, graded, graded}, 2e-3f},
      {"HLG at EDR: half signal", hlgEdr, {Full10(0.5), Code10(512), Code10(512)}, {0.25f / 3, 0.25f / 3, 0.25f / 3}, 1e-4f},
      {"HLG at EDR: full signal is about 1", hlgEdr, {Full10(1.0), Code10(512), Code10(512)}, {1, 1, 1}, 1e-3f},
      // 75 % HLG is the 203-nit reference white of a 1000-nit display, like PQ's 203 nits.
      {"HLG at SDR: 75 % grey as reference white", hlgSdr, {Full10(0.75), Code10(512), Code10(512)},
       {graded, graded, graded}, 3e-3f},
  };
  for (const auto& c : cases) {
    const Rgb got = ConvertVideoSample(MakeVideoColorUniforms(c.color), c.planes);
    EXPECT_NEAR(got.r, c.want.r, c.tolerance) << c.what;
    EXPECT_NEAR(got.g, c.want.g, c.tolerance) << c.what;
    EXPECT_NEAR(got.b, c.want.b, c.tolerance) << c.what;
  }
}

TEST(VideoColor, PqSdrToneMappingRollsHighlightsOffUpTo1000Nits) {
  const auto u = MakeVideoColorUniforms({2, 1, true, true, 0});
  // Starts below 0 so that the 0-nit step, which comes out close to 0, passes the strict
  // greater-than check.
  float previous = -1.0f;
  for (double nits : {0.0, 1.0, 50.0, 203.0, 400.0, 700.0, 950.0}) {
    // Chroma is neutral, so the three channels are equal and red alone can stand for the curve.
    const Rgb out = ConvertVideoSample(u, {Full10(PqSignal(nits)), Code10(512), Code10(512)});
    EXPECT_LT(out.r, 0.999f) << nits << " nits is not clipped white";
    EXPECT_GT(out.r, previous) << nits;
    previous = out.r;
  }
  // The white point of the curve is the 1000-nit display.
  const Rgb white = ConvertVideoSample(u, {Full10(PqSignal(1000.0)), Code10(512), Code10(512)});
  // 1000 nits is kept out of the loop because the curve reaches 1 here, which the loop's bound of
  // 0.999 would reject.
  EXPECT_NEAR(white.r, 1.0f, 2e-3f);
}

TEST(VideoColor, EdrPrimariesTakeBt709ColoursIntoBt2020) {
  // An SDR BT.709 red at EDR output: linear 1.0 red becomes the BT.2020 column of red.
  const Rgb out = ConvertVideoSample(MakeVideoColorUniforms({1, 0, false, true, 1}),
                                     {Code8(54), Code8(99), Code8(255)});
  // The rounded codes do not decode to a pure red: R is 54/255 + 1.5748 x 127/255, about 0.996.
  // Expecting 1.0 would miss the 1e-4 tolerance, so the expected colour is built from the same
  // sample decoded at SDR output.
  const Rgb direct = ConvertVideoSample(MakeVideoColorUniforms({1, 0, false, true, 0}),
                                        {Code8(54), Code8(99), Code8(255)});
  // Undoes the 2.4 gamma to get linear light. Green decodes to slightly under 0 here, and pow of a
  // negative base would be NaN, so this relies on SDR output clamping at 0.
  const float r = std::pow(direct.r, 2.4f), g = std::pow(direct.g, 2.4f), b = std::pow(direct.b, 2.4f);
  EXPECT_NEAR(out.r, 0.627404f * r + 0.329283f * g + 0.043313f * b, 1e-4f);
  EXPECT_NEAR(out.g, 0.069097f * r + 0.919540f * g + 0.011362f * b, 1e-4f);
  EXPECT_NEAR(out.b, 0.016391f * r + 0.088013f * g + 0.895595f * b, 1e-4f);
}

struct AdjustCase {
  std::string what;
  // Listed as brightness, contrast, saturation, then whether the BT.2020 luma weights apply.
  VideoAdjustment adjustment;
  Rgb in;
  Rgb want;
};

TEST(VideoColor, AdjustmentFollowsContrastBrightnessSaturation) {
  // The two weight sets give 0.4706 and 0.4932 for this colour, far enough apart for the 1e-5
  // tolerance to tell which was used.
  const float lum709 = 0.2126f * 0.8f + 0.7152f * 0.4f + 0.0722f * 0.2f;
  const float lum2020 = 0.2627f * 0.8f + 0.678f * 0.4f + 0.0593f * 0.2f;
  // Each row moves at most one setting away from 1, so a failure points at one step. Saturation 2
  // gives 2c - luma: red ends at 1.129, showing that there is no upper clamp, while blue comes to
  // -0.071 and is raised to 0.
  const AdjustCase cases[] = {
      {"identity keeps the colour", {1, 1, 1, false}, {0.8f, 0.4f, 0.2f}, {0.8f, 0.4f, 0.2f}},
      {"identity clamps negatives", {1, 1, 1, false}, {0.2f, -0.1f, 0.7f}, {0.2f, 0.0f, 0.7f}},
      {"brightness scales", {2, 1, 1, false}, {0.3f, 0.4f, 0.1f}, {0.6f, 0.8f, 0.2f}},
      {"brightness 0 is black", {0, 1, 1, false}, {0.3f, 0.4f, 0.1f}, {0, 0, 0}},
      {"contrast 0 is mid grey", {1, 0, 1, false}, {0.9f, 0.1f, 0.3f}, {0.5f, 0.5f, 0.5f}},
      {"contrast 2 spreads about 0.5", {1, 2, 1, false}, {0.6f, 0.5f, 0.2f}, {0.7f, 0.5f, 0.0f}},
      {"saturation 0 is the BT.709 luminance", {1, 1, 0, false}, {0.8f, 0.4f, 0.2f}, {lum709, lum709, lum709}},
      {"saturation 0 with wide luma", {1, 1, 0, true}, {0.8f, 0.4f, 0.2f}, {lum2020, lum2020, lum2020}},
      {"saturation 2 doubles the distance from grey", {1, 1, 2, false}, {0.8f, 0.4f, 0.2f},
       {2 * 0.8f - lum709, 2 * 0.4f - lum709, std::max(0.0f, 2 * 0.2f - lum709)}},
  };
  for (const auto& c : cases) {
    const Rgb got = AdjustVideoSample(c.adjustment, c.in);
    EXPECT_NEAR(got.r, c.want.r, 1e-5f) << c.what;
    EXPECT_NEAR(got.g, c.want.g, 1e-5f) << c.what;
    EXPECT_NEAR(got.b, c.want.b, 1e-5f) << c.what;
  }
}

TEST(VideoColor, UniformsFlagWideGamutAndCarryModes) {
  // Crossing matrix with transfer shows that the wide flag follows the matrix code and is not
  // affected by the transfer.
  for (int matrix : {0, 1, 2}) {
    for (int transfer : {0, 1, 2}) {
      const auto u = MakeVideoColorUniforms({matrix, transfer, true, false, 1});
      EXPECT_EQ(u.wide, matrix == 2 ? 1 : 0);
      EXPECT_EQ(u.transfer, transfer);
      EXPECT_EQ(u.outputMode, 1);
      // Luma alone never feeds chroma into R or B: red ignores Cb, blue ignores Cr.
      EXPECT_EQ(u.rowR[1], 0.0f);
      EXPECT_EQ(u.rowB[2], 0.0f);
    }
  }
}

}  // namespace
