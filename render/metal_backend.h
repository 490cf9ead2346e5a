// The window flavour of the drawing target: it takes the memory of each window frame in turn
// (a Cairo ARGB32 image surface of the window host, the stand-in for a Metal drawable).
#pragma once

#include <memory>

#include "render/gpu_backend.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tl::skia {

// The frame memory the next frame is drawn into. Not owned: the backend takes a reference
// of its own while it holds it.
struct DrawableTexture {
  cairo_surface_t* surface = nullptr;
};

class MetalBackend : public GpuBackend {
 public:
  // Holds the drawable for the next frame. edr: the host asked for an extended-range frame;
  // X11 shows none, so it is drawn as the standard-range frame it is presented as.
  virtual void setDrawableTexture(const DrawableTexture& texture, bool edr) = 0;
};

// The backend every window of the application shares. Never null.
std::unique_ptr<MetalBackend> makeMetalBackend();

}  // namespace tl::skia
