/*
 * Puts each layer on the canvas in one of three ways: copying its kept image, painting a new image
 * and copying that, or painting straight on the canvas. draw() first drops entries long unused,
 * then turns away transforms and places that a plain pixel copy cannot serve, and only then
 * compares the entry with this frame's key and area. A new image is kept only after a scan of its
 * edges finds no sign of painting outside. bytes_ is the sum of the entries' own byte counts, so
 * whatever takes an image from an entry must lower both. One call may count as a miss and as
 * direct.
 */
#include "render/layer_cache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tl::skia {
namespace {

// A layer hidden for this many frames (of every window) lets its picture go.
constexpr uint64_t kKeptFrames = 120;
constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();
// Places farther out than this are drawn directly rather than risk whole-pixel overflow.
constexpr double kFarthest = 1 << 24;

// Lets a unique_ptr free the context even when the painter throws.
struct CanvasRelease {
  void operator()(cairo_t* canvas) const { cairo_destroy(canvas); }
};

}  // namespace

LayerCache::LayerCache(size_t maxBytes) : maxBytes_(maxBytes) {}

uint64_t LayerCache::draw(cairo_t* canvas, const void* layer, const Placement& placement,
                          const Paint& paint, const Clock& clock, uint64_t frame) {
  forgetOld(frame);
  cairo_matrix_t matrix;
  cairo_get_matrix(canvas, &matrix);
  double deviceScaleX = 1, deviceScaleY = 1;
  cairo_surface_get_device_scale(cairo_get_target(canvas), &deviceScaleX, &deviceScaleY);
  // Adding only the translation is right for an identity matrix alone; `plain` tests for that
  // before the result is used.
  const double deviceX = placement.x + matrix.x0;
  const double deviceY = placement.y + matrix.y0;
  const bool plain = matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0 &&
                     deviceScaleX == 1 && deviceScaleY == 1 && std::abs(deviceX) < kFarthest &&
                     std::abs(deviceY) < kFarthest && maxBytes_ > 0 &&
                     placement.left < placement.right && placement.top < placement.bottom;
  const auto direct = [&] {
    ++direct_;
    return paint(canvas, placement.x, placement.y);
  };
  if (!plain) return direct();

  double clipLeft, clipTop, clipRight, clipBottom;
  // Under the identity matrix the clip's extents come out in device pixels; the restore gives the
  // caller's matrix back.
  cairo_save(canvas);
  cairo_identity_matrix(canvas);
  cairo_clip_extents(canvas, &clipLeft, &clipTop, &clipRight, &clipBottom);
  cairo_restore(canvas);
  // floor keeps the fraction from 0 up to 1 for negative places too: -3.25 gives origin -4 and
  // fraction 0.75.
  const int originX = static_cast<int>(std::floor(deviceX));
  const int originY = static_cast<int>(std::floor(deviceY));
  const double fractionX = deviceX - originX;
  const double fractionY = deviceY - originY;
  // Both from the whole-pixel origin. One pixel more on every side keeps the drawing's own
  // edge pixels off the ring that tells a drawing that went outside.
  const auto clamped = [](double value) { return std::clamp(value, -kFarthest, kFarthest); };
  // With fraction 0.25 and a layer from 0 to 100, the picture spans -1 to 102.
  const IntRect wanted{static_cast<int>(clamped(std::floor(fractionX + placement.left) - 1)),
                       static_cast<int>(clamped(std::floor(fractionY + placement.top) - 1)),
                       static_cast<int>(clamped(std::ceil(fractionX + placement.right) + 1)),
                       static_cast<int>(clamped(std::ceil(fractionY + placement.bottom) + 1))};
  const IntRect window{static_cast<int>(clamped(std::floor(clipLeft))),
                       static_cast<int>(clamped(std::floor(clipTop))),
                       static_cast<int>(clamped(std::ceil(clipRight))),
                       static_cast<int>(clamped(std::ceil(clipBottom)))};
  const IntRect shown{window.left - originX, window.top - originY, window.right - originX,
                      window.bottom - originY};
  const IntRect area{std::max(wanted.left, shown.left), std::max(wanted.top, shown.top),
                     std::min(wanted.right, shown.right), std::min(wanted.bottom, shown.bottom)};
  // Nothing of the layer shows, but paint still runs because its return value is needed. The entry
  // is not touched and goes on ageing.
  if (area.width() <= 0 || area.height() <= 0) return direct();
  const size_t stride = static_cast<size_t>(
      cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, area.width()));
  const size_t bytes = stride * static_cast<size_t>(area.height());

  // The fractions belong to the key because a sub-pixel shift changes the smoothing of edges;
  // whole-pixel moves are left to samePlace.
  const Key key{placement.revision, placement.scale, fractionX, fractionY, window};
  Entry& entry = entries_[layer];
  entry.lastFrame = frame;
  // A complete picture may move with its layer. One cut by the window lacks the hidden part, so it
  // fits only at the same origin with the same visible area.
  const bool samePlace = entry.wholeLayer ? entry.area == wanted
                                          : entry.area == area && entry.originX == originX &&
                                                entry.originY == originY;
  // Painting under this key is known to leave the area, so no image is tried again until the key
  // changes.
  if (entry.key == key && entry.spills) return direct();
  if (entry.image != nullptr && entry.key == key && samePlace &&
      (entry.validUntil == kForever || clock() < entry.validUntil)) {
    ++hits_;
  } else {
    ++misses_;
    // An image of the same size is painted over instead of allocated anew.
    const bool reuse = entry.image != nullptr &&
                       cairo_image_surface_get_width(entry.image.get()) == area.width() &&
                       cairo_image_surface_get_height(entry.image.get()) == area.height();
    // Until the drawing below finishes the entry holds nothing: a painter that throws leaves
    // no half-drawn picture behind.
    CairoSurfaceRef image = std::move(entry.image);
    // Taken off before the limit is tested, so a layer's old picture does not count against its
    // new one.
    bytes_ -= entry.bytes;
    entry.bytes = 0;
    if (!reuse) image.reset();
    // Other layers are not pushed out to make room; this one tries again on its next draw.
    if (bytes_ + bytes > maxBytes_) return direct();
    if (image == nullptr) {
      image.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width(), area.height()));
      if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return direct();
    }
    {
      std::unique_ptr<cairo_t, CanvasRelease> picture(cairo_create(image.get()));
      if (reuse) {
        // A reused image still holds the old drawing, while a new one starts out transparent.
        cairo_set_operator(picture.get(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(picture.get());
        cairo_set_operator(picture.get(), CAIRO_OPERATOR_OVER);
      }
      // Moves the layer's origin into the image: fraction 0.25 with area.left -1 gives x 1.25.
      entry.validUntil = paint(picture.get(), fractionX - area.left, fractionY - area.top);
    }
    // Cairo requires a flush before the pixels are read directly, as staysInside does.
    cairo_surface_flush(image.get());
    // Stored even when the drawing spills, so that the next frame recognises the key and goes
    // direct at once.
    entry.key = key;
    entry.spills = !staysInside(image.get(), area, shown);
    if (entry.spills) return direct();
    entry.area = area;
    entry.wholeLayer = area == wanted;
    entry.originX = originX;
    entry.originY = originY;
    entry.bytes = bytes;
    bytes_ += bytes;
    entry.image = std::move(image);
  }
  // Uses this frame's origin, not the stored one, so a picture kept through a move lands in the
  // new place.
  const double left = static_cast<double>(originX) + entry.area.left;
  const double top = static_cast<double>(originY) + entry.area.top;
  cairo_save(canvas);
  cairo_identity_matrix(canvas);
  cairo_set_operator(canvas, CAIRO_OPERATOR_OVER);
  cairo_set_source_surface(canvas, entry.image.get(), left, top);
  cairo_new_path(canvas);
  cairo_rectangle(canvas, left, top, entry.area.width(), entry.area.height());
  cairo_fill(canvas);
  cairo_restore(canvas);
  return entry.validUntil;
}

bool LayerCache::staysInside(cairo_surface_t* image, const IntRect& area,
                             const IntRect& window) {
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const int width = area.width(), height = area.height();
  const auto clear = [&](int x, int y) {
    // In premultiplied ARGB a transparent pixel is all zero, so one comparison covers the four
    // channels.
    return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x] == 0;
  };
  // Only the edges inside the window: at the window's own edges the drawing is cut anyway.
  for (int x = 0; x < width; ++x) {
    if (area.top > window.top && !clear(x, 0)) return false;
    if (area.bottom < window.bottom && !clear(x, height - 1)) return false;
  }
  for (int y = 0; y < height; ++y) {
    if (area.left > window.left && !clear(0, y)) return false;
    if (area.right < window.right && !clear(width - 1, y)) return false;
  }
  return true;
}

void LayerCache::forgetOld(uint64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A layer last drawn in frame 10 goes in frame 131. Adding on the right avoids the wrap an
    // unsigned subtraction would have if `frame` were the smaller.
    if (frame > it->second.lastFrame + kKeptFrames) {
      bytes_ -= it->second.bytes;
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tl::skia
