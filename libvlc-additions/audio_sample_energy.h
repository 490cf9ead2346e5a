// Channel-weighted energy of decoded audio, the measure behind the level, profile and
// mixing tools: low-frequency channels count 0, back and side channels 1.41, others 1.
#pragma once

#include <array>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

namespace tolvane::media {

constexpr int kMaxWeightedChannels = 64;

// Per measured input; rebuilt when a frame's sample format or channel count changes.
struct ChannelWeights {
  bool initialized = false;
  AVSampleFormat sample_format = AV_SAMPLE_FMT_NONE;
  AVSampleFormat packed_format = AV_SAMPLE_FMT_NONE;
  bool planar = false;
  int channels = 0;
  std::array<double, kMaxWeightedChannels> weight{};
  // Planar 32-bit integer frames take the AVX2 path when the processor has it.
  bool vector_path = false;
};

// Weight of one channel identity.
double ChannelWeight(AVChannel channel);

// Sum over channels of weight x sum of squared samples in [start, start + count), samples
// scaled to [-1, 1); *peak (may be null) becomes the largest absolute sample seen,
// unweighted. 0 with the peak unchanged for a bad range, 0 or more than 64 channels, or a
// format other than u8, s16, s32, s64, flt and dbl (packed or planar).
double AudioRangeEnergy(ChannelWeights& weights, const AVFrame* frame, int start, int count,
                        double* peak);

// True when the format is one the energy measures.
bool IsMeasuredSampleFormat(int format);

}  // namespace tolvane::media
