// The vocabulary of the visualization scene: coloured triangle vertices and the painter's
// argument types.
#pragma once

#include <cstdint>

namespace player_core::audio_visualization {

// Three consecutive vertices form one triangle. Pixels from the drawing area's top-left
// corner, y down; colour components 0..1, not premultiplied.
struct Vertex {
  float x = 0.0f;
  float y = 0.0f;
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

// An opaque colour from RGB bytes.
constexpr Color Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, 1.0f};
}

}  // namespace player_core::audio_visualization
