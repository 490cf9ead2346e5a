// A caret position: a native character index and the grapheme the caret belongs to.
#pragma once

#include <cstddef>

namespace tl::skia {

struct TextPosition {
  // Native index: a wide unit, or a code point of UTF-8 input.
  size_t index = 0;
  // True: the caret belongs to the grapheme that begins at index; false: to the one ending there.
  // Index 0 always counts as true, the end of a non-empty text as false.
  bool downstream = true;

  bool operator==(const TextPosition&) const = default;
};

}  // namespace tl::skia
