/*
 * Reads a drawn frame back for checks: one function names the piece and cell whose signature
 * colour a pixel equals, the other measures the extent, count and peak red of bright pixels.
 */
#include "tests/render/signature_probe.h"

#include <algorithm>
#include <cstdlib>

#include "render/style_atlas.h"

namespace test {

std::string SignatureAt(Frame& frame, int x, int y) {
  const uint32_t pixel = frame.pixel(x, y);
  for (size_t p = 0; p < tl::skia::kAtlasEntries.size(); ++p) {
    for (int cell = 0; cell < 9; ++cell) {
      // The match is exact, so a blended pixel yields "-"; were two cells to share a colour, the
      // earlier would win.
      if (SignatureColor(static_cast<int>(p), cell) == pixel) {
        return std::string(tl::skia::kAtlasEntries[p].name) + "/" + std::to_string(cell);
      }
    }
  }
  return "-";
}

Ink InkIn(Frame& frame, int left, int top, int right, int bottom, int threshold, Grey grey) {
  Ink ink;
  // The area's right and bottom are exclusive, while the resulting ink.right and ink.bottom are
  // inclusive.
  for (int y = std::max(top, 0); y < std::min(bottom, frame.height()); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, frame.width()); ++x) {
      const uint32_t pixel = frame.pixel(x, y);
      const int red = Channel(pixel, 16);
      if (red <= threshold) continue;
      // Red 200 with green 198 and blue 202 counts as grey; green 197 does not.
      if (grey == Grey::Only &&
          (std::abs(red - Channel(pixel, 8)) > 2 || std::abs(red - Channel(pixel, 0)) > 2)) {
        continue;
      }
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
      ink.brightest = std::max(ink.brightest, red);
      ++ink.count;
    }
  }
  return ink;
}

}  // namespace test
