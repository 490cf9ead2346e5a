// The few drawing operations the scene renderer needs, on a Cairo canvas: plain (not
// antialiased) fills and strokes unless asked, images drawn with bilinear filtering, colours as
// 32-bit ARGB with alpha in the top byte.
#pragma once

#include <cstdint>

#include "render/rect.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace tl::skia::canvas {

// Saves the canvas state and restores it when leaving the scope, also by an exception.
class SaveRestore {
 public:
  explicit SaveRestore(cairo_t* canvas);
  ~SaveRestore();
  SaveRestore(const SaveRestore&) = delete;
  SaveRestore& operator=(const SaveRestore&) = delete;

 private:
  cairo_t* canvas_;
};

enum class Edges { Aliased, Antialiased };

// Right above left and bottom above top; a rectangle with a NaN edge is empty too.
bool isEmpty(const Rect& rect);
bool isFinite(const Rect& rect);

// The colour with its alpha byte replaced by trunc(alpha x clamp(opacity, 0, 1) + 0.5).
uint32_t alphaScaled(uint32_t argb, float opacity);
void setSourceArgb(cairo_t* canvas, uint32_t argb);

// Narrows the clip to the rectangle, on whole pixels.
void clipRect(cairo_t* canvas, const Rect& rect);
void fillRect(cairo_t* canvas, const Rect& rect, uint32_t argb, Edges edges = Edges::Aliased);
// A plain fill of the rectangle with the pattern (a gradient), in the canvas's current space.
void fillRect(cairo_t* canvas, const Rect& rect, cairo_pattern_t* pattern);
// Radii are clamped so opposite corners do not overlap; a radius of 0 or less gives square
// corners.
void fillRoundRect(cairo_t* canvas, const Rect& rect, float radiusX, float radiusY,
                   uint32_t argb, Edges edges);
// A stroke of the given width; width 0 is one device pixel whatever the transform.
void strokeRect(cairo_t* canvas, const Rect& rect, uint32_t argb, float width);
void strokeLine(cairo_t* canvas, float x0, float y0, float x1, float y1, uint32_t argb,
                float width);

// Draws the source rectangle of the image stretched into the destination with bilinear
// filtering at the alpha (clamped to 0..1). strict: no pixel outside the source rectangle
// is sampled. Nothing for an empty rectangle or a transform Cairo cannot invert.
enum class Sampling { Strict, Loose };
void drawImageRect(cairo_t* canvas, cairo_surface_t* image, const Rect& source,
                   const Rect& destination, float alpha, Sampling sampling);

// Whether the canvas can take a further scale by `scale` and a translation without becoming
// singular (Cairo refuses such transforms and would stop drawing altogether).
bool canScale(cairo_t* canvas, double x, double y, double scale);

}  // namespace tl::skia::canvas
