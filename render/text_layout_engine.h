// Turns text and a few options into shared, immutable text layouts (Pango shapes and breaks
// lines, ICU finds graphemes and the paragraph direction) and keeps the recent ones in a
// bounded least-recently-used cache. Any thread; layouts are built one at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/text_layout.h"
#include "render/text_layout_cache_stats.h"
#include "render/text_layout_options.h"

namespace tl::skia {

class FontManager;
class Typeface;

class TextLayoutEngine {
 public:
  // Text after conversion: UTF-16 with the native-to-UTF-16 map, and the UTF-8 copy Pango
  // takes with its native-to-byte map.
  struct PreparedText {
    std::u16string text;
    std::vector<size_t> offsets;
    size_t length = 0;
    std::string utf8;
    std::vector<size_t> utf8Offsets;
  };

  // fontManager: null makes every layout fail. defaultTypeface: may be null; used when the
  // family option is empty. defaultFamily: UTF-8, may be empty (then the typeface's family).
  // maxEntries or maxBytes 0 turns the cache off.
  TextLayoutEngine(std::shared_ptr<FontManager> fontManager,
                   std::shared_ptr<const Typeface> defaultTypeface, std::string defaultFamily,
                   size_t maxEntries, size_t maxBytes);
  ~TextLayoutEngine();
  TextLayoutEngine(const TextLayoutEngine&) = delete;
  TextLayoutEngine& operator=(const TextLayoutEngine&) = delete;

  // Never null: every failure throws (std::invalid_argument for bad options or malformed text,
  // std::length_error for text beyond ICU's lengths, std::runtime_error otherwise).
  std::shared_ptr<const TextLayout> layout(std::wstring_view text,
                                           const TextLayoutOptions& options);
  // Native indices of UTF-8 text are code point indices.
  std::shared_ptr<const TextLayout> layout(std::string_view utf8,
                                           const TextLayoutOptions& options);

  TextLayoutCacheStats cacheStats() const;
  // Drops every cached layout; the counters keep their values and held layouts stay usable.
  void clearCache();

 private:
  struct Impl;
  std::shared_ptr<const TextLayout> findCached(const std::string& key);
  std::shared_ptr<const TextLayout> layoutPrepared(const TextLayoutOptions& options,
                                                   std::string key, PreparedText prepared);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tl::skia
