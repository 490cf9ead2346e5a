// The engine's least-recently-used store of finished layouts, bounded by a number of entries
// and by an estimate of their bytes. Not locked itself: the engine's lock guards every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/text_layout_cache_stats.h"

namespace tl::skia {
class TextLayout;
}

namespace tl::skia::detail {

class TextLayoutCache {
 public:
  // Either limit 0 turns caching off.
  TextLayoutCache(size_t maxEntries, size_t maxBytes);

  // Null when absent; a hit is counted and the entry becomes the most recent.
  std::shared_ptr<const TextLayout> find(const std::string& key);
  void countMiss() { ++misses_; }
  // Caches the layout unless caching is off or cost is above the byte limit; evicts the least
  // recently used entries until it fits. key: not already cached.
  void insert(std::string key, std::shared_ptr<const TextLayout> layout, size_t cost);

  TextLayoutCacheStats stats() const;
  // Counters keep their values.
  void clear();

 private:
  struct Entry {
    std::shared_ptr<const TextLayout> textLayout;
    std::list<std::string>::iterator position;
    size_t cost = 0;
  };

  size_t maxEntries_;
  size_t maxBytes_;
  size_t currentBytes_ = 0;
  uint64_t hits_ = 0;
  uint64_t misses_ = 0;
  uint64_t evictions_ = 0;
  std::list<std::string> recency_;  // most recent first
  std::unordered_map<std::string, Entry> entries_;
};

// a + b and a * b, stopping at the largest size.
size_t saturatingAdd(size_t a, size_t b);
size_t saturatingMultiply(size_t a, size_t b);

}  // namespace tl::skia::detail
