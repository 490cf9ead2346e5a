/*
 * Tests the least recently used cache of layouts on its own, with costs given by hand instead of
 * measured. A lookup that succeeds counts a hit and renews its entry, while a miss is counted by
 * the caller through countMiss. Inserting evicts the oldest entries until both the entry limit and
 * the byte limit hold. The statistics are read before any further probing, because probing changes
 * the hits and the order.
 */
#include "render/text_layout_cache.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "render/text_layout_impl.h"

namespace {

using tl::skia::TextLayout;
using tl::skia::detail::TextLayoutCache;

std::shared_ptr<const TextLayout> someLayout() {
  // An Impl without content is enough, since these tests look at the pointer and at the cost
  // passed to insert.
  return std::make_shared<const TextLayout>(std::make_shared<TextLayout::Impl>());
}

// Keys held, by probing each one (a probe counts as a hit, so probes go last).
std::vector<std::string> held(TextLayoutCache& cache, const std::vector<std::string>& keys) {
  // The result follows the order of the keys asked for, not the order of use.
  std::vector<std::string> out;
  for (const std::string& key : keys) {
    if (cache.find(key) != nullptr) out.push_back(key);
  }
  return out;
}

TEST(TextLayoutCache, ALookupFindsTheSameObjectAndCountsAHit) {
  TextLayoutCache cache(4, 1000);
  auto layout = someLayout();
  EXPECT_EQ(cache.find("a"), nullptr);
  // The failed lookup above adds nothing to the misses: the single miss expected below comes from
  // this call.
  cache.countMiss();
  cache.insert("a", layout, 10);
  EXPECT_EQ(cache.find("a"), layout);
  const auto stats = cache.stats();
  EXPECT_EQ(stats.hits, 1u);
  EXPECT_EQ(stats.misses, 1u);
  EXPECT_EQ(stats.entries, 1u);
  EXPECT_EQ(stats.bytes, 10u);
}

TEST(TextLayoutCache, ZeroLimitsCacheNothing) {
  // Either limit at zero is enough to turn caching off, whatever the other one allows.
  for (auto [entries, bytes] : {std::pair<size_t, size_t>{0, 1000}, {4, 0}}) {
    TextLayoutCache cache(entries, bytes);
    cache.insert("a", someLayout(), 10);
    EXPECT_EQ(cache.stats().entries, 0u);
    EXPECT_EQ(cache.find("a"), nullptr);
  }
}

TEST(TextLayoutCache, TheLeastRecentlyUsedEntryGoesFirst) {
  TextLayoutCache one(1, 1000);
  one.insert("a", someLayout(), 10);
  one.insert("b", someLayout(), 10);
  EXPECT_EQ(one.stats().evictions, 1u);
  EXPECT_EQ(held(one, {"a", "b"}), std::vector<std::string>{"b"});

  // A lookup makes its entry the most recent one.
  TextLayoutCache two(2, 1000);
  two.insert("a", someLayout(), 10);
  two.insert("b", someLayout(), 10);
  // This lookup leaves "b" as the oldest entry; without it, inserting "c" would evict "a".
  ASSERT_NE(two.find("a"), nullptr);
  two.insert("c", someLayout(), 10);
  EXPECT_EQ(held(two, {"a", "b", "c"}), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(two.stats().evictions, 1u);
}

TEST(TextLayoutCache, TheByteLimitEvictsUntilTheNewEntryFits) {
  TextLayoutCache cache(10, 100);
  cache.insert("a", someLayout(), 40);
  cache.insert("b", someLayout(), 40);
  cache.insert("c", someLayout(), 50);  // 130 > 100: "a" must go, 90 fits
  EXPECT_EQ(cache.stats().bytes, 90u);
  EXPECT_EQ(cache.stats().evictions, 1u);
  EXPECT_EQ(held(cache, {"a", "b", "c"}), (std::vector<std::string>{"b", "c"}));
}

TEST(TextLayoutCache, AnEntryAboveTheByteLimitIsNotCachedAndEvictsNothing) {
  TextLayoutCache cache(10, 100);
  cache.insert("a", someLayout(), 60);
  // At 101 bytes the entry could not fit even into an empty cache. It has to be refused before
  // eviction starts, or "a" would be lost for nothing.
  cache.insert("huge", someLayout(), 101);
  const auto stats = cache.stats();
  EXPECT_EQ(stats.entries, 1u);
  EXPECT_EQ(stats.evictions, 0u);
  EXPECT_EQ(stats.bytes, 60u);
  EXPECT_EQ(cache.find("huge"), nullptr);
}

TEST(TextLayoutCache, ClearingKeepsTheCountersAndTheHeldLayouts) {
  TextLayoutCache cache(1, 100);
  auto kept = someLayout();
  cache.countMiss();
  cache.insert("a", kept, 10);
  ASSERT_NE(cache.find("a"), nullptr);
  // With room for one entry this evicts "a", the only eviction counted; the entry that clear()
  // drops later does not add to it.
  cache.insert("b", someLayout(), 10);
  cache.clear();
  const auto stats = cache.stats();
  EXPECT_EQ(stats.entries, 0u);
  EXPECT_EQ(stats.bytes, 0u);
  EXPECT_EQ(stats.hits, 1u);
  EXPECT_EQ(stats.misses, 1u);
  EXPECT_EQ(stats.evictions, 1u);
  // The layout was evicted long before, but this shared pointer still owns it.
  EXPECT_EQ(kept->textLength(), 0u);
}

TEST(TextLayoutCache, CostArithmeticStopsAtTheLargestSize) {
  constexpr size_t kMax = std::numeric_limits<size_t>::max();
  // Plain arithmetic would wrap round to 3, and a huge layout would pass for a tiny one under the
  // byte limit.
  EXPECT_EQ(tl::skia::detail::saturatingAdd(kMax - 1, 5), kMax);
  EXPECT_EQ(tl::skia::detail::saturatingAdd(2, 3), 5u);
  EXPECT_EQ(tl::skia::detail::saturatingMultiply(kMax / 2, 3), kMax);
  // A zero factor must give zero, not the largest size.
  EXPECT_EQ(tl::skia::detail::saturatingMultiply(0, kMax), 0u);
  EXPECT_EQ(tl::skia::detail::saturatingMultiply(48, 1000), 48000u);
}

}  // namespace
