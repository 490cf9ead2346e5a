// Triangle lists with per-vertex colours on 32-bit premultiplied pixels: Cairo has no such
// primitive, and its mesh patterns are far too slow for thousands of small triangles.
#pragma once

#include <cstdint>
#include <span>

namespace tl::skia {

// Position in pixels of the target; colour as 32-bit ARGB, not premultiplied.
struct MeshVertex {
  float x = 0.0f;
  float y = 0.0f;
  uint32_t argb = 0;
};

// Pixels of a Cairo ARGB32/RGB24 image: native-endian premultiplied 0xAARRGGBB words.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride_bytes = 0;
};

// Half-open pixel rectangle [x0, x1) x [y0, y1).
struct PixelClip {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

// Every three vertices form a triangle (a trailing incomplete one is ignored). A pixel is
// covered when its centre is inside; pixels on an edge shared by two triangles belong to
// exactly one of them. Colours are interpolated premultiplied and blended source-over,
// without antialiasing. Triangles with a non-finite coordinate or reaching beyond
// +-2^21 pixels are skipped. `offset_x/y` is added to every position.
void RasterizeTriangles(const PixelTarget& target, const PixelClip& clip,
                        std::span<const MeshVertex> vertices, float offset_x = 0.0f,
                        float offset_y = 0.0f);

}  // namespace tl::skia
