// Inside of a TextLayout: the Pango paragraph, the index maps, the grapheme and line geometry
// and the caret stops, all fixed when the engine makes the layout. For the engine, the queries,
// the painter and their tests; no one else includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "render/text_layout.h"
#include "render/text_layout_metrics.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo_surface cairo_surface_t;

namespace tl::skia {

class FontManager;

// One caret place, in layout coordinates.
struct LayoutCaretStop {
  size_t index = 0;
  bool downstream = true;
  float x = 0;
  // Stops whose tops differ by no more than 0.5 are on one line.
  float top = 0;

  bool operator==(const LayoutCaretStop&) const = default;
};

// Where one grapheme cluster is drawn.
struct GraphemeBox {
  float left = 0;
  float right = 0;
  uint32_t line = 0;
  bool rightToLeft = false;
  // False when Pango placed none of its characters (never for a laid-out text).
  bool known = false;
};

struct LayoutLine {
  // Layout coordinates of the line box and its baseline.
  float top = 0;
  float bottom = 0;
  float baseline = 0;
  // Where the line's origin (its left edge) is placed, after alignment.
  float originX = 0;
  float width = 0;
  // Ink rectangle of the line, for culling and glow bounds.
  float inkLeft = 0;
  float inkTop = 0;
  float inkRight = 0;
  float inkBottom = 0;
  // Grapheme numbers (indices into graphemeBoxes) on this line, by left edge.
  std::vector<uint32_t> graphemesByX;
};

// The last blurred glow mask, kept because glowing labels are repainted every frame.
struct GlowMaskCache {
  double key[10] = {};              // transform, sigma, sub-pixel origin and bounds it was made for
  cairo_surface_t* mask = nullptr;  // owned; null when none
};

struct TextLayout::Impl {
  ~Impl();

  mutable std::mutex mutex;  // guards the Pango paragraph and the lazily filled fields below
  std::shared_ptr<FontManager> fonts;  // keeps the font map alive; its mutex guards Pango calls
  PangoLayout* paragraph = nullptr;    // owned

  std::u16string text;
  std::vector<size_t> utf16Offsets;    // native index -> UTF-16 index, length + 1 entries
  std::vector<size_t> utf16Graphemes;  // ascending, first 0, last the UTF-16 length
  std::vector<size_t> graphemes;       // the same boundaries as native indices
  std::string utf8;                    // what Pango holds
  std::vector<size_t> utf8Offsets;     // native index -> byte index, length + 1 entries
  std::vector<LayoutCaretStop> caretStops;  // visual order
  TextLayoutMetrics metrics;
  size_t length = 0;
  float offsetX = 0;
  float clipWidth = 0;
  bool clip = false;
  int32_t direction = 1;  // 0 right-to-left, 1 left-to-right

  // Layout pixels per Pango pixel: above 1 only when the text is too large for Pango's
  // integer coordinates, which then hold it scaled down.
  float pangoScale = 1;
  float fontSize = 16;
  // The width lines are aligned in: maxWidth when wrapping at it, else the longest line plus 1.
  float layoutWidth = 0;
  std::vector<LayoutLine> lines;
  std::vector<GraphemeBox> graphemeBoxes;  // one per neighbouring pair of utf16Graphemes
  int32_t unknownGlyphs = 0;

  mutable bool wordsReady = false;
  mutable std::vector<size_t> words;  // UTF-16 word boundaries
  mutable GlowMaskCache glowMask;
};

}  // namespace tl::skia
