// The three drawing primitives of the visualization scene, all turned into triangles so
// no font and no graphics library is needed.
#pragma once

#include <string_view>
#include <vector>

#include "playback/audio/audio_visualization_vertex.h"

namespace player_core::audio_visualization {

// Appends to a borrowed vertex list; used by the scene only.
class Painter {
 public:
  explicit Painter(std::vector<Vertex>& out) : out_(out) {}

  // Two triangles; the vertices at y take `top`, those at y + h take `bottom`.
  void rect(float x, float y, float w, float h, Color top, Color bottom);
  // An antialiased thick line: a core quad with a one-pixel fringe fading to alpha 0 on
  // each side, 18 vertices. Nothing for a line shorter than 0.001 or with a non-finite end.
  void line(Point a, Point b, float width, Color c);
  // Seven-segment glyphs with their top-left corner at (x, y), `size` high; returns the
  // x after the last glyph. Characters without a glyph still advance.
  float text(std::string_view s, float x, float y, float size, Color c);

 private:
  void Triangle(Point p, Color pc, Point q, Color qc, Point r, Color rc);

  std::vector<Vertex>& out_;
};

}  // namespace player_core::audio_visualization
