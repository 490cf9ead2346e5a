// What a text layout is asked for: font, size, width, wrapping, alignment and direction.
#pragma once

#include <cstdint>
#include <string>

namespace tl::skia {

struct TextLayoutOptions {
  // Font family; empty means the engine's default family. UTF-8.
  std::string family;
  // Locale tag for shaping and line breaking; empty means automatic ("th" for Thai text).
  std::string locale;
  // Pixels; finite and above 0.
  float fontSize = 16;
  // Pixels; 0 keeps the font's own line height; finite and not negative.
  float lineHeight = 0;
  // Extra pixels between letters; any finite value.
  float letterSpacing = 0;
  // Pixels available to the text; 0 means unbounded; finite and not negative.
  float maxWidth = 0;
  // Break lines at maxWidth.
  bool wrap = true;
  // Weight 700 instead of 400.
  bool bold = false;
  // 0 left, 1 right, 2 centre, 3 justify, 4 start, 5 end.
  int32_t align = 4;
  // 1 left-to-right, 2 right-to-left, anything else the first strong character decides.
  int32_t direction = 0;
};

}  // namespace tl::skia
