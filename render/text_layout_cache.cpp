/*
 * Keeps finished layouts in a map, with a list of their keys in order of use. A lookup moves its
 * key to the front; an insert drops keys from the back until the new layout fits. The map, the
 * list and the byte total must change together.
 */
#include "render/text_layout_cache.h"

#include <limits>

namespace tl::skia::detail {

// An unsigned sum that overflows wraps to less than either operand, so one comparison detects it.
size_t saturatingAdd(size_t a, size_t b) {
  const size_t sum = a + b;
  return sum < a ? std::numeric_limits<size_t>::max() : sum;
}

size_t saturatingMultiply(size_t a, size_t b) {
  if (a != 0 && b > std::numeric_limits<size_t>::max() / a) {
    return std::numeric_limits<size_t>::max();
  }
  return a * b;
}

TextLayoutCache::TextLayoutCache(size_t maxEntries, size_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

std::shared_ptr<const TextLayout> TextLayoutCache::find(const std::string& key) {
  auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  ++hits_;
  recency_.splice(recency_.begin(), recency_, found->second.position);
  return found->second.textLayout;
}

void TextLayoutCache::insert(std::string key, std::shared_ptr<const TextLayout> layout,
                             size_t cost) {
  if (maxEntries_ == 0 || maxBytes_ == 0) return;
  if (cost > maxBytes_) return;
  // currentBytes_ never passes maxBytes_, so the subtraction cannot wrap: with 100 allowed, 80
  // held and a cost of 30, 20 < 30 evicts.
  while (!recency_.empty() &&
         (entries_.size() >= maxEntries_ || maxBytes_ - currentBytes_ < cost)) {
    auto found = entries_.find(recency_.back());
    if (found != entries_.end()) {
      currentBytes_ -= found->second.cost;
      entries_.erase(found);
      ++evictions_;
    }
    recency_.pop_back();
  }
  recency_.push_front(key);
  entries_.emplace(std::move(key), Entry{std::move(layout), recency_.begin(), cost});
  currentBytes_ += cost;
}

TextLayoutCacheStats TextLayoutCache::stats() const {
  return TextLayoutCacheStats{hits_, misses_, evictions_, entries_.size(), currentBytes_};
}

void TextLayoutCache::clear() {
  entries_.clear();
  recency_.clear();
  currentBytes_ = 0;
}

}  // namespace tl::skia::detail
