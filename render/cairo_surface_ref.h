// Owning references to Cairo image surfaces, the "images" and "surfaces" of the drawing code.
#pragma once

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace tl::skia {

struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* surface) const;
};

// Holds one Cairo reference; destroying it releases that reference.
using CairoSurfaceRef = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;

}  // namespace tl::skia
