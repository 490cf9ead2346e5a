// The style atlas: every control piece of the player's dark look, drawn at two atlas pixels
// per scene unit into the rectangles of the renderer's table.
#include <cmath>
#include <functional>

#include "render/style_atlas.h"
#include "tools/artwork/art_canvas.h"
#include "tools/artwork/artwork.h"

namespace tl::artwork {
namespace {

using namespace palette;
using skia::Rect;

// Paints the style atlas in one pass: DrawStyleAtlas creates one surface and, for each rectangle
// of the renderer's table, calls InPiece with a small drawer that sees only a width and a height.
// The helpers build most controls by nesting, a border-coloured shape first and a slightly smaller
// shaded one on top, so the order of the fills makes the rim. A state such as hot or pressed is
// chosen by an enum or a flag and changes colours, rim widths and highlights. The cairo context is
// shared by every piece, so what a drawer sets has to be undone before the next one runs.
constexpr double kPi = 3.14159265358979323846;

// Draws inside the rectangle only, with the origin at its top-left corner.
void InPiece(cairo_t* cr, const Rect& r, const std::function<void(double w, double h)>& draw) {
  // The save and restore pair undoes the clip and the origin shift, and with them any line width,
  // cap, join or source the drawer sets. Without it the next piece would be placed relative to
  // this one and cut by its clip.
  cairo_save(cr);
  cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
  cairo_clip(cr);
  cairo_translate(cr, r.left, r.top);
  cairo_new_path(cr);
  draw(r.width(), r.height());
  cairo_restore(cr);
}

// Accepts any table entry with left, top, right and bottom members, so the table need not use Rect
// itself. The values are four edges, not an origin and a size; InPiece takes the width and height
// from the result.
template <typename T>
Rect R(const T& p) {
  return {p.left, p.top, p.right, p.bottom};
}

// Selects the outline colour, the face gradient and the line under the top edge in ButtonFace.
// Normal is the one value that gets the neutral outline and no accent ring.
enum class Look { Normal, Hot, Pressed };

// A raised face with a dark outline, a soft top light and, when hot or pressed, the accent.
void ButtonFace(cairo_t* cr, double w, double h, double radius, Look look) {
  // The outline is a filled shape that the face covers except for a one-pixel rim. With w = 60 the
  // outline spans 1 to 59 and the face 2 to 58. The face's radius is one smaller, so both corners
  // turn about the same centre and the rim keeps its width around the bend.
  const uint32_t outline = look == Look::Normal ? kOutline : kAccentDark;
  RoundRectPath(cr, 1, 1, w - 2, h - 2, radius);
  SetRgb(cr, outline);
  cairo_fill(cr);
  RoundRectPath(cr, 2, 2, w - 4, h - 4, radius - 1);
  switch (look) {
    case Look::Normal:
      FillVertical(cr, 2, h - 2, {{0, kFaceTop}, {0.5, 0x32373D}, {1, kFaceBottom}});
      break;
    case Look::Hot:
      FillVertical(cr, 2, h - 2, {{0, 0x4A535D}, {0.5, 0x3D454E}, {1, 0x333940}});
      break;
    case Look::Pressed:
      // This gradient runs from dark to light, the reverse of the hot one, so the pressed face
      // looks hollow instead of raised.
      FillVertical(cr, 2, h - 2, {{0, 0x1C2024}, {0.5, 0x22272C}, {1, 0x2A3036}});
      break;
  }
  // The path is cleared by hand so that nothing of the face's outline can be stroked along with
  // the line drawn next.
  cairo_new_path(cr);
  if (look == Look::Pressed) {
    // A shadow under the top edge: the face sits lower than its frame.
    cairo_set_line_width(cr, 2);
    SetRgb(cr, 0x000000, 0.35);
    cairo_move_to(cr, radius, 3);
    cairo_line_to(cr, w - radius, 3);
    cairo_stroke(cr);
  } else {
    // A one-pixel line centred on 2.5 covers exactly the row from 2 to 3, the first row of the
    // face; centred on a whole number it would be smeared over two rows. It runs from radius to w
    // - radius to stay off the curved corners.
    cairo_set_line_width(cr, 1);
    SetRgb(cr, 0xFFFFFF, look == Look::Hot ? 0.20 : 0.12);
    cairo_move_to(cr, radius, 2.5);
    cairo_line_to(cr, w - radius, 2.5);
    cairo_stroke(cr);
  }
  if (look != Look::Normal) {
    // The accent ring just inside the outline.
    RoundRectPath(cr, 2.5, 2.5, w - 5, h - 5, radius - 1.5);
    // The ring's path lies half a pixel inside the face, so its one-pixel stroke fills the pixels
    // from 2 to 3 on each side. Hot uses the stronger opacity, 0.55 against 0.35, which keeps the
    // two states apart.
    SetRgb(cr, look == Look::Hot ? kAccent : kAccentLight, look == Look::Hot ? 0.55 : 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

// The sunken counterpart of ButtonFace, nested in the same way. The shading starts almost black
// and reaches kField after a quarter of the height, which reads as a short shadow cast by the
// upper edge.
void Field(cairo_t* cr, double w, double h, double radius) {
  RoundRectPath(cr, 1, 1, w - 2, h - 2, radius);
  SetRgb(cr, kFieldBorder);
  cairo_fill(cr);
  RoundRectPath(cr, 2, 2, w - 4, h - 4, radius - 1);
  FillVertical(cr, 2, h - 2, {{0, 0x090A0C}, {0.25, kField}, {1, 0x121418}});
  cairo_new_path(cr);
  // Light on the lower edge: the field is sunk into the panel.
  cairo_set_line_width(cr, 1);
  SetRgb(cr, 0xFFFFFF, 0.06);
  // Centred on h - 1.5, the line covers the row from h - 2 to h - 1. That is the lower border and
  // not the fill, which ends at h - 2: for h = 40 it is the row from 38 to 39.
  cairo_move_to(cr, radius, h - 1.5);
  cairo_line_to(cr, w - radius, h - 1.5);
  cairo_stroke(cr);
}

// Hot recolours the outline itself with the accent instead of adding a ring as ButtonFace does.
// The arrow is left out, because the combo glyphs are pieces of their own. The highlight's ends at
// 7 and w - 7 match the corner radius and have to change with it.
void ComboFace(cairo_t* cr, double w, double h, bool hot) {
  RoundRectPath(cr, 1, 1, w - 2, h - 2, 7);
  SetRgb(cr, hot ? kAccent : kOutline);
  cairo_fill(cr);
  RoundRectPath(cr, 2, 2, w - 4, h - 4, 6);
  if (hot) {
    FillVertical(cr, 2, h - 2, {{0, 0x3E4650}, {1, 0x2C3238}});
  } else {
    FillVertical(cr, 2, h - 2, {{0, 0x32373D}, {1, 0x24282D}});
  }
  cairo_new_path(cr);
  cairo_set_line_width(cr, 1);
  SetRgb(cr, 0xFFFFFF, hot ? 0.16 : 0.09);
  cairo_move_to(cr, 7, 2.5);
  cairo_line_to(cr, w - 7, 2.5);
  cairo_stroke(cr);
}

// Points down at angle 0, and positive angles turn it clockwise on screen. The shape is built
// around the origin, so moving there before rotating keeps (cx, cy) at its middle. The round caps
// add half the line width on every side: half 7, rise 7 and width 3 cover 17 by 10 pixels.
void Chevron(cairo_t* cr, double cx, double cy, double half, double rise, double width,
             uint32_t rgb, double angle) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetRgb(cr, rgb);
  cairo_move_to(cr, -half, -rise / 2);
  cairo_line_to(cr, 0, rise / 2);
  cairo_line_to(cr, half, -rise / 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Triangle(cairo_t* cr, double cx, double cy, double half, double height, uint32_t rgb,
              double angle) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  SetRgb(cr, rgb);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, -half, -height / 2);
  cairo_line_to(cr, half, -height / 2);
  cairo_line_to(cr, 0, height / 2);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The three corners scale with the piece but the stroke stays 3.2 pixels wide, so a larger piece
// gets a relatively thinner mark. In a 32 by 32 piece the line runs from (8.64, 16.64) through
// (14.08, 22.08) to (23.68, 10.56).
void CheckMark(cairo_t* cr, double w, double h, uint32_t rgb) {
  cairo_set_line_width(cr, 3.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetRgb(cr, rgb);
  cairo_move_to(cr, w * 0.27, h * 0.52);
  cairo_line_to(cr, w * 0.44, h * 0.69);
  cairo_line_to(cr, w * 0.74, h * 0.33);
  cairo_stroke(cr);
}

// Shared by CheckBox and RadioButton. There is a hot value for the set state alone, so an empty
// control has a single look.
enum class Box { Off, On, HotOn };

void CheckBox(cairo_t* cr, double w, double h, Box box) {
  // The outer shape is the same in every state and is built before the switch; each case then
  // fills it in its own rim colour. The inner shape leaves a rim of 2 pixels when off and 1.5 when
  // on.
  RoundRectPath(cr, 3, 3, w - 6, h - 6, 5);
  switch (box) {
    case Box::Off:
      SetRgb(cr, 0x5A636D);
      cairo_fill(cr);
      RoundRectPath(cr, 5, 5, w - 10, h - 10, 3.5);
      FillVertical(cr, 5, h - 5, {{0, 0x0A0B0D}, {1, 0x15181C}});
      cairo_new_path(cr);
      break;
    case Box::On:
    case Box::HotOn: {
      const bool hot = box == Box::HotOn;
      SetRgb(cr, hot ? 0x9BD0FF : kAccentDark);
      cairo_fill(cr);
      RoundRectPath(cr, 4.5, 4.5, w - 9, h - 9, 4);
      if (hot) {
        FillVertical(cr, 4, h - 4, {{0, 0x6BBBFF}, {1, 0x3A9BEA}});
      } else {
        FillVertical(cr, 4, h - 4, {{0, 0x3D9BEA}, {1, 0x2479C4}});
      }
      cairo_new_path(cr);
      CheckMark(cr, w, h, 0xFFFFFF);
      break;
    }
  }
}

// Follows CheckBox with circles. The radii are fixed instead of derived from w and h, so a piece
// under 25 pixels in either direction would have its rim cut off.
void RadioButton(cairo_t* cr, double w, double h, Box box) {
  const double cx = w / 2;
  const double cy = h / 2;
  cairo_arc(cr, cx, cy, 12.5, 0, 2 * kPi);
  switch (box) {
    case Box::Off:
      SetRgb(cr, 0x5A636D);
      cairo_fill(cr);
      cairo_arc(cr, cx, cy, 10.5, 0, 2 * kPi);
      FillVertical(cr, cy - 10, cy + 10, {{0, 0x0A0B0D}, {1, 0x15181C}});
      cairo_new_path(cr);
      break;
    case Box::On:
    case Box::HotOn: {
      const bool hot = box == Box::HotOn;
      SetRgb(cr, hot ? 0x9BD0FF : kAccentDark);
      cairo_fill(cr);
      cairo_arc(cr, cx, cy, 11, 0, 2 * kPi);
      if (hot) {
        FillVertical(cr, cy - 11, cy + 11, {{0, 0x6BBBFF}, {1, 0x3A9BEA}});
      } else {
        FillVertical(cr, cy - 11, cy + 11, {{0, 0x3D9BEA}, {1, 0x2479C4}});
      }
      cairo_new_path(cr);
      // cairo_arc draws a line from the current point to the start of the arc if there is one, so
      // the path has to be empty before the dot is added.
      cairo_arc(cr, cx, cy, 4.5, 0, 2 * kPi);
      SetRgb(cr, 0xFFFFFF);
      cairo_fill(cr);
      break;
    }
  }
}

// A groove `band` pixels thick along the piece's long side, round at both ends.
void Groove(cairo_t* cr, double w, double h, bool vertical, double band, bool fill) {
  // The band is centred across the short side and stops one pixel short of both ends. A horizontal
  // piece of 100 by 30 with a band of 12 gives x = 1, y = 9, a length of 98 and end caps of radius
  // 6.
  const double x = vertical ? (w - band) / 2 : 1;
  const double y = vertical ? 1 : (h - band) / 2;
  const double gw = vertical ? band : w - 2;
  const double gh = vertical ? h - 2 : band;
  RoundRectPath(cr, x, y, gw, gh, band / 2);
  if (fill) {
    if (vertical) {
      // The shading runs across the band, not along it, so a vertical groove needs the horizontal
      // gradient. Each cross-section along the straight part then looks the same.
      FillHorizontal(cr, x, x + gw, {{0, kAccentLight}, {0.5, kAccent}, {1, kAccentDark}});
    } else {
      FillVertical(cr, y, y + gh, {{0, kAccentLight}, {0.5, kAccent}, {1, kAccentDark}});
    }
  } else {
    SetRgb(cr, kGrooveBorder);
    cairo_fill(cr);
    RoundRectPath(cr, x + 1, y + 1, gw - 2, gh - 2, band / 2 - 1);
    SetRgb(cr, kGroove);
  }
  // For the empty groove this paints the inner shape in kGroove over its border. In both cases
  // cairo_fill also empties the path.
  cairo_fill(cr);
}

// The shadow is a disc of radius 11 lowered by 0.8, so it reaches 11.8 below the centre. A piece
// less than 23.6 pixels high would lose its lower edge.
void Thumb(cairo_t* cr, double w, double h, bool hot) {
  const double cx = w / 2;
  const double cy = h / 2;
  cairo_arc(cr, cx, cy + 0.8, 11, 0, 2 * kPi);
  SetRgb(cr, 0x000000, 0.45);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 10.5, 0, 2 * kPi);
  SetRgb(cr, hot ? kAccent : 0x1A1D21);
  cairo_fill(cr);
  // The smaller hot disc widens the visible rim from 1 pixel to 2, since the disc beneath has a
  // radius of 10.5 in both states.
  cairo_arc(cr, cx, cy, hot ? 8.5 : 9.5, 0, 2 * kPi);
  // The list type is written out because a bare braced list cannot be an operand of the
  // conditional operator.
  FillVertical(cr, cy - 9.5, cy + 9.5,
               hot ? std::initializer_list<std::pair<double, uint32_t>>{{0, 0xFFFFFF},
                                                                       {1, 0xCFE6FB}}
                   : std::initializer_list<std::pair<double, uint32_t>>{{0, 0xE9EDF1},
                                                                       {1, 0xA7B0BA}});
  cairo_new_path(cr);
}

// The shared button face: its shading follows atlas rows, not the piece, so where the pieces
// overlap each of them sees one continuous face.
void SpinButtonFace(cairo_t* cr, double w, double h, double pieceTop) {
  // Inside this function these two names are atlas rows and hide the palette colours of the same
  // names. Subtracting pieceTop turns them into piece coordinates: a piece whose top is 380 shades
  // from -20 to 20, so its first row already shows the middle of the gradient.
  constexpr double kFaceTop = 360;
  constexpr double kFaceBottom = 400;
  RoundRectPath(cr, 0.5, 0.5, w - 1, h - 1, 4);
  FillVertical(cr, kFaceTop - pieceTop, kFaceBottom - pieceTop, {{0, 0x3A4047}, {1, 0x2A2F34}});
  cairo_new_path(cr);
}

// Both bars take their length from w, so the plus keeps equal arms when the piece is not square.
// With w = 24 and h = 40 the bars run from 6 to 18 across and from 14 to 26 down.
void Sign(cairo_t* cr, double w, double h, bool plus) {
  cairo_set_line_width(cr, 3.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetRgb(cr, kGlyph);
  cairo_move_to(cr, w * 0.25, h / 2);
  cairo_line_to(cr, w * 0.75, h / 2);
  if (plus) {
    cairo_move_to(cr, w / 2, h / 2 - w * 0.25);
    cairo_line_to(cr, w / 2, h / 2 + w * 0.25);
  }
  cairo_stroke(cr);
}

void ScrollThumb(cairo_t* cr, double w, double h, bool hot) {
  // Left 6, right 8 of fixed border: the thumb sits a little left of the middle, with its shade
  // on the right.
  RoundRectPath(cr, 5, 3, w - 11, h - 6, 5);
  // The shadow is the thumb's own shape moved one pixel right and down. For w = 30 it spans 5 to
  // 24 and the thumb 4 to 23, so one pixel of shade stays visible on the right.
  SetRgb(cr, 0x000000, 0.5);
  cairo_fill(cr);
  RoundRectPath(cr, 4, 2, w - 11, h - 6, 5);
  if (hot) {
    FillHorizontal(cr, 4, w - 7, {{0, kAccentLight}, {1, kAccent}});
  } else {
    FillHorizontal(cr, 4, w - 7, {{0, 0x59626C}, {1, 0x434A52}});
  }
  cairo_new_path(cr);
}

}  // namespace

// The caller owns the returned surface and has to destroy it, as Write does after saving. A new
// ARGB surface starts fully transparent, so whatever no piece paints, such as the outside of
// rounded corners, stays transparent. Where rectangles overlap, the later piece is painted over
// the earlier one.
cairo_surface_t* DrawStyleAtlas() {
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, skia::kStyleAtlasMinWidth, skia::kStyleAtlasMinHeight);
  cairo_t* cr = cairo_create(surface);

  // Tab control body: a panel under the tab headers.
  InPiece(cr, R(skia::kTabControl), [&](double w, double h) {
    RoundRectPath(cr, 1, 1, w - 2, h - 2, 8);
    SetRgb(cr, kPanelBorder);
    cairo_fill(cr);
    RoundRectPath(cr, 2, 2, w - 4, h - 4, 7);
    FillVertical(cr, 2, h - 2, {{0, 0x1E2226}, {0.4, kPanel}, {1, 0x15171A}});
  });
  // Tab headers: open at the bottom where they meet the body.
  const auto tab = [&](const Rect& r, bool active) {
    InPiece(cr, r, [&](double w, double h) {
      // The shape is made 12 taller than the piece so that its lower round corners fall below the
      // bottom edge: it ends at h + 13 and the curve begins at h + 4. Within the piece the sides
      // run straight down.
      RoundRectPath(cr, 1, 1, w - 2, h + 12, 9);
      SetRgb(cr, active ? kPanelBorder : kOutline);
      cairo_fill(cr);
      RoundRectPath(cr, 2, 2, w - 4, h + 12, 8);
      if (active) {
        // The gradient ends in 0x1E2226, the colour in which the body's gradient starts, so the
        // selected tab flows into the panel without a seam. Change the two together.
        FillVertical(cr, 2, h, {{0, 0x34404C}, {1, 0x1E2226}});
      } else {
        FillVertical(cr, 2, h, {{0, 0x2A2F35}, {1, 0x1C1F23}});
      }
      cairo_new_path(cr);
      if (active) {
        // The accent along the top of the selected tab.
        RoundRectPath(cr, 2, 2, w - 4, 5, 2.5);
        SetRgb(cr, kAccent);
        cairo_fill(cr);
      }
    });
  };
  tab(R(skia::kTabActive), true);
  tab(R(skia::kTabNormal), false);

  InPiece(cr, R(skia::kButtonNormal),
          [&](double w, double h) { ButtonFace(cr, w, h, 9, Look::Normal); });
  InPiece(cr, R(skia::kButtonHot), [&](double w, double h) { ButtonFace(cr, w, h, 9, Look::Hot); });
  InPiece(cr, R(skia::kButtonPressed),
          [&](double w, double h) { ButtonFace(cr, w, h, 9, Look::Pressed); });

  InPiece(cr, R(skia::kEdit), [&](double w, double h) { Field(cr, w, h, 6); });
  InPiece(cr, R(skia::kComboNormal), [&](double w, double h) { ComboFace(cr, w, h, false); });
  InPiece(cr, R(skia::kComboHot), [&](double w, double h) { ComboFace(cr, w, h, true); });
  InPiece(cr, R(skia::kComboGlyphNormal), [&](double w, double h) {
    Chevron(cr, w / 2, h / 2, 7, 7, 3, kGlyph, 0);
  });
  InPiece(cr, R(skia::kComboGlyphHot), [&](double w, double h) {
    Chevron(cr, w / 2, h / 2, 7, 7, 3, kGlyphHot, 0);
  });

  InPiece(cr, R(skia::kCheckOff), [&](double w, double h) { CheckBox(cr, w, h, Box::Off); });
  InPiece(cr, R(skia::kCheckOn), [&](double w, double h) { CheckBox(cr, w, h, Box::On); });
  InPiece(cr, R(skia::kCheckHotOn), [&](double w, double h) { CheckBox(cr, w, h, Box::HotOn); });
  InPiece(cr, R(skia::kRadioOff), [&](double w, double h) { RadioButton(cr, w, h, Box::Off); });
  InPiece(cr, R(skia::kRadioOn), [&](double w, double h) { RadioButton(cr, w, h, Box::On); });
  InPiece(cr, R(skia::kRadioHotOn),
          [&](double w, double h) { RadioButton(cr, w, h, Box::HotOn); });

  // Group box: the top edge shows only at the corners, so the caption needs no gap cut out.
  InPiece(cr, R(skia::kGroupBox), [&](double w, double h) {
    cairo_set_line_width(cr, 2);
    SetRgb(cr, kPanelBorder);
    constexpr double kRadius = 8;
    const double l = 2, t = 2, r = w - 2, b = h - 2;
    cairo_move_to(cr, l + 16, t);
    cairo_line_to(cr, l + kRadius, t);
    // Angles grow clockwise on screen, with -kPi / 2 at the top, so the negative arcs go round the
    // frame counter-clockwise. This first one is centred on (10, 10) and leads from (10, 2) to (2,
    // 10), where the left edge begins.
    cairo_arc_negative(cr, l + kRadius, t + kRadius, kRadius, -kPi / 2, -kPi);
    cairo_line_to(cr, l, b - kRadius);
    cairo_arc_negative(cr, l + kRadius, b - kRadius, kRadius, kPi, kPi / 2);
    cairo_line_to(cr, r - kRadius, b);
    cairo_arc_negative(cr, r - kRadius, b - kRadius, kRadius, kPi / 2, 0);
    cairo_line_to(cr, r, t + kRadius);
    cairo_arc_negative(cr, r - kRadius, t + kRadius, kRadius, 0, -kPi / 2);
    cairo_line_to(cr, r - 16, t);
    // The path stays open on purpose: closing it would draw the top edge between the two short
    // stubs, straight through the caption.
    cairo_stroke(cr);
  });

  InPiece(cr, R(skia::kTrackH), [&](double w, double h) { Groove(cr, w, h, false, 12, false); });
  InPiece(cr, R(skia::kTrackHFill), [&](double w, double h) { Groove(cr, w, h, false, 12, true); });
  InPiece(cr, R(skia::kTrackV), [&](double w, double h) { Groove(cr, w, h, true, 14, false); });
  InPiece(cr, R(skia::kTrackVFill), [&](double w, double h) { Groove(cr, w, h, true, 12, true); });
  InPiece(cr, R(skia::kThumbNormal), [&](double w, double h) { Thumb(cr, w, h, false); });
  InPiece(cr, R(skia::kThumbHot), [&](double w, double h) { Thumb(cr, w, h, true); });

  InPiece(cr, R(skia::kProgressH), [&](double w, double h) {
    RoundRectPath(cr, 1, 1, w - 2, h - 2, 12);
    SetRgb(cr, kGrooveBorder);
    cairo_fill(cr);
    RoundRectPath(cr, 2, 2, w - 4, h - 4, 11);
    FillVertical(cr, 2, h - 2, {{0, 0x050607}, {0.3, kGroove}, {1, 0x111316}});
  });
  InPiece(cr, R(skia::kProgressHFill), [&](double w, double h) {
    // The inset of 2 equals that of the inner shape of the empty bar, so at equal size the fill
    // leaves the bar's border visible.
    RoundRectPath(cr, 2, 2, w - 4, h - 4, 10);
    FillVertical(cr, 2, h - 2, {{0, kAccentLight}, {0.5, kAccent}, {1, kAccentDark}});
    cairo_new_path(cr);
    RoundRectPath(cr, 6, 4, w - 12, (h - 8) * 0.4, 6);
    SetRgb(cr, 0xFFFFFF, 0.18);
    cairo_fill(cr);
  });

  // The spin and scroll buttons share their rectangles: one face over the union of both, so
  // every one of the three pieces shows a plain button face.
  InPiece(cr, R(skia::kSpinLeftButton),
          [&](double w, double h) { SpinButtonFace(cr, w, h, skia::kSpinLeftButton.top); });
  InPiece(cr, R(skia::kSpinRightButton),
          [&](double w, double h) { SpinButtonFace(cr, w, h, skia::kSpinRightButton.top); });
  InPiece(cr, R(skia::kSpinLeftGlyph), [&](double w, double h) { Sign(cr, w, h, false); });
  InPiece(cr, R(skia::kSpinRightGlyph), [&](double w, double h) { Sign(cr, w, h, true); });

  InPiece(cr, R(skia::kScrollTopGlyph), [&](double w, double h) {
    // Half a turn makes the triangle point up; the bottom glyph uses the same shape unturned.
    Triangle(cr, w / 2, h / 2, 5.5, 5.5, kGlyph, kPi);
  });
  InPiece(cr, R(skia::kScrollBottomGlyph), [&](double w, double h) {
    Triangle(cr, w / 2, h / 2, 5.5, 5.5, kGlyph, 0);
  });
  InPiece(cr, R(skia::kScrollTrack), [&](double w, double h) {
    RoundRectPath(cr, 1, 1, w - 2, h - 2, 5);
    SetRgb(cr, 0x121417);
    cairo_fill(cr);
  });
  InPiece(cr, R(skia::kScrollThumb), [&](double w, double h) { ScrollThumb(cr, w, h, false); });
  InPiece(cr, R(skia::kScrollThumbHot), [&](double w, double h) { ScrollThumb(cr, w, h, true); });

  InPiece(cr, R(skia::kGridBackground), [&](double w, double h) {
    // Unlike the panel and the buttons, this frame begins at the very edge of the piece, and its
    // border is two pixels wide.
    RoundRectPath(cr, 0, 0, w, h, 6);
    SetRgb(cr, kPanelBorder);
    cairo_fill(cr);
    RoundRectPath(cr, 2, 2, w - 4, h - 4, 4);
    SetRgb(cr, 0x0B0B0B);
    cairo_fill(cr);
  });
  InPiece(cr, R(skia::kGridHeader), [&](double w, double h) {
    // A plain rectangle, with no rounded corners or margin, so that header cells set side by side
    // join without gaps.
    cairo_rectangle(cr, 0, 0, w, h);
    FillVertical(cr, 0, h, {{0, 0x31373D}, {1, 0x23272C}});
    cairo_new_path(cr);
    cairo_set_line_width(cr, 2);
    SetRgb(cr, kOutline);
    cairo_move_to(cr, 0, h - 1);
    cairo_line_to(cr, w, h - 1);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    SetRgb(cr, 0x4A525B);
    // The divider fills the last pixel column alone, from w - 1 to w. Cells in a row therefore get
    // one line between them, not two.
    cairo_move_to(cr, w - 0.5, 6);
    cairo_line_to(cr, w - 0.5, h - 6);
    cairo_stroke(cr);
    SetRgb(cr, 0xFFFFFF, 0.08);
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, w, 0.5);
    cairo_stroke(cr);
  });

  // Destroying the context releases its hold on the surface, which lives on for the caller. The
  // flush completes any drawing still pending before the pixels are read.
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace tl::artwork
