/*
 * Checks the analyzer that turns interleaved audio blocks into frames for drawing: a scope line,
 * 64 spectrum bands, and rms and peak per channel. Each accepted block enters a ring of 2048
 * samples and publishes one frame with the next sequence number, which snapshot returns. Scope and
 * bands describe the whole ring, while rms and peak describe the newest block alone. Most signals
 * are built so that the expected values follow from sample positions or FFT bins.
 */
#include "playback/audio/audio_visualization_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "tests/playback/audio/pcm_signal.h"

namespace {

using player_core::audio_visualization::Analyzer;
using player_core::audio_visualization::Frame;
using player_core::audio_visualization::kBandCount;

// `frames` frames of `channels` channels; channel c of frame n is f(n, c).
template <typename F>
std::vector<float> Interleaved(uint64_t frames, unsigned channels, F f) {
  std::vector<float> out(frames * channels);
  for (uint64_t n = 0; n < frames; ++n)
    for (unsigned c = 0; c < channels; ++c) out[n * channels + c] = static_cast<float>(f(n, c));
  return out;
}

// Full-scale sine whose frequency is the centre of FFT bin `bin`.
double BinSine(uint64_t n, int bin) {
  // Makes exactly `bin` whole cycles in 2048 samples, so the ring holds no broken cycle when the
  // sine fills it.
  return std::sin(2.0 * std::numbers::pi * bin * static_cast<double>(n) / 2048.0);
}

Frame Analyze(const std::vector<float>& pcm, unsigned channels) {
  Analyzer a;
  a.consumeFloatInterleaved(pcm.data(), pcm.size(), channels);
  return a.snapshot();
}

// Leaves out the sequence, which counts blocks, so that frames from different analyzers can be
// compared.
bool SameFrameContent(const Frame& a, const Frame& b) {
  return a.scopeMix == b.scopeMix && a.scopeLeft == b.scopeLeft && a.scopeRight == b.scopeRight &&
         a.bands == b.bands && a.rms == b.rms && a.peak == b.peak;
}

TEST(AudioVisualizationAnalyzer, NewAnalyzerPublishesAnEmptyFrame) {
  Analyzer a;
  const Frame f = a.snapshot();
  EXPECT_EQ(f.sequence, 0u);
  EXPECT_TRUE(SameFrameContent(f, Frame{}));
}

TEST(AudioVisualizationAnalyzer, SineAtABinCentreReadsFullScaleInItsBand) {
  // bin -> the band that holds it; the neighbours listed hold neither it nor a next bin.
  struct Case {
    int bin;
    int band;
    std::vector<int> quieter;
  };
  // Bins 917 and 918 lie on the two sides of the edge between bands 62 and 63. Bin 1023 is the
  // last one below half of the 2048 points.
  const Case cases[] = {
      {1, 0, {}},           {2, 7, {0}},         {31, 31, {29}},      {32, 32, {30}},
      {93, 41, {39, 43}},   {917, 62, {60}},     {918, 63, {61}},     {1023, 63, {61}},
  };
  for (const auto& c : cases) {
    const Frame f = Analyze(Interleaved(2048, 2, [&](uint64_t n, unsigned) { return BinSine(n, c.bin); }), 2);
    EXPECT_NEAR(f.bands[c.band], 1.0f, 0.001f) << "bin " << c.bin;
    // Compares values and not positions, because several low bands show the same bin and tie for
    // the maximum.
    EXPECT_EQ(*std::max_element(f.bands.begin(), f.bands.end()), f.bands[c.band]) << "bin " << c.bin;
    for (int q : c.quieter) EXPECT_LT(f.bands[q], 0.95f) << "bin " << c.bin << " band " << q;
  }
}

TEST(AudioVisualizationAnalyzer, AOneKilohertzToneLandsInItsBandAtEveryCommonRate) {
  // 1 kHz is bin 1000 * 2048 / rate; the band holding that bin is the loudest.
  const std::pair<double, int> cases[] = {{8000, 51}, {44100, 35}, {48000, 34}, {96000, 28}, {192000, 22}};
  for (const auto& [rate, band] : cases) {
    const Frame f = Analyze(Interleaved(4096, 2, [&](uint64_t n, unsigned) {
                              return 0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(n) / rate);
                            }), 2);
    const auto loudest = std::max_element(f.bands.begin(), f.bands.end()) - f.bands.begin();
    EXPECT_EQ(loudest, band) << rate;
    // Half of full scale still reads above 0.8, so band height is not proportional to amplitude.
    EXPECT_GT(f.bands[band], 0.8f) << rate;
  }
}

TEST(AudioVisualizationAnalyzer, BlocksOfAnyLengthKeepTheLast2048Samples) {
  // The lengths around 2048 fill the ring to one short, exactly, and one over; 100000 passes
  // through it many times in one call.
  for (const size_t length : {size_t{1}, size_t{7}, size_t{2047}, size_t{2048}, size_t{2049}, size_t{100000}}) {
    Analyzer a;
    // Three blocks of a ramp that continues across them (values modulo 4096 stay exact).
    uint64_t n = 0;
    for (int block = 0; block < 3; ++block) {
      std::vector<float> pcm(length);
      // Multiples of 1/4096 are exact in a float, so the scope can be compared without a
      // tolerance.
      for (auto& v : pcm) v = static_cast<float>(n++ % 4096) / 4096.0f;
      a.consumeFloatInterleaved(pcm.data(), pcm.size(), 1);
    }
    const Frame f = a.snapshot();
    EXPECT_EQ(f.sequence, 3u) << length;
    for (int i = 0; i < 256; ++i) {
      // Point i shows sample n - 2048 + 8 i, or silence before the first sample.
      const int64_t sample = static_cast<int64_t>(n) - 2048 + 8 * i;
      const float want = sample < 0 ? 0.0f : static_cast<float>(sample % 4096) / 4096.0f;
      // With three blocks of 7, n is 21: point 255 shows sample 13, point 254 sample 5, and point
      // 253 would be sample -3, so it and all older points are silent.
      ASSERT_EQ(f.scopeLeft[i], want) << length << " point " << i;
    }
  }
}

TEST(AudioVisualizationAnalyzer, LowestSevenBandsShowTheSameBin) {
  const Frame f = Analyze(
      Interleaved(4096, 2, [](uint64_t n, unsigned c) { return 0.3 * BinSine(n, 1 + c) + 0.2 * BinSine(n, 5); }), 2);
  // These bands must be equal to the last bit because they read one bin: bands 0 to 6 share bin 1
  // and bands 7 to 10 share bin 2. The left channel has a tone in bin 1 and the right one in bin
  // 2.
  for (int b = 1; b <= 6; ++b) EXPECT_EQ(f.bands[b], f.bands[0]) << b;
  for (int b = 8; b <= 10; ++b) EXPECT_EQ(f.bands[b], f.bands[7]) << b;
  EXPECT_GT(f.bands[0], 0.5f);
}

TEST(AudioVisualizationAnalyzer, LouderChannelWinsEachBand) {
  const auto left_only = Interleaved(2048, 2, [](uint64_t n, unsigned c) { return c == 0 ? BinSine(n, 93) : 0.0; });
  const auto right_only = Interleaved(2048, 2, [](uint64_t n, unsigned c) { return c == 1 ? BinSine(n, 93) : 0.0; });
  const Frame l = Analyze(left_only, 2);
  const Frame r = Analyze(right_only, 2);
  // The band takes the louder channel, so swapping the channels changes nothing. An average with
  // the silent channel would read below the full scale checked next.
  EXPECT_EQ(l.bands, r.bands);
  EXPECT_NEAR(l.bands[41], 1.0f, 0.001f);
}

TEST(AudioVisualizationAnalyzer, MonoGivesEqualChannelsAndMatchesDuplicatedStereo) {
  const auto signal = [](uint64_t n) { return 0.5 * BinSine(n, 40) + 0.25 * BinSine(n, 333); };
  const Frame mono = Analyze(Interleaved(3000, 1, [&](uint64_t n, unsigned) { return signal(n); }), 1);
  const Frame stereo = Analyze(Interleaved(3000, 2, [&](uint64_t n, unsigned) { return signal(n); }), 2);
  EXPECT_EQ(mono.scopeLeft, mono.scopeRight);
  // The mix equals either channel when both are the same, so it is an average and not a sum.
  EXPECT_EQ(mono.scopeLeft, mono.scopeMix);
  EXPECT_EQ(mono.rms[0], mono.rms[1]);
  EXPECT_EQ(mono.peak[0], mono.peak[1]);
  EXPECT_TRUE(SameFrameContent(mono, stereo));
  // A sine of amplitude a has a mean square of a * a / 2, so the two add up to 0.125 + 0.03125 and
  // the root is about 0.395. The tolerance is for the 3000 samples, which do not hold whole
  // cycles.
  EXPECT_NEAR(mono.rms[0], std::sqrt(0.5 * 0.25 + 0.5 * 0.0625), 0.01);
}

TEST(AudioVisualizationAnalyzer, ChannelsBeyondTheSecondAreIgnored) {
  const auto two = [](uint64_t n, unsigned c) { return c == 0 ? BinSine(n, 10) : 0.5 * BinSine(n, 200); };
  const Frame stereo = Analyze(Interleaved(2500, 2, two), 2);
  for (unsigned channels = 3; channels <= 8; ++channels) {
    const Frame many = Analyze(Interleaved(2500, channels, [&](uint64_t n, unsigned c) {
                                 // The further channels carry full-scale tones of their own, so
                                 // any leak into the mix, the levels or the bands would show.
                                 return c < 2 ? two(n, c) : (c % 2 ? 1.0 : -1.0) * BinSine(n, 700 + c);
                               }), channels);
    EXPECT_TRUE(SameFrameContent(many, stereo)) << channels;
  }
}

TEST(AudioVisualizationAnalyzer, ScopeShowsEveryEighthOfTheLast2048SamplesOldestFirst) {
  Analyzer a;
  // 3001 samples: ramp values tell which sample landed where.
  const auto ramp = Interleaved(3001, 2, [](uint64_t n, unsigned c) { return (c ? -1.0 : 1.0) * static_cast<double>(n) / 4096.0; });
  a.consumeFloatInterleaved(ramp.data(), ramp.size(), 2);
  const Frame f = a.snapshot();
  for (int i = 0; i < 256; ++i) {
    const float n = static_cast<float>(3001 - 2048 + 8 * i);
    EXPECT_FLOAT_EQ(f.scopeLeft[i], n / 4096.0f) << i;
    EXPECT_FLOAT_EQ(f.scopeRight[i], -n / 4096.0f) << i;
    EXPECT_FLOAT_EQ(f.scopeMix[i], 0.0f) << i;
  }
}

TEST(AudioVisualizationAnalyzer, BeforeTheRingIsFullTheOldPartIsSilent) {
  Analyzer a;
  // With 100 samples the sound starts at ring index 1948. Point 243 is index 1944 and still
  // silent; point 244 is index 1952 and the first to show 0.5.
  const auto ones = Interleaved(100, 1, [](uint64_t, unsigned) { return 0.5; });
  a.consumeFloatInterleaved(ones.data(), ones.size(), 1);
  const Frame f = a.snapshot();
  // The newest 100 samples are the last 100 / 8 points.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(f.scopeLeft[i], i * 8 >= 2048 - 100 ? 0.5f : 0.0f) << i;
}

TEST(AudioVisualizationAnalyzer, NonFiniteSamplesCountAsZeroAndOthersAreClamped) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Analyzer a;
  // Eight frames; the scope shows only the newest (index 2047) at its last point.
  const std::vector<float> pcm = {nan, 0.25f, inf, -inf, 2.0f, -3.0f, 0.5f, nan,
                                  -inf, 1e30f, 0.0f, 0.0f, 0.0f, 0.0f, 0.75f, -0.5f};
  // The 16 values make eight frames. Samples replaced by zero still count as frames, which is why
  // the sums below are divided by 8.
  a.consumeFloatInterleaved(pcm.data(), pcm.size(), 2);
  const Frame f = a.snapshot();
  // Peak is taken from absolute values after clamping, so 2 on the left and both -3 and 1e30 on
  // the right read as 1.
  EXPECT_EQ(f.peak[0], 1.0f);
  EXPECT_EQ(f.peak[1], 1.0f);
  // left: 0, 0, 1, 0.5, 0, 0, 0, 0.75 -> squares 1 + 0.25 + 0.5625
  EXPECT_FLOAT_EQ(f.rms[0], static_cast<float>(std::sqrt((1.0 + 0.25 + 0.5625) / 8.0)));
  // right: 0.25, 0, -1, 0, 1, 0, 0, -0.5
  EXPECT_FLOAT_EQ(f.rms[1], static_cast<float>(std::sqrt((0.0625 + 1.0 + 1.0 + 0.25) / 8.0)));
  // A single NaN in the ring would spread through the transform to every bin, so this also shows
  // that it was replaced before being stored.
  for (float v : f.bands) EXPECT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f);
  EXPECT_EQ(f.sequence, 1u);
}

TEST(AudioVisualizationAnalyzer, SilenceGivesBandsOfExactlyZero) {
  // 4096 values in two channels are 2048 frames, one full ring. Silence still counts as a block
  // and publishes a frame.
  const Frame f = Analyze(std::vector<float>(4096, 0.0f), 2);
  for (float v : f.bands) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(f.rms[0], 0.0f);
  EXPECT_EQ(f.sequence, 1u);
}

TEST(AudioVisualizationAnalyzer, IntegerFormatsConvertToTheSameScale) {
  struct Case {
    int16_t s16;
    int32_t s32;
    float want;
  };
  // Full scale is 32768 for 16 bits and 2147483648 for 32 bits, so the lowest value gives exactly
  // -1. The last row's 0 is not used; the loop works out its own values for the two maxima.
  const Case cases[] = {{-32768, INT32_MIN, -1.0f}, {16384, 1 << 30, 0.5f}, {0, 0, 0.0f},
                        {32767, INT32_MAX, 0.0f /* below 1 by one step */}};
  for (const auto& c : cases) {
    Analyzer a16;
    Analyzer a32;
    // Eight frames, so the newest scope point holds one of them.
    const std::vector<int16_t> s16(16, c.s16);
    const std::vector<int32_t> s32(16, c.s32);
    a16.consumeSigned16Interleaved(s16.data(), 16, 2);
    a32.consumeSigned32Interleaved(s32.data(), 16, 2);
    const float want16 = c.s16 == 32767 ? 32767.0f / 32768.0f : c.want;
    // The nearest float to this quotient is 1, while 32767 / 32768 can be held exactly.
    const float want32 = c.s32 == INT32_MAX ? static_cast<float>(2147483647.0 / 2147483648.0) : c.want;
    EXPECT_EQ(a16.snapshot().scopeLeft[255], want16) << c.s16;
    EXPECT_EQ(a16.snapshot().peak[1], std::fabs(want16)) << c.s16;
    EXPECT_EQ(a32.snapshot().scopeLeft[255], want32) << c.s32;
  }
  // The same sine in all three formats reads the same spectrum.
  const auto f32 = test::Pcm(test::Sine(0.5, 93 * 48000.0 / 2048, 48000), test::PcmFormat::Float32, 2, 0, 2048);
  const auto s16 = test::Pcm(test::Sine(0.5, 93 * 48000.0 / 2048, 48000), test::PcmFormat::Signed16, 2, 0, 2048);
  const auto s32 = test::Pcm(test::Sine(0.5, 93 * 48000.0 / 2048, 48000), test::PcmFormat::Signed32, 2, 0, 2048);
  Analyzer af, a16, a32;
  af.consumeFloatInterleaved(reinterpret_cast<const float*>(f32.data()), 4096, 2);
  a16.consumeSigned16Interleaved(reinterpret_cast<const int16_t*>(s16.data()), 4096, 2);
  a32.consumeSigned32Interleaved(reinterpret_cast<const int32_t*>(s32.data()), 4096, 2);
  for (int b = 0; b < kBandCount; ++b) {
    // The 16-bit form gets a wider tolerance because its rounding is coarser and shows in bands
    // that are nearly silent.
    EXPECT_NEAR(a16.snapshot().bands[b], af.snapshot().bands[b], 0.01f) << b;
    EXPECT_NEAR(a32.snapshot().bands[b], af.snapshot().bands[b], 1e-5f) << b;
  }
}

TEST(AudioVisualizationAnalyzer, RefusedBlocksPublishNothing) {
  Analyzer a;
  const std::vector<float> pcm(12, 0.5f);
  a.consumeFloatInterleaved(pcm.data(), 12, 2);
  const Frame before = a.snapshot();
  // A block must hold whole frames, so 11 values for two channels and 12 for five are refused, as
  // are zero channels, zero values and a null pointer. None of these may move the sequence or
  // change the ring's frame.
  a.consumeFloatInterleaved(pcm.data(), 11, 2);
  a.consumeFloatInterleaved(pcm.data(), 12, 5);
  a.consumeFloatInterleaved(pcm.data(), 12, 0);
  a.consumeFloatInterleaved(pcm.data(), 0, 2);
  a.consumeFloatInterleaved(nullptr, 12, 2);
  a.consumeSigned16Interleaved(nullptr, 12, 2);
  a.consumeSigned32Interleaved(nullptr, 12, 2);
  const Frame after = a.snapshot();
  EXPECT_EQ(after.sequence, before.sequence);
  EXPECT_TRUE(SameFrameContent(after, before));
}

TEST(AudioVisualizationAnalyzer, EveryBlockPublishesAndResetStartsOver) {
  Analyzer a;
  const auto tone = Interleaved(2048, 2, [](uint64_t n, unsigned) { return BinSine(n, 64); });
  a.consumeFloatInterleaved(tone.data(), tone.size(), 2);
  const float one_frame[2] = {0.125f, -0.125f};
  a.consumeFloatInterleaved(one_frame, 2, 2);
  Frame f = a.snapshot();
  EXPECT_EQ(f.sequence, 2u);
  // A one-frame block still gives the spectrum of the last 2048 samples.
  EXPECT_GT(f.bands[38], 0.99f);  // bins 61..67
  // Rms and peak come from the new one-frame block alone, not from the loud tone still in the
  // ring.
  EXPECT_EQ(f.rms[0], 0.125f);
  EXPECT_EQ(f.peak[1], 0.125f);
  // The extra frame moved the ring on by one, so point 255 now shows frame 2041 of the tone; its
  // right sample has index 2 * 2041 + 1 = 4083.
  EXPECT_EQ(f.scopeRight[255], tone[2 * 2048 - 2 * 7 + 1]);

  a.reset();
  f = a.snapshot();
  EXPECT_EQ(f.sequence, 0u);
  EXPECT_TRUE(SameFrameContent(f, Frame{}));
  a.consumeFloatInterleaved(one_frame, 2, 2);
  f = a.snapshot();
  EXPECT_EQ(f.sequence, 1u);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(f.scopeLeft[i], 0.0f) << "ring was not cleared at " << i;
  // Any tone left in the ring after the reset would lift a band far above this limit.
  EXPECT_LT(*std::max_element(f.bands.begin(), f.bands.end()), 0.1f);
}

TEST(AudioVisualizationAnalyzer, ReadersAlwaysSeeAWholeFrameFromOneBlock) {
  Analyzer a;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    // Block k holds the constant k / 4096 (k wraps): rms, peak and the newest scope
    // point all equal it, and the sequence tells k.
    for (uint64_t k = 1; !stop.load(); ++k) {
      const float v = static_cast<float>(k % 4096) / 4096.0f;
      // 64 values are 32 frames, more than the eight needed for scope point 255 to lie within the
      // newest block.
      const std::vector<float> block(64, v);
      a.consumeFloatInterleaved(block.data(), block.size(), 2);
    }
  });
  uint64_t seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (seen < 500 && std::chrono::steady_clock::now() < deadline) {
    // All three checks use one snapshot; separate calls could return frames from different blocks.
    const Frame f = a.snapshot();
    // Sequence 0 is the empty frame from before the first block and holds no constant to compare,
    // so it is not counted.
    if (f.sequence == 0) continue;
    const float v = static_cast<float>(f.sequence % 4096) / 4096.0f;
    ASSERT_EQ(f.rms[0], v);
    ASSERT_EQ(f.peak[1], v);
    ASSERT_EQ(f.scopeLeft[255], v);
    ++seen;
  }
  // The flag has to be set before the join, since the audio thread loops until it sees it.
  stop.store(true);
  audio.join();
  // A slow machine may reach the deadline with fewer than 500 frames and still pass, but not with
  // none.
  EXPECT_GT(seen, 0u);
}

}  // namespace
