#include "modules/tolvane_vt_avcodec/large_picture_threads.h"

#include <algorithm>
#include <cstdint>

namespace tl::vlc_plugins {
namespace {

// Beyond DCI 4K (4096 x 2304 with its tallest aspect) the pictures are counted.
constexpr uint64_t kLargePixels = uint64_t{4096} * 2304;
// What the frame threads' own pictures may take together (8-bit 4:2:0).
constexpr uint64_t kThreadPictureBytes = uint64_t{100} << 20;

}  // namespace

unsigned LargePictureDecodingThreads(unsigned width, unsigned height) {
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels <= kLargePixels) return 0;
  const uint64_t pictureBytes = pixels * 3 / 2;
  return static_cast<unsigned>(std::max<uint64_t>(1, kThreadPictureBytes / pictureBytes));
}

}  // namespace tl::vlc_plugins
