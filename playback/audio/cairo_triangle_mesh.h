// Triangle lists with per-vertex colours drawn on a Cairo context, the counterpart of a
// vertices draw call with the vertex colours taken as they are.
#pragma once

#include <span>

#include "playback/audio/triangle_rasterizer.h"

typedef struct _cairo cairo_t;

namespace tl::skia {

// Positions are in the context's user space; its transformation and clip apply and the
// triangles are blended source-over whatever the context's operator. Image targets in
// ARGB32 or RGB24 with a rectangular clip and no rotation are written directly; anything
// else goes through a temporary image painted with Cairo. Nothing for a null or failed
// context. Main thread (the context's thread).
void DrawTriangleMesh(cairo_t* canvas, std::span<const MeshVertex> vertices);

}  // namespace tl::skia
