// The one drawing target of the application: a frame life cycle (begin a frame on a target,
// draw on its canvas, submit). Frames are drawn by the CPU with Cairo into memory that the
// window host gives and presents itself; the backend never presents. Main thread only.
#pragma once

#include <cstdint>

typedef struct _cairo cairo_t;

namespace tl::skia {

class GpuContext;

struct GpuBackendStats {
  uint64_t framesBegun = 0;
  uint64_t framesSubmitted = 0;
  uint64_t reservedCount = 0;  // kept at 0

  bool operator==(const GpuBackendStats&) const = default;
};

// Every failure is std::runtime_error with a fixed text; a refused call changes nothing.
class GpuBackend {
 public:
  virtual ~GpuBackend() = default;

  virtual const char* name() const = 0;
  // Makes images from memory. Owned by the backend, never null.
  virtual GpuContext* context() = 0;
  // Opens a frame of width x height pixels on the target given before.
  virtual void beginFrame(int width, int height) = 0;
  // The canvas of the open frame (its surface: cairo_get_target). Owned by the backend, valid
  // until submitFrame; its state carries over between the frame's draw calls.
  virtual cairo_t* target() = 0;
  // Clears the whole open frame to `argb` (straight alpha) under everything drawn after.
  // A backend may put the clear off until the canvas is first asked for, so that a first
  // user painting part of the frame opaquely (targetPainting) spares clearing that part.
  // This one clears at once.
  virtual void clearFrame(uint32_t argb);
  // The canvas, for a caller that paints every device pixel of the rectangle (x, y,
  // width, height) opaquely before anything else is drawn: a clear put off skips it.
  virtual cairo_t* targetPainting(int x, int y, int width, int height);
  // For a targetPainting caller that could not paint after all: clears its rectangle to
  // the frame's clear colour as the put-off clear would have.
  virtual void clearSkipped();
  // Finishes the frame's drawing and lets go of the target.
  virtual void submitFrame() = 0;
  // Lets go of a target that was given but not drawn on.
  virtual void releaseCurrentTarget() = 0;
  virtual GpuBackendStats stats() const = 0;
};

// Paints the device rectangle (the whole target when width or height is below 0) with
// `argb`, replacing what is there, whatever the canvas's matrix and clip.
void ClearCanvas(cairo_t* canvas, uint32_t argb, int x = 0, int y = 0, int width = -1, int height = -1);

}  // namespace tl::skia
