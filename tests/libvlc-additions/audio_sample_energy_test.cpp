/*
 * Checks AudioRangeEnergy, which sums the squared samples of a range of an audio frame, weighted
 * by channel, and raises a caller's peak. Frames are built in memory: MakeFrame allocates one, Put
 * or FillFormat writes known raw values, and the result is compared with a sum worked out by hand
 * or with the other code path. A ChannelWeights goes into each call; its vector_path flag picks
 * the path, and one test carries the same object from a stereo frame to a surround one.
 */
#include "libvlc-additions/audio_sample_energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace tolvane::media {
namespace {

struct FrameFree {
  // av_frame_free wants the address of a pointer so it can null it; here that is the by-value
  // parameter, which is enough because unique_ptr drops its own copy.
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

Frame MakeFrame(AVSampleFormat format, const AVChannelLayout& layout, int samples) {
  Frame f(av_frame_alloc());
  // Format, sample count and layout have to be set before av_frame_get_buffer, which sizes the
  // planes from them. The samples are not initialised here, so callers write those they want
  // measured.
  f->format = format;
  f->nb_samples = samples;
  f->sample_rate = 48000;
  av_channel_layout_copy(&f->ch_layout, &layout);
  EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
  return f;
}

// Writes the raw value of channel c, sample i.
template <typename T>
void Put(AVFrame* f, int c, int i, T value) {
  // Planar formats keep one plane per channel, indexed by sample alone; packed ones interleave all
  // channels in plane 0. In packed stereo, channel 1 of sample 3 is at 3 * 2 + 1 = 7. T must have
  // the sample width of the frame's format, as nothing checks it.
  const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(f->format));
  T* base = reinterpret_cast<T*>(f->extended_data[planar ? c : 0]);
  base[planar ? i : i * f->ch_layout.nb_channels + c] = value;
}

// Fills every sample with the raw value for "half scale" and its exact scaled value.
template <typename T>
double FillHalf(AVFrame* f, T raw, double scaled) {
  for (int c = 0; c < f->ch_layout.nb_channels; ++c) {
    for (int i = 0; i < f->nb_samples; ++i) Put<T>(f, c, i, raw);
  }
  return scaled;
}

double FillFormat(AVFrame* f) {
  // The packed equivalent folds each planar format into the same case; Put still reads the frame's
  // real format to place the samples.
  switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(f->format))) {
    case AV_SAMPLE_FMT_U8:
      // Unsigned 8-bit audio is centred on 128, so 192 scales to (192 - 128) / 128 = 0.5.
      return FillHalf<uint8_t>(f, 192, 0.5);
    case AV_SAMPLE_FMT_S16:
      // -16384 / 32768 = -0.5; a negative value also shows that the peak is taken from the
      // magnitude.
      return FillHalf<int16_t>(f, -16384, -0.5);
    case AV_SAMPLE_FMT_S32:
      return FillHalf<int32_t>(f, 1 << 30, 0.5);
    case AV_SAMPLE_FMT_S64:
      return FillHalf<int64_t>(f, int64_t{1} << 62, 0.5);
    case AV_SAMPLE_FMT_FLT:
      return FillHalf<float>(f, -0.5f, -0.5);
    default:
      return FillHalf<double>(f, 0.5, 0.5);
  }
}

TEST(AudioSampleEnergy, EveryMeasuredFormatScalesToUnitRange) {
  const AVSampleFormat kFormats[] = {
      AV_SAMPLE_FMT_U8,  AV_SAMPLE_FMT_U8P,  AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P,
      AV_SAMPLE_FMT_S32, AV_SAMPLE_FMT_S32P, AV_SAMPLE_FMT_S64, AV_SAMPLE_FMT_S64P,
      AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_DBL, AV_SAMPLE_FMT_DBLP};
  const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  for (AVSampleFormat format : kFormats) {
    for (bool vector_path : {false, true}) {
      Frame f = MakeFrame(format, stereo, 100);
      const double x = FillFormat(f.get());
      ChannelWeights weights;
      weights.vector_path = vector_path;
      // Each sample's square is 0.25 in all twelve formats, so the expected energy is 2 * 40 *
      // 0.25 = 20.
      double peak = 0;
      // Two channels of weight 1, 40 samples each.
      EXPECT_NEAR(AudioRangeEnergy(weights, f.get(), 10, 40, &peak), 2 * 40 * x * x, 1e-9)
          << av_get_sample_fmt_name(format);
      EXPECT_DOUBLE_EQ(peak, std::fabs(x)) << av_get_sample_fmt_name(format);
    }
  }
}

TEST(AudioSampleEnergy, ChannelsCountByTheirRole) {
  const AVChannelLayout layouts[] = {AV_CHANNEL_LAYOUT_5POINT1_BACK, AV_CHANNEL_LAYOUT_5POINT1,
                                     AV_CHANNEL_LAYOUT_7POINT1};
  for (const auto& layout : layouts) {
    char name[64];
    av_channel_layout_describe(&layout, name, sizeof name);
    for (int c = 0; c < layout.nb_channels; ++c) {
      // Only channel c carries signal.
      Frame f = MakeFrame(AV_SAMPLE_FMT_FLTP, layout, 10);
      for (int k = 0; k < layout.nb_channels; ++k) {
        for (int i = 0; i < 10; ++i) Put<float>(f.get(), k, i, k == c ? 0.5f : 0.0f);
      }
      // The expected weight comes from the channel's role, not its index, because the surround
      // pair is named back in one 5.1 layout and side in the other.
      const AVChannel role = av_channel_layout_channel_from_index(&layout, c);
      double want = 1.0;
      if (role == AV_CHAN_LOW_FREQUENCY) want = 0.0;
      if (role == AV_CHAN_BACK_LEFT || role == AV_CHAN_BACK_RIGHT || role == AV_CHAN_SIDE_LEFT ||
          role == AV_CHAN_SIDE_RIGHT) {
        want = 1.41;
      }
      ChannelWeights weights;
      double peak = 0;
      EXPECT_NEAR(AudioRangeEnergy(weights, f.get(), 0, 10, &peak), want * 10 * 0.25, 1e-12)
          << name << " channel " << c;
      // The peak is unweighted: a loud low-frequency channel still has one.
      EXPECT_DOUBLE_EQ(peak, 0.5) << name << " channel " << c;
    }
  }
}

TEST(AudioSampleEnergy, WeightsFollowAFrameWhoseLayoutChanges) {
  const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  const AVChannelLayout surround = AV_CHANNEL_LAYOUT_5POINT1;
  // One object serves both frames on purpose: weights kept from the stereo call would give a wrong
  // surround sum.
  ChannelWeights weights;
  Frame a = MakeFrame(AV_SAMPLE_FMT_FLTP, stereo, 4);
  FillFormat(a.get());
  EXPECT_NEAR(AudioRangeEnergy(weights, a.get(), 0, 4, nullptr), 2 * 4 * 0.25, 1e-12);
  Frame b = MakeFrame(AV_SAMPLE_FMT_FLTP, surround, 4);
  FillFormat(b.get());
  // FL FR FC LFE SL SR: 1 + 1 + 1 + 0 + 1.41 + 1.41.
  EXPECT_NEAR(AudioRangeEnergy(weights, b.get(), 0, 4, nullptr), 5.82 * 4 * 0.25, 1e-12);
}

TEST(AudioSampleEnergy, UnmeasurableRequestsGiveZeroAndKeepThePeak) {
  const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  Frame f = MakeFrame(AV_SAMPLE_FMT_S16, stereo, 10);
  FillFormat(f.get());
  struct Case {
    int start, count;
  };
  // For a frame of 10 samples: a negative start, an empty range, an end at 5 + 6 = 11, and a start
  // just past the last sample.
  const Case kCases[] = {{-1, 2}, {0, 0}, {5, 6}, {10, 1}};
  for (const auto& c : kCases) {
    ChannelWeights weights;
    // The frame holds samples of magnitude 0.5, so a peak that was updated or reset would no
    // longer be 0.25.
    double peak = 0.25;
    EXPECT_EQ(AudioRangeEnergy(weights, f.get(), c.start, c.count, &peak), 0.0) << c.start;
    EXPECT_EQ(peak, 0.25) << c.start;
  }
  Frame wrong = MakeFrame(AV_SAMPLE_FMT_S16, stereo, 10);
  // The format is spoiled only after allocation, since av_frame_get_buffer refuses a frame without
  // one.
  wrong->format = AV_SAMPLE_FMT_NONE;
  ChannelWeights weights;
  double peak = 0.25;
  EXPECT_EQ(AudioRangeEnergy(weights, wrong.get(), 0, 10, &peak), 0.0);
  EXPECT_EQ(peak, 0.25);
}

TEST(AudioSampleEnergy, VectorPathAgreesWithTheScalarPath) {
  const AVChannelLayout layout = AV_CHANNEL_LAYOUT_5POINT1;
  // 1031 is odd, so whatever the even vector width, some samples are left over for the tail.
  Frame f = MakeFrame(AV_SAMPLE_FMT_S32P, layout, 1031);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  for (int c = 0; c < layout.nb_channels; ++c) {
    for (int i = 0; i < f->nb_samples; ++i) Put<int32_t>(f.get(), c, i, any(rng));
  }
  // The magnitude 2^31 does not fit in int32_t, so an absolute value taken in 32-bit integers
  // would overflow. Of the ranges below, only the first contains sample 700.
  Put<int32_t>(f.get(), 2, 700, INT32_MIN);  // the largest magnitude, in a vector lane
  for (auto [start, count] : {std::pair{0, 1031}, std::pair{3, 17}, std::pair{1000, 31}}) {
    ChannelWeights scalar;
    ChannelWeights vector;
    vector.vector_path = true;
    double scalar_peak = 0;
    double vector_peak = 0;
    const double s = AudioRangeEnergy(scalar, f.get(), start, count, &scalar_peak);
    const double v = AudioRangeEnergy(vector, f.get(), start, count, &vector_peak);
    // The sums may differ by rounding when the additions are grouped differently, hence the
    // relative tolerance; the peak involves no sum and must match exactly.
    EXPECT_NEAR(v, s, s * 1e-12) << start;
    EXPECT_EQ(vector_peak, scalar_peak) << start;
  }
}

}  // namespace
}  // namespace tolvane::media
