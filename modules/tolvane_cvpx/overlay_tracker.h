// Decides when the surface output calls the overlay callback: once per change of the
// subtitle overlay set, and once with an empty set when the overlays go away.
#pragma once

#include <cstdint>
#include <span>

namespace tl::vlc_plugins {

// One rendered subtitle region as the output sees it.
struct OverlayRegionView {
  int32_t x = 0;            // placement in the rendering picture
  int32_t y = 0;
  uint32_t width = 0;       // placement size
  uint32_t height = 0;
  uint8_t alpha = 255;
  // Visible RGBA pixels; null for a region in another chroma (its pixels are not read).
  const uint8_t* pixels = nullptr;
  uint32_t pitch = 0;       // bytes per row
  uint32_t pixel_width = 0; // visible pixels per row
  uint32_t pixel_height = 0;
};

// 64-bit FNV-style hash of the rendering picture size, every region's placement and
// alpha, and the region's pixels. Identical placement with other pixels (the next line
// of dialogue at the same width) gives another hash, so the new text is delivered.
uint64_t OverlayHash(uint32_t render_width, uint32_t render_height,
                     std::span<const OverlayRegionView> regions);

class OverlayTracker {
 public:
  enum class Step { Nothing, Clear, Deliver };

  // What to do for a subpicture with these regions (empty: no subpicture or no region).
  Step Next(bool has_regions, uint64_t hash) const;
  // After the callback was called with the regions of `hash`.
  void Delivered(uint64_t hash) {
    shown_ = true;
    last_hash_ = hash;
  }
  // After the clearing call.
  void Cleared() { shown_ = false; }
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
  uint64_t last_hash_ = 0;  // meaningful only while shown_
};

}  // namespace tl::vlc_plugins
