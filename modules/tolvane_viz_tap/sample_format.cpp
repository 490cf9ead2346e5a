/*
 * Looks up a format's sample width and callback code, then uses that width to check that a block
 * holds whole frames.
 */
#include "modules/tolvane_viz_tap/sample_format.h"

#include <vlc_common.h>
#include <vlc_fourcc.h>

namespace tl::vlc_plugins {

std::optional<TapSampleFormat> TapFormatOf(uint32_t fourcc) {
  switch (fourcc) {
    case VLC_CODEC_F32L: return TapSampleFormat{4, 1};
    case VLC_CODEC_S16L: return TapSampleFormat{2, 2};
    case VLC_CODEC_S32L: return TapSampleFormat{4, 3};
    default: return std::nullopt;
  }
}

std::optional<size_t> WholeFrameSamples(size_t bytes, unsigned channels, TapSampleFormat format) {
  if (bytes == 0 || channels == 0) return std::nullopt;
  if (bytes % format.bytes_per_sample != 0) return std::nullopt;
  const size_t samples = bytes / format.bytes_per_sample;
  // Ten bytes of 2-byte stereo make 5 samples, which 2 channels cannot share evenly, so the result
  // is none.
  if (samples % channels != 0) return std::nullopt;
  return samples;
}

}  // namespace tl::vlc_plugins
