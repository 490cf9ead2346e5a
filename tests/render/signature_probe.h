// Reading a frame drawn with the signature style sheet: which piece and cell a pixel shows,
// and where ink of a colour lies.
#pragma once

#include <string>

#include "tests/render/renderer_fixture.h"

namespace test {

// "kButtonHot/4" for the centre cell of the hot button, "-" for no piece.
std::string SignatureAt(Frame& frame, int x, int y);

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int count = 0;
  int brightest = 0;  // the highest red channel met
  bool empty() const { return count == 0; }
  float centreX() const { return (left + right) / 2.0f; }
};
// Pixels within the area whose red channel is above the threshold (text drawn white or light on
// black); with Grey::Only just those whose three channels agree (grey text over the coloured
// signature pieces).
enum class Grey { Any, Only };
Ink InkIn(Frame& frame, int left, int top, int right, int bottom, int threshold = 60,
          Grey grey = Grey::Any);

}  // namespace test
