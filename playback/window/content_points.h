// Places and areas over a window's content, in window points from its top-left corner, as
// the window host and its buttons take them.
#pragma once

namespace tl::platform {

struct ContentPoint {
  float x = 0;
  float y = 0;
};

// Origin and size; the right and bottom edges lie outside.
struct ContentRect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};

}  // namespace tl::platform
