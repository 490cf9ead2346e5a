// The Pango half of a text layout: one PangoLayout per paragraph, and the line and grapheme
// geometry read from it once, so that queries never go back to Pango. Every function here is
// called with the font manager's Pango mutex held.
#pragma once

#include <string>

#include "render/text_layout_impl.h"
#include "render/text_layout_options.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace tl::skia::detail {

// A context whose metrics do not depend on hinting or on any target's transform, with a fixed
// base direction (Pango's own automatic direction stays off). Owned by the caller.
PangoContext* makePangoContext(PangoFontMap* fontMap, bool rightToLeft);

// Shapes and breaks impl.utf8 in the context (whose base direction is impl.direction), then
// fills impl.paragraph, lines, graphemeBoxes, metrics, unknownGlyphs and pangoScale. Needs the
// index maps and utf16Graphemes. family: resolved, may be empty (the context's sans-serif);
// locale: empty for none. Throws std::runtime_error when Pango makes no layout.
void layOutParagraph(TextLayout::Impl& impl, PangoContext* context,
                     const TextLayoutOptions& options, const std::string& family,
                     const std::string& locale);

}  // namespace tl::skia::detail
