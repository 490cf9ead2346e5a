#include "form/bitmap.h"

#include <atomic>

namespace ui::fmx {

uint64_t allocate_bitmap_identity() {
  // The one piece of process-wide state of the form runtime: pictures may be decoded on
  // any thread, and the renderer keys its images by these numbers.
  static std::atomic<uint64_t> next_identity{1};
  return next_identity.fetch_add(1, std::memory_order_relaxed);
}

namespace detail {

bool bitmap_is_usable(const Bitmap& bitmap) {
  if (bitmap.width == 0 || bitmap.height == 0) return false;
  if (static_cast<uint64_t>(bitmap.stride) < static_cast<uint64_t>(bitmap.width) * 4) return false;
  return bitmap.pixels.size() >=
         static_cast<uint64_t>(bitmap.height) * static_cast<uint64_t>(bitmap.stride);
}

}  // namespace detail
}  // namespace ui::fmx
