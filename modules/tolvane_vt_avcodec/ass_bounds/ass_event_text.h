// The text of one ASS/SSA event held to the bounds of ass_limits.h, read as libass reads it:
// override blocks tag by tag (names matched in libass's order, arguments split as it splits
// them, \t's tags within), escapes, drawings while \p is on. A value beyond its bound is
// written back as the bound; where a glyph would come out larger than the bounds allow (a
// size and a scale each within bounds but not together, an animation, a relative size), the
// sizes are set anew right before it. What the event would cover is counted too: its lines'
// area at the sizes reached, its glyphs and its line breaks.
//
// Hostile bytes: any text gives a result; the work is linear in its length (a text whose tags
// would cost more is given up and said to be too costly). Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tl::vlc_plugins::ass {

struct Script;

struct BoundedText {
  std::string text;
  double area = 0;  // squares of the play height, at most (ass_limits.h)
  size_t glyphs = 0;
  size_t line_breaks = 0;
  // Its override tags are read from many times its length (nested \t): libass would read
  // them as long at every moment it draws it.
  bool too_costly = false;
};

// `style`: the index in script.styles of the event's style.
BoundedText BoundEventText(const Script& script, size_t style, std::string_view text);

}  // namespace tl::vlc_plugins::ass
