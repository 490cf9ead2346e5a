/*
 * Supplies the text tests with fonts, engines and a drawing surface whose pixels can be read back.
 * Each call to MakeTextEngine builds a new engine with its own limits, on top of the one font
 * manager shared by the whole program. A Canvas owns a cairo surface and a context on it: a test
 * draws through the context, and the reading methods flush the surface before they look at its
 * memory.
 */
#include "tests/render/text_engine_fixture.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "render/typeface.h"

namespace test {

std::filesystem::path FontAliasFile() {
  return std::filesystem::path(TL_SOURCE_DIR) / "assets" / "fonts" / "fonts.conf";
}

std::shared_ptr<tl::skia::FontManager> SharedFontManager() {
  // A local static is built on the first call, and the language makes that happen once even when
  // several threads arrive together.
  static const std::shared_ptr<tl::skia::FontManager> manager =
      tl::skia::FontManager::create(FontAliasFile());
  return manager;
}

std::unique_ptr<tl::skia::TextLayoutEngine> MakeTextEngine(size_t maxEntries, size_t maxBytes) {
  auto fonts = SharedFontManager();
  auto typeface = fonts->matchFamilyStyle("Helvetica Neue", false);
  return std::make_unique<tl::skia::TextLayoutEngine>(fonts, typeface, "", maxEntries, maxBytes);
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  // The context holds a reference of its own to the surface, so both have to be released.
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

uint32_t Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  uint32_t value = 0;
  // Rows are stride bytes apart, which may exceed width x 4. Copying four bytes as a native
  // integer gives 0xAARRGGBB on machines of either byte order.
  std::memcpy(&value, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
  return value;
}

uint8_t Canvas::alpha(int x, int y) const { return static_cast<uint8_t>(pixel(x, y) >> 24); }

Canvas::Box Canvas::inkBounds(uint8_t threshold) const {
  // The box starts inside out, so the first inked pixel sets all four sides and a blank canvas
  // stays empty. The right and bottom sides are inclusive.
  Box box{width_, height_, -1, -1};
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (alpha(x, y) <= threshold) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

std::vector<uint8_t> Canvas::bytes() const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  return std::vector<uint8_t>(
      data, data + static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * height_);
}

bool Canvas::writePng(const std::filesystem::path& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace test
