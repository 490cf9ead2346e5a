// Finished form layers kept as pictures: each layer of a window (a panel over the video) is
// drawn once into an image of its own, premultiplied ARGB over the layer's drawn area only,
// and copied over every later frame while its key stays the same. A new video picture then
// costs a copy of each unchanged layer rather than painting its controls again. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "render/cairo_surface_ref.h"

typedef struct _cairo cairo_t;

namespace tl::skia {

class LayerCache {
 public:
  // Where and what the layer draws this frame.
  struct Placement {
    // The caller's revision of the layer's content: it must change whenever anything the
    // layer draws changes (a text, a state, a rectangle, a picture).
    uint64_t revision = 0;
    double scale = 1;  // device pixels per scene pixel
    double x = 0;      // where the layer's origin falls, user space of the canvas
    double y = 0;
    // What the layer may draw on, device pixels from its origin; painting outside it is
    // noticed (the layer is then drawn on the canvas directly while its key stays).
    double left = 0, top = 0, right = 0, bottom = 0;
  };
  // Draws the layer with its origin at (x, y) in the canvas's user space (the frame's canvas,
  // or a fresh transparent picture with an identity matrix) and returns until when (the
  // clock's milliseconds) the drawing holds: UINT64_MAX for a drawing with nothing that
  // changes by itself, else the moment its next change is due (a caret that blinks).
  using Paint = std::function<uint64_t(cairo_t* canvas, double x, double y)>;
  using Clock = std::function<uint64_t()>;

  // At most `maxBytes` of pictures; a layer that would pass it is drawn directly.
  explicit LayerCache(size_t maxBytes);

  // Draws the layer `layer` (any identity that stays the layer's while it lives) onto the
  // canvas: from its picture when the key (revision, scale, sub-pixel place, the canvas's
  // size, the clock before the picture's end) is the one it was drawn with, else through
  // `paint`, kept for the next frame. A move by whole device pixels keeps the picture when
  // all of the layer was drawn. Canvases with a rotation, a skew, a scale or a device scale
  // are drawn on directly. `frame` counts the frames begun: a layer not drawn for a while
  // lets its picture go. Returns until when the drawing holds, as `paint` does.
  uint64_t draw(cairo_t* canvas, const void* layer, const Placement& placement, const Paint& paint,
                const Clock& clock, uint64_t frame);

  size_t entries() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }
  uint64_t hits() const { return hits_; }
  uint64_t misses() const { return misses_; }
  // Layers drawn on the canvas itself (odd transforms, a drawing outside its area).
  uint64_t direct() const { return direct_; }

 private:
  struct IntRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const IntRect&) const = default;
  };
  struct Key {
    uint64_t revision = 0;
    double scale = 0;
    double fractionX = 0, fractionY = 0;  // of the layer's device origin
    IntRect window;                       // the canvas's clip, device pixels
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    IntRect area;  // of the picture, device pixels from the whole-pixel origin
    bool wholeLayer = false;  // the area holds all the layer draws, not just the window's part
    int originX = 0, originY = 0;  // the whole-pixel origin the picture was drawn at
    uint64_t validUntil = 0;       // clock
    bool spills = false;  // the layer drew outside its area under this key: drawn directly
    uint64_t lastFrame = 0;
    size_t bytes = 0;
    CairoSurfaceRef image;
  };

  // True when the picture's edges that are not the window's hold only transparent pixels.
  static bool staysInside(cairo_surface_t* image, const IntRect& area, const IntRect& window);
  void forgetOld(uint64_t frame);

  size_t maxBytes_;
  size_t bytes_ = 0;
  uint64_t hits_ = 0;
  uint64_t misses_ = 0;
  uint64_t direct_ = 0;
  std::unordered_map<const void*, Entry> entries_;
};

}  // namespace tl::skia
