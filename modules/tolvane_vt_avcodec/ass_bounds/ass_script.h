// The header of an ASS/SSA script (the part before its events, as the playback core hands it
// to a subtitle decoder), held to the bounds of ass_limits.h: the play and layout resolution,
// every style's size, scale, spacing, outline and shadow, the number of styles and the bytes
// of embedded fonts. What libass would read from it is read here the same way (sections,
// prefixes, fields by the format line, last value wins), and only values beyond a bound are
// written back, so a header within them comes out byte for byte. Dialogue lines in the header
// itself are left out: libass would add them as events past every event bound.
//
// Hostile bytes: any input gives a header and a description; nothing is read beyond `header`.
// Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl::vlc_plugins::ass {

// A style as libass keeps it, after the bounds.
struct Style {
  std::string name;  // leading '*' dropped, blanks trimmed
  double font_size = 18;
  double scale_x = 100;  // percent
  double scale_y = 100;
  double spacing = 0;
  double outline = 2;
  double shadow = 3;
  double angle = 0;
};

// What the events of a script are read and bounded with.
struct Script {
  // As libass settles them when the header leaves them out or below 1.
  int64_t play_res_x = 384;
  int64_t play_res_y = 288;
  // Only an explicit "yes" (or a positive number) counts: otherwise borders get the tighter
  // bound of picture pixels.
  bool scaled_borders = false;
  // [0] is libass's own "Default" (Arial 18), the style of an event that names none.
  std::vector<Style> styles = {Style{"Default"}};
  size_t default_style = 0;  // for an event whose style is not found
  // Fields before the text in an event chunk (read order, layer, then the format's from the
  // fourth on); none when the format has no text field libass would read.
  std::optional<size_t> text_field = 8;
  std::optional<size_t> style_field = 3;  // the chunk's field naming the style

  // The style of an event's style field, as libass looks it up.
  size_t EventStyle(std::string_view name) const;
  // The style \r names exactly; nullopt when there is none (the event's own applies).
  std::optional<size_t> NamedStyle(std::string_view name) const;

  // Bounds in script units (ass_limits.h).
  double MaxGlyphHeight() const;
  double MaxGlyphWidth() const;
  double MaxBorder() const;
  double MaxSpacing() const;
  double MaxDrawingExtent() const;
  // The smallest font size the bounds count a glyph at: libass draws no glyph smaller than a
  // pixel whatever its size says, and a scale multiplies that pixel.
  double FontSizeFloor() const;
};

struct BoundedHeader {
  std::string text;
  Script script;
};

BoundedHeader BoundHeader(std::string_view header);

// The fields of a line as libass splits them: at commas, blanks trimmed, the last one ending
// the line; [begin, end) into `line`. At most `limit` fields; `rest`, when given, is where
// the line goes on after them (past the comma that ended the last).
struct Field {
  size_t begin = 0;
  size_t end = 0;
};
std::vector<Field> SplitFields(std::string_view line, size_t limit = SIZE_MAX, size_t* rest = nullptr);

}  // namespace tl::vlc_plugins::ass
