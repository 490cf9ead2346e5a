// The PCM formats the visualization tap passes on, and whether a block can be dispatched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tl::vlc_plugins {

struct TapSampleFormat {
  unsigned bytes_per_sample;
  int format_code;  // 1 float32, 2 int16, 3 int32 (the visualization callback's codes)
};

// "f32l" -> 4 bytes, 1; "s16l" -> 2, 2; "s32l" -> 4, 3; anything else: none. The argument
// is the playback core's fourcc.
std::optional<TapSampleFormat> TapFormatOf(uint32_t fourcc);

// Samples over all channels in a block of `bytes`, or none when the block is empty, has no
// channels, or does not divide into whole samples and whole frames.
std::optional<size_t> WholeFrameSamples(size_t bytes, unsigned channels, TapSampleFormat format);

}  // namespace tl::vlc_plugins
