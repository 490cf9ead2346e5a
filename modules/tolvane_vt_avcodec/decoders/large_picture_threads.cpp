#include "modules/tolvane_vt_avcodec/decoders/large_picture_threads.h"

#include <cstdint>

namespace tl::vlc_plugins {

bool DecodesOnePictureAtATime(unsigned width, unsigned height) {
  // DCI 4K with its tallest aspect, either way up.
  constexpr uint64_t kLargestFrameThreaded = uint64_t{4096} * 2304;
  return uint64_t{width} * height > kLargestFrameThreaded;
}

}  // namespace tl::vlc_plugins
