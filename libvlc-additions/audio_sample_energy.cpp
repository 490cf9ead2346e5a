/*
 * Measures the channel-weighted energy of a sample range in one audio frame. AudioRangeEnergy
 * checks the range, refreshes the cached ChannelWeights when the sample format or channel count
 * differs, and picks a loop by packed sample type; the loops then read planar or interleaved data
 * as the cache says. The result is a sum, not a mean, so a caller can add up several ranges and
 * divide by its own sample count. Passing the same peak variable to successive calls keeps a
 * running maximum.
 */
#include "libvlc-additions/audio_sample_energy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tolvane::media {
namespace {

// Declared without a general body, so a sample type that has no specialization below fails to
// build.
template <typename T>
double Scaled(T v);
// Unsigned samples are centred on 128: 0 gives -1, 128 gives 0 and 255 gives 0.9921875.
template <>
double Scaled<uint8_t>(uint8_t v) { return v / 128.0 - 1.0; }
template <>
double Scaled<int16_t>(int16_t v) { return v / 32768.0; }
template <>
double Scaled<int32_t>(int32_t v) { return v / 2147483648.0; }
// A double keeps 53 significant bits, so the low bits of large values are rounded before the
// division.
template <>
double Scaled<int64_t>(int64_t v) { return static_cast<double>(v) / 9223372036854775808.0; }
// Floating-point samples are not clamped, so the peak can exceed 1 here.
template <>
double Scaled<float>(float v) { return v; }
template <>
double Scaled<double>(double v) { return v; }

template <typename T>
double EnergyOf(const ChannelWeights& w, const AVFrame* frame, int start, int count,
                double* peak) {
  double energy = 0;
  // Starts from the caller's value, so the peak only rises across calls.
  double top = peak != nullptr ? *peak : 0;
  for (int c = 0; c < w.channels; ++c) {
    const T* samples;
    ptrdiff_t step;
    if (w.planar) {
      // Planar audio can have more channels than the frame's fixed data array has pointers;
      // extended_data covers them all.
      samples = reinterpret_cast<const T*>(frame->extended_data[c]) + start;
      step = 1;
    } else {
      // With 2 channels and start 10, channel 1 begins at element 21 and goes on to 23 and 25.
      samples = reinterpret_cast<const T*>(frame->extended_data[0]) +
                static_cast<ptrdiff_t>(start) * w.channels + c;
      step = w.channels;
    }
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      const double x = Scaled<T>(samples[i * step]);
      sum += x * x;
      // Taken before weighting, so a channel of weight 0 still raises the peak.
      top = std::max(top, std::fabs(x));
    }
    energy += w.weight[c] * sum;
  }
  if (peak != nullptr) *peak = top;
  return energy;
}

#if defined(__x86_64__)
// Does the work of EnergyOf<int32_t> for planar data, four samples at a time. Only this function
// is compiled for AVX2, so HasAvx2 must be true before it is called. Additions are grouped by
// lane, so the last bits may differ from the scalar sum.
__attribute__((target("avx2"))) double PlanarS32EnergyAvx2(const ChannelWeights& w,
                                                           const AVFrame* frame, int start,
                                                           int count, double* peak) {
  const __m256d scale = _mm256_set1_pd(1.0 / 2147483648.0);
  const __m256d sign = _mm256_set1_pd(-0.0);
  double energy = 0;
  double top = peak != nullptr ? *peak : 0;
  for (int c = 0; c < w.channels; ++c) {
    const int32_t* samples = reinterpret_cast<const int32_t*>(frame->extended_data[c]) + start;
    __m256d sum = _mm256_setzero_pd();
    __m256d max = _mm256_setzero_pd();
    int i = 0;
    // With count 10 this loop takes samples 0 to 7 and the scalar loop below takes 8 and 9.
    for (; i + 4 <= count; i += 4) {
      // An unaligned load, because start can fall on any sample.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
      const __m256d x = _mm256_mul_pd(_mm256_cvtepi32_pd(v), scale);
      sum = _mm256_add_pd(sum, _mm256_mul_pd(x, x));
      // Clearing the sign bit gives the absolute value.
      max = _mm256_max_pd(max, _mm256_andnot_pd(sign, x));
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, sum);
    double s = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    _mm256_store_pd(lanes, max);
    top = std::max({top, lanes[0], lanes[1], lanes[2], lanes[3]});
    for (; i < count; ++i) {
      const double x = samples[i] / 2147483648.0;
      s += x * x;
      top = std::max(top, std::fabs(x));
    }
    energy += w.weight[c] * s;
  }
  if (peak != nullptr) *peak = top;
  return energy;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// Leaves vector_path alone, so the caller's choice survives a change of format.
void Rebuild(ChannelWeights& w, const AVFrame* frame) {
  w.sample_format = static_cast<AVSampleFormat>(frame->format);
  w.packed_format = av_get_packed_sample_fmt(w.sample_format);
  w.planar = av_sample_fmt_is_planar(w.sample_format) != 0;
  w.channels = frame->ch_layout.nb_channels;
  for (int c = 0; c < w.channels && c < kMaxWeightedChannels; ++c) {
    w.weight[c] = ChannelWeight(av_channel_layout_channel_from_index(&frame->ch_layout, c));
  }
  w.initialized = true;
}

}  // namespace

double ChannelWeight(AVChannel channel) {
  switch (channel) {
    case AV_CHAN_LOW_FREQUENCY:
    case AV_CHAN_LOW_FREQUENCY_2:
      return 0.0;
    case AV_CHAN_BACK_LEFT:
    case AV_CHAN_BACK_RIGHT:
    case AV_CHAN_SIDE_LEFT:
    case AV_CHAN_SIDE_RIGHT:
      return 1.41;
    default:
      return 1.0;
  }
}

bool IsMeasuredSampleFormat(int format) {
  switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(format))) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S64:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
      return true;
    default:
      return false;
  }
}

double AudioRangeEnergy(ChannelWeights& weights, const AVFrame* frame, int start, int count,
                        double* peak) {
  const int channels = frame->ch_layout.nb_channels;
  // Subtracting count, already known to be positive, avoids overflow in start + count. With 1024
  // samples, start 900 and count 200 fail because 900 > 824.
  if (start < 0 || count < 1 || start > frame->nb_samples - count || channels < 1 ||
      channels > kMaxWeightedChannels || !IsMeasuredSampleFormat(frame->format)) {
    return 0;
  }
  if (!weights.initialized || weights.sample_format != frame->format ||
      weights.channels != channels) {
    Rebuild(weights, frame);
  }
  switch (weights.packed_format) {
    case AV_SAMPLE_FMT_U8:
      return EnergyOf<uint8_t>(weights, frame, start, count, peak);
    case AV_SAMPLE_FMT_S16:
      return EnergyOf<int16_t>(weights, frame, start, count, peak);
    case AV_SAMPLE_FMT_S32:
#if defined(__x86_64__)
      if (weights.planar && weights.vector_path && HasAvx2()) {
        return PlanarS32EnergyAvx2(weights, frame, start, count, peak);
      }
#endif
      return EnergyOf<int32_t>(weights, frame, start, count, peak);
    case AV_SAMPLE_FMT_S64:
      return EnergyOf<int64_t>(weights, frame, start, count, peak);
    case AV_SAMPLE_FMT_FLT:
      return EnergyOf<float>(weights, frame, start, count, peak);
    default:
      // Only AV_SAMPLE_FMT_DBL gets here, because IsMeasuredSampleFormat has turned away the rest.
      // A format added there needs its own case here, or its samples would be read as doubles.
      return EnergyOf<double>(weights, frame, start, count, peak);
  }
}

}  // namespace tolvane::media
