// The fonts every text engine test lays out with: the application's own alias file over the
// system configuration, so "Segoe UI" and "Helvetica Neue" are DejaVu Sans on every machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "render/font_manager.h"
#include "render/text_layout_engine.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace tl::skia {
inline void PrintTo(const TextPosition& position, std::ostream* out) {
  *out << "(" << position.index << (position.downstream ? ", downstream)" : ", upstream)");
}
}  // namespace tl::skia

namespace test {

std::filesystem::path FontAliasFile();
// One per test program: scanning the fonts takes milliseconds.
std::shared_ptr<tl::skia::FontManager> SharedFontManager();
// An engine as the renderer makes it: the "Helvetica Neue" typeface, no default family name.
std::unique_ptr<tl::skia::TextLayoutEngine> MakeTextEngine(size_t maxEntries = 512,
                                                           size_t maxBytes = 16777216);

// An ARGB32 image surface with its own canvas, cleared to transparent.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Premultiplied alpha of the pixel; 0 outside the surface.
  uint8_t alpha(int x, int y) const;
  uint32_t pixel(int x, int y) const;
  // Bounds of the pixels whose alpha is above the threshold; empty (right < left) when none.
  struct Box {
    int left, top, right, bottom;
    bool empty() const { return right < left; }
  };
  Box inkBounds(uint8_t threshold = 0) const;
  std::vector<uint8_t> bytes() const;
  bool writePng(const std::filesystem::path& path) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace test
