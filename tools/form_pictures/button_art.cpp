// Glyphs are outlines and solids on a 24 x 24 grid with 2-unit strokes, so the set reads as
// one family at every size; the faces follow the dark look of the style atlas.
#include "tools/form_pictures/button_art.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "tools/artwork/art_canvas.h"

namespace tl::form_pictures {
namespace {

using artwork::RoundRectPath;
using artwork::SetRgb;
namespace palette = artwork::palette;

// Draws the pictures for the player's buttons, plus a bare glyph, a status dot and the logo, each
// on a new transparent surface that the caller must destroy. A button is built in two layers:
// DrawFace paints the background in pixels, then PlaceGlyph switches the context to the 24-unit
// grid and DrawGlyph paints the symbol in the current source colour. The button state feeds both
// layers, through DrawFace and GlyphColour, so a change to how a state looks usually concerns
// both. The glyph helpers gather sub-paths and paint them in one call, which makes it matter where
// the path is emptied.
constexpr double kPi = 3.14159265358979323846;

// Colours are packed as 0xRRGGBB. Opacity goes to SetRgb as a separate argument.
constexpr uint32_t kGlyphNormal = 0xC7CED6;
constexpr uint32_t kGlyphLit = 0x6CB8FA;
constexpr uint32_t kGlyphDisabled = 0x59616A;
constexpr uint32_t kCloseRed = 0xD0433C;

// Sets width, cap and join on every call because they persist in the context and Solid changes
// them. The width is in grid units and grows with the glyph: at a scale of 2 the default stroke is
// 4 pixels wide. The path is empty afterwards.
void Stroke(cairo_t* cr, double width = 2.0) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Starts a new sub-path, so several lines can be collected and painted by one Stroke. The current
// point is left at (x1, y1).
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// A filled polygon with slightly rounded corners (the outline is stroked in the same colour).
void Solid(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  cairo_new_path(cr);
  // On an empty path cairo_line_to acts as a move, so the first point needs no special case. That
  // is why the path is cleared first.
  for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  // The stroke adds 0.6 units all round, so a solid is slightly larger than its points: the play
  // triangle, given as 8.5 to 19, covers 7.9 to 19.6.
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The handle starts 4.8 units right of and below the lens centre, about 6.8 away, just beyond the
// lens radius of 6.5, so the two strokes overlap without the handle entering the glass. The path
// is already stroked on return, so the zoom glyphs can add their signs freely.
void Magnifier(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, 10.5, 10.5, 6.5, 0, 2 * kPi);
  Line(cr, 15.3, 15.3, 20.5, 20.5);
  Stroke(cr);
}

void Gear(cairo_t* cr, double cx, double cy, double outer, double inner, double hole) {
  constexpr int kTeeth = 8;
  cairo_new_path(cr);
  for (int i = 0; i < kTeeth; ++i) {
    const double a = i * 2 * kPi / kTeeth;
    // Each of the eight teeth has a sector of 45 degrees. Here half is 12.375 degrees, so the tip
    // spans 24.75 and the foot, at 1.6 times that, 39.6. The remaining 5.4 degrees form the
    // valley, drawn as the straight line to the next tooth's first point.
    const double half = kPi / kTeeth * 0.55;
    cairo_line_to(cr, cx + inner * std::cos(a - half * 1.6), cy + inner * std::sin(a - half * 1.6));
    cairo_line_to(cr, cx + outer * std::cos(a - half), cy + outer * std::sin(a - half));
    cairo_line_to(cr, cx + outer * std::cos(a + half), cy + outer * std::sin(a + half));
    cairo_line_to(cr, cx + inner * std::cos(a + half * 1.6), cy + inner * std::sin(a + half * 1.6));
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, hole, 2 * kPi, 0);
  // Under the even-odd rule the hole, enclosed by both outlines, stays unpainted. The rule remains
  // set on the context until a caller restores or destroys it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
}

// Draws the glyph in the current source colour on the 24-unit grid.
void DrawGlyph(cairo_t* cr, Glyph glyph) {
  // Several cases begin with cairo_arc, which would draw a line from any point left on the path.
  cairo_new_path(cr);
  switch (glyph) {
    case Glyph::Play:
      Solid(cr, {{8.5, 5.5}, {19, 12}, {8.5, 18.5}});
      break;
    case Glyph::Pause:
      // The two bars are collected in one path and filled together.
      RoundRectPath(cr, 6.5, 5.5, 4, 13, 1);
      RoundRectPath(cr, 13.5, 5.5, 4, 13, 1);
      cairo_fill(cr);
      break;
    case Glyph::Rewind:
      Solid(cr, {{11.5, 6.5}, {3.5, 12}, {11.5, 17.5}});
      Solid(cr, {{20.5, 6.5}, {12.5, 12}, {20.5, 17.5}});
      break;
    case Glyph::FastForward:
      Solid(cr, {{3.5, 6.5}, {11.5, 12}, {3.5, 17.5}});
      Solid(cr, {{12.5, 6.5}, {20.5, 12}, {12.5, 17.5}});
      break;
    case Glyph::Next:
      Solid(cr, {{5.5, 6}, {15, 12}, {5.5, 18}});
      RoundRectPath(cr, 16, 6, 2.6, 12, 0.8);
      cairo_fill(cr);
      break;
    case Glyph::Folder:
      cairo_move_to(cr, 3.5, 18.5);
      cairo_line_to(cr, 3.5, 6);
      cairo_line_to(cr, 9.5, 6);
      cairo_line_to(cr, 11.5, 8.5);
      cairo_line_to(cr, 20.5, 8.5);
      cairo_line_to(cr, 20.5, 18.5);
      cairo_close_path(cr);
      Line(cr, 3.5, 11.5, 20.5, 11.5);
      Stroke(cr);
      break;
    case Glyph::Subtitles:
      RoundRectPath(cr, 3, 5, 18, 14, 2.5);
      Line(cr, 6.5, 12.5, 10.5, 12.5);
      Line(cr, 13, 12.5, 17.5, 12.5);
      Line(cr, 6.5, 15.5, 14.5, 15.5);
      Stroke(cr);
      break;
    case Glyph::TextSize:
      Line(cr, 3.5, 6, 13.5, 6);
      Line(cr, 8.5, 6, 8.5, 19);
      Line(cr, 14.5, 11, 20.5, 11);
      Line(cr, 17.5, 11, 17.5, 19);
      Stroke(cr);
      break;
    case Glyph::Notes:
      cairo_save(cr);
      cairo_translate(cr, 7, 17.5);
      // Stretches the circle into a note head 2.75 units wide on each side of its centre. The path
      // keeps its shape after the restore, because cairo transforms points as they are added. The
      // first head thus ends at 9.75, and its stem at 9.6 stands on that edge; the second pair,
      // 19.25 and 19.1, fits the same way.
      cairo_scale(cr, 1.25, 1);
      cairo_arc(cr, 0, 0, 2.2, 0, 2 * kPi);
      cairo_restore(cr);
      cairo_fill(cr);
      cairo_save(cr);
      cairo_translate(cr, 16.5, 15.5);
      cairo_scale(cr, 1.25, 1);
      cairo_arc(cr, 0, 0, 2.2, 0, 2 * kPi);
      cairo_restore(cr);
      cairo_fill(cr);
      Line(cr, 9.6, 17.5, 9.6, 6.5);
      Line(cr, 19.1, 15.5, 19.1, 4.5);
      Stroke(cr);
      Solid(cr, {{9.6, 6.5}, {19.1, 4.5}, {19.1, 7.5}, {9.6, 9.5}});
      break;
    case Glyph::Speaker:
      Solid(cr, {{3.5, 9}, {7.5, 9}, {12.5, 5}, {12.5, 19}, {7.5, 15}, {3.5, 15}});
      cairo_new_path(cr);
      // Both waves are quarter circles about the same point, from 45 degrees above the horizontal
      // to 45 below, opening to the right.
      cairo_arc(cr, 12.5, 12, 4, -kPi / 4, kPi / 4);
      Stroke(cr);
      cairo_arc(cr, 12.5, 12, 7.5, -kPi / 4, kPi / 4);
      Stroke(cr);
      break;
    case Glyph::Repeat:
    case Glyph::RepeatOne:
      cairo_move_to(cr, 4, 13);
      cairo_line_to(cr, 4, 10.5);
      // The arc leads from (4, 10.5) to (7.5, 7), so it joins the lines on both sides without a
      // break. The lower half of the sign is this half turned by 180 degrees about (12, 12), with
      // each (x, y) becoming (24 - x, 24 - y); move points in pairs to keep the symmetry.
      cairo_arc(cr, 7.5, 10.5, 3.5, kPi, 1.5 * kPi);
      cairo_line_to(cr, 18, 7);
      Line(cr, 15.5, 4.5, 18, 7);
      Line(cr, 18, 7, 15.5, 9.5);
      cairo_move_to(cr, 20, 11);
      cairo_line_to(cr, 20, 13.5);
      cairo_arc(cr, 16.5, 13.5, 3.5, 0, 0.5 * kPi);
      cairo_line_to(cr, 6, 17);
      Line(cr, 8.5, 14.5, 6, 17);
      Line(cr, 6, 17, 8.5, 19.5);
      Stroke(cr);
      if (glyph == Glyph::RepeatOne) {
        Line(cr, 11, 11, 12.3, 9.9);
        Line(cr, 12.3, 9.9, 12.3, 14.2);
        // The small 1 gets a thinner stroke, since it has to fit between the two arrows.
        Stroke(cr, 1.6);
      }
      break;
    case Glyph::FullScreen:
      Line(cr, 4, 9, 4, 4);
      Line(cr, 4, 4, 9, 4);
      Line(cr, 15, 4, 20, 4);
      Line(cr, 20, 4, 20, 9);
      Line(cr, 20, 15, 20, 20);
      Line(cr, 20, 20, 15, 20);
      Line(cr, 9, 20, 4, 20);
      Line(cr, 4, 20, 4, 15);
      Stroke(cr);
      break;
    case Glyph::Close:
      Line(cr, 7, 7, 17, 17);
      Line(cr, 17, 7, 7, 17);
      Stroke(cr);
      break;
    case Glyph::Minimize:
      Line(cr, 6.5, 12.5, 17.5, 12.5);
      Stroke(cr);
      break;
    case Glyph::Pin:
      Line(cr, 8, 4.5, 16, 4.5);
      cairo_move_to(cr, 9.5, 4.5);
      cairo_line_to(cr, 9.5, 10);
      cairo_line_to(cr, 6.5, 13.5);
      cairo_line_to(cr, 17.5, 13.5);
      cairo_line_to(cr, 14.5, 10);
      cairo_line_to(cr, 14.5, 4.5);
      Line(cr, 12, 13.5, 12, 20);
      Stroke(cr);
      break;
    case Glyph::ZoomIn:
      Magnifier(cr);
      // The sign is centred on the lens, at (10.5, 10.5), with arms of 3 units. It has to move
      // with the lens in Magnifier.
      Line(cr, 7.5, 10.5, 13.5, 10.5);
      Line(cr, 10.5, 7.5, 10.5, 13.5);
      Stroke(cr);
      break;
    case Glyph::ZoomOut:
      Magnifier(cr);
      Line(cr, 7.5, 10.5, 13.5, 10.5);
      Stroke(cr);
      break;
    case Glyph::Search:
      Magnifier(cr);
      break;
    case Glyph::List:
      for (const double y : {6.5, 12.0, 17.5}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 5, y, 1.4, 0, 2 * kPi);
        // Each row needs two paints, because the bullet is filled and the line stroked. The fill
        // empties the path, so the bullet gets no outline.
        cairo_fill(cr);
        Line(cr, 9, y, 20, y);
        Stroke(cr);
      }
      break;
    case Glyph::Radio:
    case Glyph::Station:
      cairo_arc(cr, 12, 12, 2.2, 0, 2 * kPi);
      cairo_fill(cr);
      for (const double r : {5.5, 9.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, 12, 12, r, -kPi / 4, kPi / 4);
        Stroke(cr);
        // The matching arc on the left. Stroking the right one first empties the path; otherwise a
        // line would join the two.
        cairo_arc(cr, 12, 12, r, 3 * kPi / 4, 5 * kPi / 4);
        Stroke(cr);
      }
      break;
    case Glyph::Palette: {
      constexpr uint32_t kSwatches[3] = {0xF25F5C, 0x5DD39E, 0x4EA3F1};
      for (int i = 0; i < 3; ++i) {
        const double a0 = -kPi / 2 + i * 2 * kPi / 3 + 0.12;
        const double a1 = a0 + 2 * kPi / 3 - 0.24;
        cairo_new_path(cr);
        cairo_arc(cr, 12, 12, 7, a0, a1);
        // Replaces the source colour set by the caller, so this glyph looks the same in every
        // button state, disabled included.
        SetRgb(cr, kSwatches[i]);
        Stroke(cr, 3.2);
      }
      break;
    }
    case Glyph::Gear:
      Gear(cr, 12, 12, 8.5, 6.2, 2.8);
      break;
    case Glyph::Clock:
      cairo_arc(cr, 12, 12, 8, 0, 2 * kPi);
      Line(cr, 12, 7.5, 12, 12);
      Line(cr, 12, 12, 15.5, 14);
      Stroke(cr);
      break;
    case Glyph::Back:
      cairo_move_to(cr, 19, 19);
      cairo_line_to(cr, 19, 12);
      // Turns the upright line into the horizontal one, from (19, 12) to (15, 8). The negative
      // direction takes the short quarter; cairo_arc would go the long way round.
      cairo_arc_negative(cr, 15, 12, 4, 0, -kPi / 2);
      cairo_line_to(cr, 5.5, 8);
      Line(cr, 9.5, 4, 5.5, 8);
      Line(cr, 5.5, 8, 9.5, 12);
      Stroke(cr);
      break;
    case Glyph::File:
      cairo_move_to(cr, 6, 3.5);
      cairo_line_to(cr, 14, 3.5);
      cairo_line_to(cr, 18.5, 8);
      cairo_line_to(cr, 18.5, 20.5);
      cairo_line_to(cr, 6, 20.5);
      cairo_close_path(cr);
      Line(cr, 14, 3.5, 14, 8);
      Line(cr, 14, 8, 18.5, 8);
      Stroke(cr);
      break;
  }
}

// On a disc the result is white in every state but Disabled, since the disc itself shows the
// state. On a plain face the glyph carries it: Up is grey, Over white, Down kGlyphLit, and the
// three remaining states a paler blue. Up leaves the switch for the last return.
uint32_t GlyphColour(ButtonState state, Face face) {
  switch (state) {
    case ButtonState::Disabled:
      return kGlyphDisabled;
    case ButtonState::Over:
      return 0xFFFFFF;
    case ButtonState::Down:
      return face == Face::Plain ? kGlyphLit : 0xFFFFFF;
    case ButtonState::DownOver:
    case ButtonState::Down2:
    case ButtonState::Down2Over:
      return face == Face::Plain ? 0x9BD0FF : 0xFFFFFF;
    case ButtonState::Up:
      break;
  }
  return face == Face::Disc ? 0xFFFFFF : kGlyphNormal;
}

// Two questions decide the background: whether the pointer is over the button and whether it is
// latched. DownOver and Down2Over answer yes to both, Up and Disabled to neither. The disc is
// drawn in every state, the other faces only when one answer is yes.
void DrawFace(cairo_t* cr, Face face, ButtonState state, double size) {
  const bool over = state == ButtonState::Over || state == ButtonState::DownOver ||
                    state == ButtonState::Down2Over;
  const bool latched = state == ButtonState::Down || state == ButtonState::DownOver ||
                       state == ButtonState::Down2 || state == ButtonState::Down2Over;
  if (face == Face::Disc) {
    // All measures are shares of the size, so the look scales. At 100 pixels the radius is 45 and
    // the shadow, lowered by 2, reaches 97, still inside the picture.
    const double r = size / 2 - size * 0.05;
    cairo_new_path(cr);
    cairo_arc(cr, size / 2, size / 2 + size * 0.02, r, 0, 2 * kPi);
    SetRgb(cr, 0x000000, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, size / 2, size / 2, r, 0, 2 * kPi);
    // A disabled disc fills the circle already on the path with one flat colour and skips the
    // gradient and the rim light.
    if (state == ButtonState::Disabled) {
      SetRgb(cr, palette::kFaceBottom);
      cairo_fill(cr);
      return;
    }
    // Only plain Down darkens the disc. DownOver and Down2Over take the lighter hover colour, and
    // Down2 gives the same disc as Up.
    const uint32_t top = state == ButtonState::Down ? palette::kAccentDark
                         : over                     ? 0x58ACF5
                                                    : palette::kAccent;
    const uint32_t bottom = state == ButtonState::Down ? 0x154C80 : palette::kAccentDark;
    artwork::FillVertical(cr, size / 2 - r, size / 2 + r, {{0, top}, {1, bottom}});
    cairo_new_path(cr);
    // The rim light stays within the disc: at 100 pixels it is 2 wide at radius 43.5, so it covers
    // 42.5 to 44.5 of 45.
    cairo_arc(cr, size / 2, size / 2, r - size * 0.015, 0, 2 * kPi);
    SetRgb(cr, 0xFFFFFF, 0.18);
    cairo_set_line_width(cr, size * 0.02);
    cairo_stroke(cr);
    return;
  }
  if (!over && !latched) return;
  const double inset = size * 0.06;
  RoundRectPath(cr, inset, inset, size - 2 * inset, size - 2 * inset, size * 0.16);
  // Red is tested first, so a latched close button under the pointer is red as well. Without the
  // pointer it gets the accent like the others.
  if (face == Face::Close && over) {
    SetRgb(cr, kCloseRed, 0.92);
  } else if (latched) {
    SetRgb(cr, palette::kAccent, over ? 0.34 : 0.22);
  } else {
    SetRgb(cr, 0xFFFFFF, 0.13);
  }
  cairo_fill(cr);
}

cairo_surface_t* NewSurface(int width, int height) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

// Maps the 24-unit grid onto a centred square that covers the given share of the picture. For 96
// pixels and a share of 0.5 the square is 48 wide, the offset 24 and the scale 2, so grid point
// (12, 12) lands on pixel 48. The offset is in pixels and must come before the scaling. The matrix
// stays changed for the caller.
void PlaceGlyph(cairo_t* cr, double size, double share) {
  const double box = size * share;
  cairo_translate(cr, (size - box) / 2, (size - box) / 2);
  cairo_scale(cr, box / 24.0, box / 24.0);
}

}  // namespace

cairo_surface_t* DrawButtonPicture(Glyph glyph, Face face, ButtonState state, int pixels,
                                   double glyphShare) {
  cairo_surface_t* surface = NewSurface(pixels, pixels);
  cairo_t* cr = cairo_create(surface);
  // The face goes first because it works in pixels and the glyph must lie on top of it. From
  // PlaceGlyph on, coordinates are grid units.
  DrawFace(cr, face, state, pixels);
  cairo_save(cr);
  PlaceGlyph(cr, pixels, glyphShare);
  // The play mark sits a little right of the centre so that it looks centred in its disc.
  if (glyph == Glyph::Play && face == Face::Disc) cairo_translate(cr, 0.8, 0);
  SetRgb(cr, GlyphColour(state, face));
  DrawGlyph(cr, glyph);
  cairo_restore(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

cairo_surface_t* DrawGlyphPicture(Glyph glyph, int pixels) {
  cairo_surface_t* surface = NewSurface(pixels, pixels);
  cairo_t* cr = cairo_create(surface);
  // No save is needed here, as the context is discarded right after the glyph.
  PlaceGlyph(cr, pixels, 0.9);
  SetRgb(cr, kGlyphNormal);
  DrawGlyph(cr, glyph);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

cairo_surface_t* DrawStatusDot(bool online, int pixels) {
  cairo_surface_t* surface = NewSurface(pixels, pixels);
  cairo_t* cr = cairo_create(surface);
  const double c = pixels / 2.0;
  // The dot and its halo together reach 0.44 of the size from the centre: at 100 pixels, 44 of the
  // 50 available.
  const double r = pixels * 0.36;
  cairo_arc(cr, c, c, r + pixels * 0.08, 0, 2 * kPi);
  SetRgb(cr, online ? 0x46D160 : 0xE0554C, 0.25);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r, 0, 2 * kPi);
  artwork::FillVertical(cr, c - r, c + r,
                        online ? std::initializer_list<std::pair<double, uint32_t>>{{0, 0x7BEA8A}, {1, 0x2FA84A}}
                               : std::initializer_list<std::pair<double, uint32_t>>{{0, 0xF2857C}, {1, 0xB8352D}});
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

cairo_surface_t* DrawLogo() {
  cairo_surface_t* surface = NewSurface(kLogoWidth, kLogoHeight);
  cairo_t* cr = cairo_create(surface);
  const double cx = 100;
  const double cy = kLogoHeight / 2.0;
  // The ring and play mark of the application icon, at a third of the opacity of the video
  // controls, so the logo rests behind the panels instead of competing with them.
  cairo_set_line_width(cr, 12);
  cairo_arc(cr, cx, cy, 70, 0, 2 * kPi);
  cairo_pattern_t* ring = cairo_pattern_create_linear(cx - 70, cy - 70, cx + 70, cy + 70);
  artwork::AddStop(ring, 0, palette::kAccentLight, 0.85);
  artwork::AddStop(ring, 1, palette::kAccentDark, 0.85);
  cairo_set_source(cr, ring);
  cairo_stroke(cr);
  // Drops this function's own reference; the context holds another for as long as the pattern is
  // its source.
  cairo_pattern_destroy(ring);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 10);
  cairo_move_to(cr, cx - 20, cy - 32);
  cairo_line_to(cr, cx + 34, cy);
  cairo_line_to(cr, cx - 20, cy + 32);
  cairo_close_path(cr);
  SetRgb(cr, 0xE8EEF4, 0.9);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
  // The word mark, in the bold sans serif every machine of the project has.
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 92);
  cairo_text_extents_t extents;
  // The extents depend on the font and size in force, so both have to be set before measuring.
  cairo_text_extents(cr, "Tolvane", &extents);
  const double x = 200;
  // Centres the ink of the word, not its baseline, on cy. y_bearing is the distance from the
  // baseline to the top of the ink, negative when the ink rises above it. With cy = 100, a height
  // of 70 and a bearing of -68 the baseline is 133, and the ink runs from 65 to 135.
  const double y = cy - (extents.height / 2 + extents.y_bearing);
  cairo_move_to(cr, x, y);
  // The letters are added as a path, not shown as text, so that FillVertical can shade them like
  // any other shape.
  cairo_text_path(cr, "Tolvane");
  artwork::FillVertical(cr, cy - extents.height / 2, cy + extents.height / 2,
                        {{0, 0xF2F5F8}, {1, 0xAEB8C2}}, 0.9);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace tl::form_pictures
