// What the drawing target offers besides frames: images made from memory ("uploads"). On this
// platform images are Cairo image surfaces in the CPU's memory; an upload is a copy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/cairo_surface_ref.h"

namespace tl::skia {

class GpuContext {
 public:
  // An image of the premultiplied 32-bit pixels (blue, green, red, alpha in memory), rows
  // `strideBytes` apart, copied. Null when the size is not positive, Cairo cannot hold it
  // (a side above 32,767) or memory runs out. Main thread.
  CairoSurfaceRef makeTextureImage(const uint8_t* pixels, int width, int height,
                                   size_t strideBytes);

  // Images made since construction.
  uint64_t imagesMade() const { return imagesMade_; }

 private:
  uint64_t imagesMade_ = 0;
};

}  // namespace tl::skia
