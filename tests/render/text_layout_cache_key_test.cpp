/*
 * Checks the byte string under which a text layout is cached. A key is one mode byte, then the
 * text, the family and the locale, each behind its length in eight bytes, then four floats as raw
 * bits and five single bytes. The tests read a key back piece by piece, change one input at a time
 * to see the key change, and show that the lengths keep neighbouring strings from running
 * together.
 */
#include "render/text_layout_cache_key.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace {

using tl::skia::TextLayoutOptions;
using tl::skia::detail::appendString;
using tl::skia::detail::makeCacheKey;

uint64_t readLittleEndian(const std::string& key, size_t at, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    // The cast to uint8_t comes first because a plain char may be signed: 0xFF would otherwise
    // widen to all ones and spoil the higher bytes.
    value |= static_cast<uint64_t>(static_cast<uint8_t>(key[at + i])) << (8 * i);
  }
  return value;
}

TEST(TextLayoutCacheKey, PiecesFollowEachOtherInTheirOrder) {
  TextLayoutOptions options;
  options.locale = "pl";
  options.fontSize = 12.5f;
  options.lineHeight = 20;
  options.letterSpacing = -0.5f;
  options.maxWidth = 300;
  options.wrap = false;
  options.bold = true;
  options.align = 0x102;  // only the low byte is kept
  options.direction = 2;
  const std::string key = makeCacheKey("text", 'u', options, "Family", true);

  // The strings take 4, 6 and 2 bytes. The other 46 are the mode byte, three lengths of 8, four
  // floats of 4 and five single bytes: 1 + 24 + 16 + 5. ASSERT guards the fixed offsets read
  // below.
  ASSERT_EQ(key.size(), 4u + 6u + 2u + 46u);
  EXPECT_EQ(key[0], 'u');
  EXPECT_EQ(readLittleEndian(key, 1, 8), 4u);
  EXPECT_EQ(key.substr(9, 4), "text");
  EXPECT_EQ(readLittleEndian(key, 13, 8), 6u);
  EXPECT_EQ(key.substr(21, 6), "Family");
  EXPECT_EQ(readLittleEndian(key, 27, 8), 2u);
  EXPECT_EQ(key.substr(35, 2), "pl");
  EXPECT_EQ(readLittleEndian(key, 37, 4), std::bit_cast<uint32_t>(12.5f));
  EXPECT_EQ(readLittleEndian(key, 41, 4), std::bit_cast<uint32_t>(20.0f));
  EXPECT_EQ(readLittleEndian(key, 45, 4), std::bit_cast<uint32_t>(-0.5f));
  EXPECT_EQ(readLittleEndian(key, 49, 4), std::bit_cast<uint32_t>(300.0f));
  EXPECT_EQ(key[53], 0);  // wrap
  EXPECT_EQ(key[54], 1);  // bold
  EXPECT_EQ(key[55], 1);  // typeface note
  EXPECT_EQ(key[56], 2);  // align, low byte
  EXPECT_EQ(key[57], 2);  // direction
}

TEST(TextLayoutCacheKey, EveryOptionThatChangesALayoutChangesTheKey) {
  const TextLayoutOptions base;
  using Change = std::function<void(TextLayoutOptions&)>;
  const Change changes[] = {
      [](TextLayoutOptions& o) { o.locale = "th"; },
      [](TextLayoutOptions& o) { o.fontSize = 17; },
      [](TextLayoutOptions& o) { o.lineHeight = 1; },
      [](TextLayoutOptions& o) { o.letterSpacing = 1; },
      [](TextLayoutOptions& o) { o.maxWidth = 1; },
      // Negative zero is a valid width but another bit pattern.
      [](TextLayoutOptions& o) { o.maxWidth = -0.0f; },
      [](TextLayoutOptions& o) { o.wrap = false; },
      [](TextLayoutOptions& o) { o.bold = true; },
      [](TextLayoutOptions& o) { o.align = 0; },
      [](TextLayoutOptions& o) { o.direction = 1; },
  };
  // A set refuses a key it already holds, so each insert compares the new key with all earlier
  // ones, not just with the base.
  std::set<std::string> keys{makeCacheKey("a", 'w', base, "F", false)};
  for (const Change& change : changes) {
    TextLayoutOptions changed = base;
    change(changed);
    EXPECT_TRUE(keys.insert(makeCacheKey("a", 'w', changed, "F", false)).second);
  }
  EXPECT_TRUE(keys.insert(makeCacheKey("a", 'u', base, "F", false)).second);
  EXPECT_TRUE(keys.insert(makeCacheKey("a", 'w', base, "G", false)).second);
  EXPECT_TRUE(keys.insert(makeCacheKey("a", 'w', base, "F", true)).second);
  EXPECT_TRUE(keys.insert(makeCacheKey("b", 'w', base, "F", false)).second);
}

TEST(TextLayoutCacheKey, LengthPrefixesKeepNeighbouringPiecesApart) {
  TextLayoutOptions options;
  options.locale = "";
  const std::string first = makeCacheKey("ab", 'u', options, "c", false);
  // Joined without lengths, both pairs would read "abc" and two different requests would share one
  // layout.
  const std::string second = makeCacheKey("a", 'u', options, "bc", false);
  EXPECT_NE(first, second);

  std::string piece;
  // The explicit length of 3 keeps the zero byte inside the string, and the expected piece is 8
  // length bytes plus those 3.
  appendString(piece, std::string("x\0y", 3));
  EXPECT_EQ(piece, std::string("\x03\0\0\0\0\0\0\0x\0y", 11));
}

}  // namespace
