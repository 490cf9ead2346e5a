// A snapshot of the text layout cache's counters.
#pragma once

#include <cstdint>

namespace tl::skia {

struct TextLayoutCacheStats {
  uint64_t hits = 0;
  uint64_t misses = 0;
  uint64_t evictions = 0;
  // Layouts held now.
  uint64_t entries = 0;
  // Sum of the cost estimates of the layouts held.
  uint64_t bytes = 0;
};

}  // namespace tl::skia
