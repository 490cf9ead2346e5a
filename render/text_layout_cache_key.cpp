/*
 * Writes text and options as bytes, with a count before each string and a fixed width for
 * everything else, so that neighbouring fields cannot run into each other.
 */
#include "render/text_layout_cache_key.h"

#include <bit>
#include <cstdint>

namespace tl::skia::detail {
namespace {

void appendLittleEndian(std::string& key, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) key.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void appendFloatBits(std::string& key, float value) {
  appendLittleEndian(key, std::bit_cast<uint32_t>(value), 4);
}

}  // namespace

// Without the count, "ab" then "c" would give the same bytes as "a" then "bc".
void appendString(std::string& key, std::string_view bytes) {
  appendLittleEndian(key, bytes.size(), 8);
  key.append(bytes);
}

std::string makeCacheKey(std::string_view textBytes, char kind, const TextLayoutOptions& options,
                         std::string_view family, bool typefaceNote) {
  std::string key;
  // The 80 covers the fixed part of 46 bytes: 1 for kind, 3 * 8 for counts, 4 * 4 for floats and 5
  // single bytes.
  key.reserve(textBytes.size() + family.size() + options.locale.size() + 80);
  key.push_back(kind);
  appendString(key, textBytes);
  appendString(key, family);
  appendString(key, options.locale);
  appendFloatBits(key, options.fontSize);
  appendFloatBits(key, options.lineHeight);
  appendFloatBits(key, options.letterSpacing);
  appendFloatBits(key, options.maxWidth);
  key.push_back(options.wrap ? 1 : 0);
  key.push_back(options.bold ? 1 : 0);
  key.push_back(typefaceNote ? 1 : 0);
  key.push_back(static_cast<char>(options.align & 0xFF));
  key.push_back(static_cast<char>(options.direction & 0xFF));
  return key;
}

}  // namespace tl::skia::detail
