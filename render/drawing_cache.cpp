/*
 * Serves a drawing from a stored image, or renders and stores one first. A call finds the whole
 * device pixels the area touches, builds a key from content, size, scale and sub-pixel offset,
 * then reuses the image found or evicts old ones to make room for a new one. Both ways end in the
 * same pixel-aligned copy; a drawing that cannot be kept goes straight to the canvas. The map and
 * the recency list hold the same keys and must change together.
 */
#include "render/drawing_cache.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace tl::skia {

DrawingCache::DrawingCache(size_t maxEntries, size_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

bool DrawingCache::Key::operator==(const Key& other) const {
  return what == other.what && width == other.width &&
         height == other.height && scaleX == other.scaleX && scaleY == other.scaleY &&
         fractionX == other.fractionX && fractionY == other.fractionY;
}

// A field mixed in here must also be compared in operator==, or equal keys could hash apart and
// miss each other.
size_t DrawingCache::KeyHash::operator()(const Key& key) const {
  size_t hash = 1469598103934665603ull;
  const auto mix = [&hash](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  mix(key.what.data(), sizeof key.what);
  mix(&key.width, sizeof key.width);
  mix(&key.height, sizeof key.height);
  mix(&key.scaleX, sizeof key.scaleX);
  mix(&key.scaleY, sizeof key.scaleY);
  mix(&key.fractionX, sizeof key.fractionX);
  mix(&key.fractionY, sizeof key.fractionY);
  return hash;
}

void DrawingCache::draw(cairo_t* canvas, const What& what, const Rect& destination,
                        const std::function<void(cairo_t*)>& drawCells) {
  cairo_matrix_t matrix;
  cairo_get_matrix(canvas, &matrix);
  double deviceScaleX = 1, deviceScaleY = 1;
  cairo_surface_get_device_scale(cairo_get_target(canvas), &deviceScaleX, &deviceScaleY);
  const double left = matrix.xx * destination.left + matrix.x0;
  const double top = matrix.yy * destination.top + matrix.y0;
  const double right = matrix.xx * destination.right + matrix.x0;
  const double bottom = matrix.yy * destination.bottom + matrix.y0;
  // Rounded outwards to whole pixels: device edges 20.5 and 60.5 give origin 20 and width 61 - 20
  // = 41, so partly covered edge pixels fit in the image.
  const double originX = std::floor(left);
  const double originY = std::floor(top);
  const double width = std::ceil(right) - originX;
  const double height = std::ceil(bottom) - originY;
  // Only drawings the budget can hold are kept; larger ones (and odd transforms) are drawn on
  // the canvas itself, which also keeps a form far larger than the frame from costing more.
  const bool plain = matrix.xy == 0 && matrix.yx == 0 && matrix.xx > 0 && matrix.yy > 0 &&
                     deviceScaleX == 1 && deviceScaleY == 1 && std::isfinite(left) &&
                     std::isfinite(top) && width >= 1 && height >= 1 &&
                     width * height * 4 <= static_cast<double>(maxBytes_);
  if (!plain || maxEntries_ == 0) {
    drawCells(canvas);
    return;
  }
  // Only the origin's fraction counts: left edges 20.5 and 35.5 both give 0.5, so an area moved by
  // whole pixels finds its image again.
  Key key{what, destination.width(), destination.height(), matrix.xx, matrix.yy,
          left - originX, top - originY};
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    ++hits_;
    ages_.splice(ages_.begin(), ages_, found->second.age);
  } else {
    ++misses_;
    CairoSurfaceRef image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                     static_cast<int>(height)));
    // This counts as a miss, but nothing is stored and no older image has been evicted yet.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
      drawCells(canvas);
      return;
    }
    // Drawn on the same pixel grid as the canvas's, shifted by whole pixels.
    cairo_t* cells = cairo_create(image.get());
    cairo_matrix_t shifted = matrix;
    shifted.x0 -= originX;
    shifted.y0 -= originY;
    cairo_set_matrix(cells, &shifted);
    drawCells(cells);
    cairo_destroy(cells);
    cairo_surface_flush(image.get());
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(image.get())) *
                         static_cast<size_t>(height);
    while (!ages_.empty() && (entries_.size() >= maxEntries_ || bytes_ + bytes > maxBytes_)) {
      const auto oldest = entries_.find(ages_.back());
      bytes_ -= oldest->second.bytes;
      entries_.erase(oldest);
      ages_.pop_back();
    }
    // Listed first, because the entry keeps an iterator to this node.
    ages_.push_front(key);
    bytes_ += bytes;
    found = entries_.emplace(key, Entry{std::move(image), bytes, ages_.begin()}).first;
  }
  cairo_save(canvas);
  // With the identity matrix the image lands one to one on device pixels. The caller's clip still
  // applies, but its current path is lost, as cairo_save does not cover the path.
  cairo_identity_matrix(canvas);
  cairo_set_source_surface(canvas, found->second.image.get(), originX, originY);
  cairo_new_path(canvas);
  cairo_rectangle(canvas, originX, originY, width, height);
  cairo_fill(canvas);
  cairo_restore(canvas);
}

}  // namespace tl::skia
