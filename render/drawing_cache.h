// Finished drawings kept as images: a control's nine-sliced frame, composed from up to nine
// filtered cells, or a form's tiled background under its gradient, is drawn once and copied
// whole on every later frame while its size and place on the pixel grid stay the same. The
// copy gives the pixels drawing anew would, to within one level of rounding where the drawing
// is translucent. Main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

#include "render/cairo_surface_ref.h"
#include "render/rect.h"

typedef struct _cairo cairo_t;

namespace tl::skia {

class DrawingCache {
 public:
  // What is drawn, as bytes that tell drawings apart (a patch's fields, a picture's identity).
  using What = std::array<uint64_t, 6>;

  // At most `maxEntries` images holding at most `maxBytes` of pixels, the least recently used
  // leaving first. Either 0 keeps nothing.
  DrawingCache(size_t maxEntries, size_t maxBytes);

  // Draws `what` over the area (user space of the canvas): from the cache when the same thing
  // was drawn at the same device size and sub-pixel place, else through `draw` (which draws
  // onto the canvas it is given, in the same user space, inside the area) into a new image.
  // Canvases with a rotation, a skew or a device scale are drawn on directly.
  void draw(cairo_t* canvas, const What& what, const Rect& area,
            const std::function<void(cairo_t*)>& draw);

  size_t entries() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }
  uint64_t hits() const { return hits_; }
  uint64_t misses() const { return misses_; }

 private:
  struct Key {
    What what;
    float width, height;          // of the area, user units
    double scaleX, scaleY;        // user to device
    double fractionX, fractionY;  // of the area's device origin
    bool operator==(const Key& other) const;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    CairoSurfaceRef image;
    size_t bytes = 0;
    std::list<Key>::iterator age;
  };

  size_t maxEntries_;
  size_t maxBytes_;
  size_t bytes_ = 0;
  uint64_t hits_ = 0;
  uint64_t misses_ = 0;
  std::list<Key> ages_;  // most recent first
  std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace tl::skia
