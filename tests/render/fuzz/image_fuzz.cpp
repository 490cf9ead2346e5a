// libFuzzer entry: any bytes through the renderer's image decoder must end in a usable bitmap
// or a clean refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/image_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ui::fmx::detail::Bitmap bitmap;
  if (tl::skia::decodeImage(data, size, &bitmap) && !ui::fmx::detail::bitmap_is_usable(bitmap)) {
    std::abort();
  }
  return 0;
}
