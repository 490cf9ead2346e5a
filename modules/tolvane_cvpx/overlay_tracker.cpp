/*
 * Reduces a set of overlay regions to one hash and compares it with the last delivered one to
 * choose between delivering, clearing and doing nothing. Next changes no state: the caller reports
 * back through Delivered or Cleared after its callback, and a delivery given up before that is
 * chosen again for the same regions.
 */
#include "modules/tolvane_cvpx/overlay_tracker.h"

#include <cstring>

namespace tl::vlc_plugins {
namespace {

constexpr uint64_t kPrime = 1099511628211ULL;  // the 64-bit FNV prime

uint64_t Mix(uint64_t h, uint64_t value) { return h * kPrime + value; }

// Eight bytes per step keeps a full-width subtitle row cheap at every frame.
uint64_t MixBytes(uint64_t h, const uint8_t* bytes, size_t size) {
  size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    h = (h ^ word) * kPrime;
  }
  for (; at < size; ++at) h = (h ^ bytes[at]) * kPrime;
  return h;
}

}  // namespace

uint64_t OverlayHash(uint32_t render_width, uint32_t render_height,
                     std::span<const OverlayRegionView> regions) {
  uint64_t h = uint64_t{render_width} | (uint64_t{render_height} << 32);
  for (const auto& r : regions) {
    h = Mix(h, static_cast<uint64_t>(static_cast<int64_t>(r.x)));
    h = Mix(h, static_cast<uint64_t>(static_cast<int64_t>(r.y)));
    h = Mix(h, r.width);
    h = Mix(h, r.height);
    h = Mix(h, r.alpha);
    if (r.pixels != nullptr) {
      for (uint32_t row = 0; row < r.pixel_height; ++row) {
        // Only visible bytes count, as the padding up to the pitch may differ between equal
        // regions.
        h = MixBytes(h, r.pixels + size_t{row} * r.pitch, size_t{r.pixel_width} * 4);
      }
    }
  }
  return h;
}

OverlayTracker::Step OverlayTracker::Next(bool has_regions, uint64_t hash) const {
  if (!has_regions) return shown_ ? Step::Clear : Step::Nothing;
  // After a clear shown_ is false, so the same text coming back is delivered although its hash
  // matches.
  if (shown_ && hash == last_hash_) return Step::Nothing;
  return Step::Deliver;
}

}  // namespace tl::vlc_plugins
