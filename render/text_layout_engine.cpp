/*
 * Turns text into a shared layout and remembers it under a key made from the unconverted input and
 * its options. A request is checked, keyed and looked up first; text not found is converted
 * without the engine lock, then laid out under it. That locked stage looks again, fills the tables
 * in order of dependency (graphemes, direction, paragraph, caret stops) and offers the result to
 * the cache. The engine mutex is taken before the font manager's Pango mutex, and code that needs
 * both must keep that order.
 */
#include "render/text_layout_engine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "render/font_manager.h"
#include "render/icu_text_breaks.h"
#include "render/layout_text_conversion.h"
#include "render/pango_paragraph.h"
#include "render/text_layout_cache.h"
#include "render/text_layout_cache_key.h"
#include "render/text_layout_impl.h"
#include "render/typeface.h"

namespace tl::skia {

static_assert(std::endian::native == std::endian::little,
              "cache keys hold wide text as its units' bytes, least significant first");
static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32");

struct TextLayoutEngine::Impl {
  Impl(size_t maxEntries, size_t maxBytes) : cache(maxEntries, maxBytes) {}
  // The guard is local to the body, so it unlocks before the members are destroyed, while
  // fontManager still keeps the mutex alive.
  ~Impl() {
    if (fontManager == nullptr) return;
    std::lock_guard pango(fontManager->pangoMutex());
    for (PangoContext*& context : contexts) {
      if (context != nullptr) g_object_unref(context);
    }
  }

  std::mutex mutex;  // guards everything below
  std::shared_ptr<FontManager> fontManager;
  std::shared_ptr<const Typeface> defaultTypeface;
  // Pango contexts stand for the font collection: [0] left-to-right, [1] right-to-left base
  // direction. Null without a font manager.
  PangoContext* contexts[2] = {nullptr, nullptr};
  std::string defaultFamily;
  detail::TextLayoutCache cache;
  detail::IcuGraphemeBreaker graphemeBreaker;
};

namespace {

// The largest signed 32-bit value; the checks use >=, so the longest input let through is
// 2147483646.
constexpr size_t kIcuLengthLimit = 2147483647;

// Runs before a key is made, so no NaN or infinity gets into one. The finite tests are needed
// beside the range tests because infinity passes > 0.
void checkOptions(const TextLayoutOptions& options) {
  const bool valid = std::isfinite(options.fontSize) && options.fontSize > 0 &&
                     std::isfinite(options.lineHeight) && options.lineHeight >= 0 &&
                     std::isfinite(options.letterSpacing) && std::isfinite(options.maxWidth) &&
                     options.maxWidth >= 0;
  if (!valid) throw std::invalid_argument("Invalid Skia text layout options");
}

// The key keeps only the low byte of align and direction, so a value outside their numbering
// (which lays out as left alignment or automatic direction) could share an entry with a valid
// value, and be answered with that layout. Such values are keyed as what they do.
const TextLayoutOptions& inRange(const TextLayoutOptions& options, TextLayoutOptions& scratch) {
  // An align of 260 has the low byte 4, the number of start alignment, and becomes 0 here. scratch
  // holds the corrected copy, so it must outlive the returned reference.
  const bool alignValid = options.align >= 0 && options.align <= 5;
  const bool directionValid = options.direction >= 0 && options.direction <= 2;
  if (alignValid && directionValid) return options;
  scratch = options;
  if (!alignValid) scratch.align = 0;
  if (!directionValid) scratch.direction = 0;
  return scratch;
}

bool hasThaiUnit(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char16_t unit) { return unit >= 0x0E00 && unit <= 0x0E7F; });
}

// The layout's place in the cost limit of the cache: its key, its text and tables at their
// capacities, and a flat charge per character for the paragraph and the caret stops. The UTF-8
// copy Pango holds and its index map count as well.
size_t estimateCost(size_t keyLength, const TextLayout::Impl& impl) {
  using detail::saturatingAdd;
  using detail::saturatingMultiply;
  // The cache stores each key twice, in its map and in its recency list. The sums saturate so that
  // a huge layout cannot wrap round to a small cost that the cache would accept.
  size_t cost = saturatingMultiply(2, keyLength);
  cost = saturatingAdd(cost, 160);
  cost = saturatingAdd(cost, saturatingMultiply(2, impl.text.capacity()));
  const size_t tables = saturatingAdd(
      saturatingAdd(impl.utf16Offsets.capacity(), impl.utf16Graphemes.capacity()),
      impl.graphemes.capacity());
  cost = saturatingAdd(cost, saturatingMultiply(8, tables));
  cost = saturatingAdd(cost, saturatingMultiply(48, std::max(impl.text.size(), impl.length)));
  cost = saturatingAdd(cost, impl.utf8.capacity());
  cost = saturatingAdd(cost, saturatingMultiply(8, impl.utf8Offsets.capacity()));
  return cost;
}

// Gives each placed grapheme a stop at either edge, sorts the stops into visual order and drops
// neighbours that coincide. Two left-to-right graphemes at 0 to 10 and 10 to 20 give index 0 at 0,
// index 1 upstream and downstream at 10, and index 2 at 20. Both middle stops stay, because a line
// break or a change of direction can draw them in different places. Needs offsetX, lines and
// graphemeBoxes from the paragraph step; empty text gets no stops.
void addCaretStops(TextLayout::Impl& impl) {
  const size_t utf16Length = impl.text.size();
  const auto& offsets = impl.utf16Offsets;
  const auto& bounds = impl.graphemes;
  std::vector<LayoutCaretStop>& stops = impl.caretStops;
  stops.reserve(2 * impl.graphemeBoxes.size());
  for (size_t g = 0; g + 1 < impl.utf16Graphemes.size(); ++g) {
    const size_t a = impl.utf16Graphemes[g];
    const size_t b = impl.utf16Graphemes[g + 1];
    if (a >= utf16Length || a >= b) continue;
    const GraphemeBox& box = impl.graphemeBoxes[g];
    if (!box.known) continue;
    const auto startIt = std::lower_bound(offsets.begin(), offsets.end(), a);
    size_t nativeStart = static_cast<size_t>(startIt - offsets.begin());
    // A boundary inside a native character steps back to that character: with offsets {0, 1, 3,
    // 4}, UTF-16 index 2 finds entry 2 (value 3) and becomes native index 1.
    if (startIt == offsets.end() || *startIt != a) nativeStart = nativeStart == 0 ? 0 : nativeStart - 1;
    const size_t nativeEnd =
        static_cast<size_t>(std::lower_bound(offsets.begin(), offsets.end(), b) - offsets.begin());

    // The start snaps forward to a grapheme boundary and the end snaps back to one, so no stop
    // falls inside a grapheme.
    const auto leadIt = std::lower_bound(bounds.begin(), bounds.end(), nativeStart);
    const size_t leadIndex = std::min(leadIt == bounds.end() ? impl.length : *leadIt, impl.length);
    const auto trailIt = std::upper_bound(bounds.begin(), bounds.end(), nativeEnd);
    const size_t trailIndex =
        std::min(trailIt == bounds.begin() ? 0 : *(trailIt - 1), impl.length);
    // Keeps the TextPosition rule: index 0 is downstream, the end of a non-empty text upstream.
    const LayoutCaretStop leading{leadIndex, !(leadIndex == impl.length && leadIndex != 0), 0, 0};
    const LayoutCaretStop trailing{trailIndex, trailIndex == 0, 0, 0};
    const float top = impl.lines[box.line].top;
    // A right-to-left grapheme begins at its right edge, so the two stops change sides.
    LayoutCaretStop left = box.rightToLeft ? trailing : leading;
    LayoutCaretStop right = box.rightToLeft ? leading : trailing;
    left.x = impl.offsetX + box.left;
    right.x = impl.offsetX + box.right;
    left.top = top;
    right.top = top;
    stops.push_back(left);
    stops.push_back(right);
  }
  // Ties at one x go by index, then upstream first. This puts identical stops side by side, which
  // the pass below needs since it compares only with the last stop kept.
  std::stable_sort(stops.begin(), stops.end(), [](const LayoutCaretStop& p, const LayoutCaretStop& q) {
    if (std::fabs(p.top - q.top) > 0.5f) return p.top < q.top;
    if (p.x != q.x) return p.x < q.x;
    if (p.index != q.index) return p.index < q.index;
    return !p.downstream && q.downstream;
  });
  std::vector<LayoutCaretStop> kept;
  kept.reserve(stops.size());
  for (const LayoutCaretStop& stop : stops) {
    if (!kept.empty()) {
      const LayoutCaretStop& previous = kept.back();
      if (previous.index == stop.index && previous.downstream == stop.downstream &&
          std::fabs(previous.x - stop.x) < 0.01f && std::fabs(previous.top - stop.top) < 0.5f) {
        continue;
      }
    }
    kept.push_back(stop);
  }
  stops = std::move(kept);
}

}  // namespace

TextLayoutEngine::TextLayoutEngine(std::shared_ptr<FontManager> fontManager,
                                   std::shared_ptr<const Typeface> defaultTypeface,
                                   std::string defaultFamily, size_t maxEntries, size_t maxBytes)
    : impl_(std::make_unique<Impl>(maxEntries, maxBytes)) {
  impl_->fontManager = std::move(fontManager);
  impl_->defaultTypeface = std::move(defaultTypeface);
  if (!defaultFamily.empty()) {
    impl_->defaultFamily = std::move(defaultFamily);
  } else if (impl_->defaultTypeface != nullptr) {
    impl_->defaultFamily = impl_->defaultTypeface->familyName();
  }
  // Without a font manager both contexts stay null, and layoutPrepared throws.
  if (impl_->fontManager != nullptr) {
    std::lock_guard pango(impl_->fontManager->pangoMutex());
    impl_->contexts[0] = detail::makePangoContext(impl_->fontManager->pangoFontMap(), false);
    impl_->contexts[1] = detail::makePangoContext(impl_->fontManager->pangoFontMap(), true);
  }
}

TextLayoutEngine::~TextLayoutEngine() = default;

// The default family and typeface are set only in the constructor, so they are read here without
// the lock. A cache hit returns before any conversion.
std::shared_ptr<const TextLayout> TextLayoutEngine::layout(std::wstring_view text,
                                                           const TextLayoutOptions& requested) {
  checkOptions(requested);
  TextLayoutOptions scratch;
  const TextLayoutOptions& options = inRange(requested, scratch);
  if (text.size() >= kIcuLengthLimit) {
    throw std::length_error("SkParagraph text exceeds ICU supported length");
  }
  const bool typefaceNote = options.family.empty() && impl_->defaultTypeface != nullptr;
  const std::string& family = options.family.empty() ? impl_->defaultFamily : options.family;
  std::string key = detail::makeCacheKey(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)),
      'w', options, family, typefaceNote);
  if (auto cached = findCached(key)) return cached;

  detail::ConvertedText converted;
  if (!detail::convertNativeText(text, &converted)) {
    throw std::length_error("SkParagraph text exceeds ICU's supported length");
  }
  PreparedText prepared{std::move(converted.text), std::move(converted.offsets), text.size(),
                        std::move(converted.utf8), std::move(converted.utf8Offsets)};
  return layoutPrepared(options, std::move(key), std::move(prepared));
}

// Decoding and widening give one wide unit per code point, so wide.size() is the native length.
// The limit above the key applies to bytes, which are never fewer than the code points. The same
// text passed as a wide string has another kind byte and so its own cache entry.
std::shared_ptr<const TextLayout> TextLayoutEngine::layout(std::string_view utf8,
                                                           const TextLayoutOptions& requested) {
  checkOptions(requested);
  TextLayoutOptions scratch;
  const TextLayoutOptions& options = inRange(requested, scratch);
  if (utf8.size() >= kIcuLengthLimit) {
    throw std::length_error("UTF-8 text exceeds ICU's supported length");
  }
  const bool typefaceNote = options.family.empty() && impl_->defaultTypeface != nullptr;
  const std::string& family = options.family.empty() ? impl_->defaultFamily : options.family;
  std::string key = detail::makeCacheKey(utf8, 'u', options, family, typefaceNote);
  if (auto cached = findCached(key)) return cached;

  const std::wstring wide = detail::utf16ToWide(detail::decodeUtf8ToUtf16(utf8));
  detail::ConvertedText converted;
  if (!detail::convertNativeText(wide, &converted)) {
    throw std::length_error("Converted SkParagraph text exceeds ICU's supported length");
  }
  PreparedText prepared{std::move(converted.text), std::move(converted.offsets), wide.size(),
                        std::move(converted.utf8), std::move(converted.utf8Offsets)};
  return layoutPrepared(options, std::move(key), std::move(prepared));
}

TextLayoutCacheStats TextLayoutEngine::cacheStats() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->cache.stats();
}

void TextLayoutEngine::clearCache() {
  std::lock_guard lock(impl_->mutex);
  impl_->cache.clear();
}

// Does not count a miss, because layoutPrepared looks again and counts it there.
std::shared_ptr<const TextLayout> TextLayoutEngine::findCached(const std::string& key) {
  std::lock_guard lock(impl_->mutex);
  return impl_->cache.find(key);
}

// Holds the engine mutex for the whole build, so a thread waiting with the same key finds the
// cached result instead of building it again. If a step throws, nothing is cached but the miss
// stays counted.
std::shared_ptr<const TextLayout> TextLayoutEngine::layoutPrepared(const TextLayoutOptions& options,
                                                                   std::string key,
                                                                   PreparedText prepared) {
  Impl& engine = *impl_;
  if (engine.fontManager == nullptr || engine.contexts[0] == nullptr ||
      engine.contexts[1] == nullptr) {
    throw std::runtime_error("Skia text layout requires a native font manager and ICU SkUnicode");
  }
  std::lock_guard lock(engine.mutex);
  // Another thread may have finished the same layout since the first look.
  if (auto cached = engine.cache.find(key)) return cached;
  engine.cache.countMiss();

  auto impl = std::make_shared<TextLayout::Impl>();
  impl->fonts = engine.fontManager;
  impl->text = std::move(prepared.text);
  impl->utf16Offsets = std::move(prepared.offsets);
  impl->length = prepared.length;
  impl->utf8 = std::move(prepared.utf8);
  impl->utf8Offsets = std::move(prepared.utf8Offsets);

  std::string locale = options.locale;
  // The derived tag need not enter the key: it follows from the text and the empty locale, which
  // are both in it.
  if (locale.empty() && hasThaiUnit(impl->text)) locale = "th";

  impl->utf16Graphemes = engine.graphemeBreaker.boundaries(impl->text, locale);
  impl->graphemes.reserve(impl->utf16Graphemes.size());
  // Boundaries inside one native character round up to the same index, so duplicates are removed
  // below. graphemes can then be shorter than utf16Graphemes, whose pairs number the boxes.
  for (size_t boundary : impl->utf16Graphemes) {
    const auto& offsets = impl->utf16Offsets;
    impl->graphemes.push_back(static_cast<size_t>(
        std::lower_bound(offsets.begin(), offsets.end(), boundary) - offsets.begin()));
  }
  std::sort(impl->graphemes.begin(), impl->graphemes.end());
  impl->graphemes.erase(std::unique(impl->graphemes.begin(), impl->graphemes.end()),
                        impl->graphemes.end());

  // The numbering changes here: option 2, right-to-left, is stored as 0 and later picks
  // contexts[1]; option 1 is stored as 1 and picks contexts[0].
  if (options.direction == 1) {
    impl->direction = 1;
  } else if (options.direction == 2) {
    impl->direction = 0;
  } else {
    impl->direction = detail::icuParagraphDirection(impl->text);
  }

  // With the empty family option the default typeface draws; so does a family option that
  // names the default family, under which the typeface is registered.
  std::string pangoFamily = options.family.empty() ? engine.defaultFamily : options.family;
  if (engine.defaultTypeface != nullptr &&
      (options.family.empty() || options.family == engine.defaultFamily)) {
    pangoFamily = engine.defaultTypeface->familyName();
  }
  {
    // Released before the cache insert, which may drop the last reference to an evicted layout.
    std::lock_guard pango(engine.fontManager->pangoMutex());
    detail::layOutParagraph(*impl, engine.contexts[impl->direction == 0 ? 1 : 0], options,
                            pangoFamily, locale);
  }
  impl->clipWidth = options.maxWidth;
  // Wrapped text is not clipped, nor is text with a maxWidth of 0, which means unbounded.
  impl->clip = !options.wrap && options.maxWidth > 0;
  addCaretStops(*impl);

  // Must come before key and impl are moved from. The layout is returned even when the cache
  // declines it.
  const size_t cost = estimateCost(key.size(), *impl);
  auto result = std::make_shared<const TextLayout>(std::move(impl));
  engine.cache.insert(std::move(key), result, cost);
  return result;
}

}  // namespace tl::skia
