// Language flags for the language lists and track menus: simplified national flags drawn
// from stripes, crosses, discs, stars and a few emblem outlines, 48 x 32 with rounded corners.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

#include "tools/artwork/art_canvas.h"
#include "tools/artwork/artwork.h"

namespace tl::artwork {
namespace {

// Draws each flag as a small vector picture, using a table that pairs a name with a drawing
// function. DrawFlag looks the name up, creates the surface, sets a rounded clip and passes a Flag
// to the function; FlagNames reads the same table. Coordinates are in pixels of the 48 x 32
// picture, and later shapes cover earlier ones, so the order of calls within an entry is its
// layering. All drawing shares one cairo context, whose path, transform, clip and line settings
// carry over from one call to the next.
constexpr double W = kFlagWidth;
constexpr double H = kFlagHeight;
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x, y;
};

// Borrows the cairo context and never destroys it, so a Flag must not outlive the context. Its
// shapes go through the current transform and clip, which lets a caller rotate or mask them by
// changing the context first.
class Flag {
 public:
  explicit Flag(cairo_t* cr) : cr_(cr) {}

  void Fill(uint32_t rgb) { Rect(0, 0, W, H, rgb); }
  void Rect(double x, double y, double w, double h, uint32_t rgb) {
    cairo_rectangle(cr_, x, y, w, h);
    SetRgb(cr_, rgb);
    cairo_fill(cr_);
  }
  // Horizontal bands, top to bottom, with relative heights.
  void Bands(std::initializer_list<std::pair<double, uint32_t>> bands) {
    // The weights need no fixed sum, only a total above zero: {2, 1} gives heights of 21.33 and
    // 10.67.
    double total = 0;
    for (const auto& band : bands) total += band.first;
    double y = 0;
    for (const auto& [weight, rgb] : bands) {
      const double h = H * weight / total;
      // The extra 0.01 makes each band overlap the next by a hair, so rounding cannot open a gap.
      // y advances by the exact height, so the overlap does not add up.
      Rect(0, y, W, h + 0.01, rgb);
      y += h;
    }
  }
  void Stripes(std::initializer_list<uint32_t> colours) {
    // The list must not be empty, since its size is the divisor.
    const double h = H / static_cast<double>(colours.size());
    double y = 0;
    for (const uint32_t rgb : colours) {
      Rect(0, y, W, h + 0.01, rgb);
      y += h;
    }
  }
  void Columns(std::initializer_list<std::pair<double, uint32_t>> columns) {
    double total = 0;
    for (const auto& column : columns) total += column.first;
    double x = 0;
    for (const auto& [weight, rgb] : columns) {
      // The same scheme turned sideways: weights {1, 3} give columns 12 and 36 wide.
      const double w = W * weight / total;
      Rect(x, 0, w + 0.01, H, rgb);
      x += w;
    }
  }
  void VStripes(std::initializer_list<uint32_t> colours) {
    const double w = W / static_cast<double>(colours.size());
    double x = 0;
    for (const uint32_t rgb : colours) {
      Rect(x, 0, w + 0.01, H, rgb);
      x += w;
    }
  }
  // A Nordic cross whose upright stands left of the middle; an optional narrower inner cross.
  void NordicCross(uint32_t cross, double thickness, uint32_t inner = 0, double innerThickness = 0) {
    const double cx = 17;
    Rect(cx - thickness / 2, 0, thickness, H, cross);
    Rect(0, H / 2 - thickness / 2, W, thickness, cross);
    // The inner thickness, not the colour, switches the inner cross on, because 0 is also a valid
    // black. It is painted after both outer arms so that it runs unbroken through the crossing;
    // 3.5 inside 7 leaves a 1.75 border on each side.
    if (innerThickness > 0) {
      Rect(cx - innerThickness / 2, 0, innerThickness, H, inner);
      Rect(0, H / 2 - innerThickness / 2, W, innerThickness, inner);
    }
  }
  void CentredCross(uint32_t rgb, double thickness) {
    Rect(W / 2 - thickness / 2, 0, thickness, H, rgb);
    Rect(0, H / 2 - thickness / 2, W, thickness, rgb);
  }
  void Disc(double cx, double cy, double r, uint32_t rgb) {
    // Clearing the path matters here, because cairo_arc draws a line from an existing current
    // point to the start of the arc.
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
    SetRgb(cr_, rgb);
    cairo_fill(cr_);
  }
  void Ring(double cx, double cy, double r, double width, uint32_t rgb) {
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * kPi);
    // The stroke is centred on r, so the ring covers r - width / 2 to r + width / 2.
    cairo_set_line_width(cr_, width);
    SetRgb(cr_, rgb);
    cairo_stroke(cr_);
  }
  // A star of `points` points, one pointing at `angle` (radians, 0 is to the right).
  void Star(double cx, double cy, double r, uint32_t rgb, int points = 5,
            double angle = -kPi / 2, double inner = 0.382) {
    cairo_new_path(cr_);
    for (int i = 0; i < points * 2; ++i) {
      const double a = angle + i * kPi / points;
      // Even steps land on the tips and odd steps on the notches between them. Five points give
      // ten corners 36 degrees apart, and the default ratio of 0.382 makes the edges line up as in
      // a pentagram. A larger ratio gives a blunter, more sun-like shape.
      const double radius = (i % 2 == 0) ? r : r * inner;
      cairo_line_to(cr_, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    cairo_close_path(cr_);
    SetRgb(cr_, rgb);
    cairo_fill(cr_);
  }
  // A crescent: a disc with a disc of the background colour cut from it.
  void Crescent(double cx, double cy, double r, double dx, double dy, double rInner,
                uint32_t rgb, uint32_t background) {
    // Nothing is really removed: the second disc paints over the first. The background must
    // therefore match the flat colour underneath, and anything meant to lie inside the cut has to
    // be drawn afterwards. With r 8, dx 2 and rInner 6.4 the left side is 3.6 thick, and the cut
    // passes the right edge by 0.4, which opens the horns.
    Disc(cx, cy, r, rgb);
    Disc(cx + dx, cy + dy, rInner, background);
  }
  void Polygon(std::initializer_list<Point> points, uint32_t rgb) {
    cairo_new_path(cr_);
    // On an empty path the first cairo_line_to acts as a move, so no separate starting point is
    // needed.
    for (const Point& p : points) cairo_line_to(cr_, p.x, p.y);
    cairo_close_path(cr_);
    SetRgb(cr_, rgb);
    cairo_fill(cr_);
  }
  void Line(double x0, double y0, double x1, double y1, double width, uint32_t rgb) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_set_line_width(cr_, width);
    // The cap stays set in the context, so it is chosen on each call. Butt ends stop exactly at
    // the given points.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    SetRgb(cr_, rgb);
    cairo_stroke(cr_);
  }
  // The hoist triangle reaching `depth` into the flag.
  void HoistTriangle(double depth, uint32_t rgb) {
    Polygon({{0, 0}, {depth, H / 2}, {0, H}}, rgb);
  }
  // Gives entries access to curves, transforms and clips that the helpers lack. Whoever changes
  // the transform or clip must restore it, because later shapes and the edge drawn by DrawFlag use
  // the same context.
  cairo_t* cr() const { return cr_; }

 private:
  cairo_t* cr_;
};

void UnionFlag(Flag& f) {
  cairo_t* cr = f.cr();
  f.Fill(0x012169);
  f.Line(0, 0, W, H, 6.5, 0xFFFFFF);
  f.Line(W, 0, 0, H, 6.5, 0xFFFFFF);
  // The red diagonals sit off the white ones' middle, turning around the centre.
  cairo_save(cr);
  // The two rectangles form one clip covering opposite quarters of the flag. A clip can only be
  // narrowed, so the save and restore around it are what make room for the other two quarters
  // while keeping the rounded corners.
  cairo_rectangle(cr, 0, 0, W / 2, H / 2);
  cairo_rectangle(cr, W / 2, H / 2, W / 2, H / 2);
  cairo_clip(cr);
  f.Line(0, 1.2, W, H + 1.2, 2.2, 0xC8102E);
  f.Line(W, -1.2, 0, H - 1.2, 2.2, 0xC8102E);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_rectangle(cr, W / 2, 0, W / 2, H / 2);
  cairo_rectangle(cr, 0, H / 2, W / 2, H / 2);
  cairo_clip(cr);
  f.Line(0, -1.2, W, H - 1.2, 2.2, 0xC8102E);
  f.Line(W, 1.2, 0, H + 1.2, 2.2, 0xC8102E);
  cairo_restore(cr);
  // The upright cross comes last to cover the centre where the diagonals meet. Red 5.4 wide on
  // white 9 wide leaves a white edge of 1.8 on each side.
  f.CentredCross(0xFFFFFF, 9);
  f.CentredCross(0xC8102E, 5.4);
}

void IndiaFlag(Flag& f) {
  f.Stripes({0xFF9933, 0xFFFFFF, 0x138808});
  f.Ring(W / 2, H / 2, 4.2, 0.9, 0x000080);
  // Each line is a full diameter, so twelve of them at 15 degree steps over half a turn make 24
  // spokes. They reach 4 from the centre, and their ends are hidden in the ring, which covers 3.75
  // to 4.65.
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 12;
    f.Line(W / 2 - 4 * std::cos(a), H / 2 - 4 * std::sin(a), W / 2 + 4 * std::cos(a),
           H / 2 + 4 * std::sin(a), 0.45, 0x000080);
  }
  f.Disc(W / 2, H / 2, 0.9, 0x000080);
}

void MalaysiaFlag(Flag& f) {
  for (int i = 0; i < 14; ++i) f.Rect(0, i * H / 14, W, H / 14 + 0.01, i % 2 ? 0xFFFFFF : 0xCC0001);
  // The blue field is eight of the fourteen stripes high, about 18.3, so its lower edge meets a
  // stripe boundary. It must precede the crescent, whose cut is painted in this same blue.
  f.Rect(0, 0, 24, H * 8 / 14, 0x010066);
  f.Crescent(8.5, 9.1, 6, 1.6, 0, 5, 0xFFCC00, 0x010066);
  f.Star(16.5, 9.1, 4.2, 0xFFCC00, 14, -kPi / 2, 0.45);
}

// Fills a shield rather than stroking one: the sides run straight down for 65 percent of the
// height, then slant to a point at the bottom centre. A border is made by two calls, the larger
// one first.
void ShieldOutline(Flag& f, double x, double y, double w, double h, uint32_t rgb) {
  f.Polygon({{x, y}, {x + w, y}, {x + w, y + h * 0.65}, {x + w / 2, y + h}, {x, y + h * 0.65}},
            rgb);
}

void KoreaTrigram(Flag& f, double cx, double cy, double angle, int pattern) {
  cairo_t* cr = f.cr();
  cairo_save(cr);
  // Moving before rotating turns the bars around their own centre at (cx, cy), not around the
  // corner of the flag.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  for (int bar = 0; bar < 3; ++bar) {
    const double y = (bar - 1) * 1.7;
    // Bit number `bar` of the pattern splits that bar into two halves with a gap of 1. Pattern 5,
    // binary 101, splits the first and third bars and leaves the middle one whole; 0 splits none
    // and 7 splits all three.
    if ((pattern >> bar) & 1) {
      f.Rect(-3.2, y - 0.55, 2.7, 1.1, 0x000000);
      f.Rect(0.5, y - 0.55, 2.7, 1.1, 0x000000);
    } else {
      f.Rect(-3.2, y - 0.55, 6.4, 1.1, 0x000000);
    }
  }
  cairo_restore(cr);
}

struct FlagArt {
  const char* name;
  std::function<void(Flag&)> draw;
};

// The table is built on the first call and then lives until the program ends, so pointers to its
// entries stay valid. Entries may appear in any order, since lookup scans them all and FlagNames
// sorts its own copy.
const std::vector<FlagArt>& Flags() {
  static const std::vector<FlagArt> flags = {
      {"ar",
       [](Flag& f) {
         f.Fill(0x006C35);
         // A flowing line of script above a sword.
         cairo_t* cr = f.cr();
         cairo_new_path(cr);
         for (int i = 0; i <= 40; ++i) {
           const double x = 12 + i * 0.6;
           // The product of a fast and a slow sine gives a wave whose height swells and shrinks,
           // staying within 2.2 of y 12 while x runs from 12 to 36.
           cairo_line_to(cr, x, 12 + 2.2 * std::sin(i * 0.9) * std::sin(i * 0.17));
         }
         cairo_set_line_width(cr, 1.6);
         SetRgb(cr, 0xFFFFFF);
         cairo_stroke(cr);
         f.Line(13, 22, 35, 22, 1.4, 0xFFFFFF);
         f.Line(33, 20, 33, 24, 1.4, 0xFFFFFF);
       }},
      {"az",
       [](Flag& f) {
         f.Stripes({0x00B5E2, 0xEF3340, 0x509E2F});
         // The cut is painted in the middle stripe's red, so the crescent has to stay inside that
         // stripe: it spans y 11.4 to 20.6 within 10.67 to 21.33.
         f.Crescent(22, 16, 4.6, 1.2, 0, 3.8, 0xFFFFFF, 0xEF3340);
         f.Star(28.5, 16, 2.4, 0xFFFFFF, 8, -kPi / 2, 0.5);
       }},
      {"ba",
       [](Flag& f) {
         f.Fill(0x002395);
         f.Polygon({{13, 0}, {37, 0}, {37, 32}}, 0xFECB00);
         for (int i = 0; i < 9; ++i) {
           // The 0.2 shifts the row along its line: t starts near 0.024, which puts the first star
           // at about y -0.1, where the top edge trims it.
           const double t = (i + 0.2) / 8.2;
           f.Star(8 + t * 24, -1 + t * 36, 1.7, 0xFFFFFF);
         }
       }},
      {"bd",
       [](Flag& f) {
         f.Fill(0x006A4E);
         f.Disc(21.5, 16, 6.6, 0xF42A41);
       }},
      {"bg", [](Flag& f) { f.Stripes({0xFFFFFF, 0x00966E, 0xD62612}); }},
      {"by",
       [](Flag& f) {
         f.Bands({{2, 0xC8313E}, {1, 0x4AA657}});
         f.Rect(0, 0, 7, H, 0xFFFFFF);
         for (int i = 0; i < 8; ++i) {
           // Diamonds 3.4 high repeat every 4, leaving gaps of 0.6 down the strip.
           const double y = 2 + i * 4;
           f.Polygon({{3.5, y - 1.7}, {5.4, y}, {3.5, y + 1.7}, {1.6, y}}, 0xC8313E);
         }
       }},
      {"ca",
       [](Flag& f) {
         for (int i = 0; i < 9; ++i) f.Rect(0, i * H / 9, W, H / 9 + 0.01, i % 2 ? 0xDA121A : 0xFCDD09);
       }},
      {"cs",
       [](Flag& f) {
         f.Stripes({0xFFFFFF, 0xD7141A});
         f.HoistTriangle(W / 2, 0x11457E);
       }},
      {"da",
       [](Flag& f) {
         f.Fill(0xC8102E);
         f.NordicCross(0xFFFFFF, 4.5);
       }},
      {"de", [](Flag& f) { f.Stripes({0x000000, 0xDD0000, 0xFFCE00}); }},
      {"el",
       [](Flag& f) {
         for (int i = 0; i < 9; ++i) f.Rect(0, i * H / 9, W, H / 9 + 0.01, i % 2 ? 0xFFFFFF : 0x0D5EAF);
         // Five of the nine stripes high, about 17.8, so the square ends on a stripe boundary.
         const double side = H * 5 / 9;
         f.Rect(0, 0, side, side, 0x0D5EAF);
         f.Rect(side / 2 - 1.8, 0, 3.6, side, 0xFFFFFF);
         f.Rect(0, side / 2 - 1.8, side, 3.6, 0xFFFFFF);
       }},
      {"en", [](Flag& f) { UnionFlag(f); }},
      {"es",
       [](Flag& f) {
         f.Bands({{1, 0xAA151B}, {2, 0xF1BF00}, {1, 0xAA151B}});
         ShieldOutline(f, 11, 11, 7, 10, 0xAD1519);
         f.Rect(12.5, 12.5, 4, 4, 0xF1BF00);
       }},
      {"et", [](Flag& f) { f.Stripes({0x0072CE, 0x000000, 0xFFFFFF}); }},
      {"fa",
       [](Flag& f) {
         f.Stripes({0x239F40, 0xFFFFFF, 0xDA0000});
         f.Ring(W / 2, H / 2, 2.9, 1.1, 0xDA0000);
         f.Line(W / 2, H / 2 - 4, W / 2, H / 2 + 4, 1.1, 0xDA0000);
       }},
      {"fi",
       [](Flag& f) {
         f.Fill(0xFFFFFF);
         f.NordicCross(0x002F6C, 7);
       }},
      {"fo",
       [](Flag& f) {
         f.Fill(0xFFFFFF);
         f.NordicCross(0x0065BD, 7, 0xED2939, 3.5);
       }},
      {"fr", [](Flag& f) { f.VStripes({0x0055A4, 0xFFFFFF, 0xEF4135}); }},
      {"ge",
       [](Flag& f) {
         f.Fill(0xFFFFFF);
         f.CentredCross(0xFF0000, 5);
         for (const Point c : {Point{11, 7.5}, Point{37, 7.5}, Point{11, 24.5}, Point{37, 24.5}}) {
           f.Rect(c.x - 0.8, c.y - 3, 1.6, 6, 0xFF0000);
           f.Rect(c.x - 3, c.y - 0.8, 6, 1.6, 0xFF0000);
         }
       }},
      {"he",
       [](Flag& f) {
         f.Fill(0xFFFFFF);
         f.Rect(0, 3, W, 4, 0x0038B8);
         f.Rect(0, H - 7, W, 4, 0x0038B8);
         cairo_t* cr = f.cr();
         // Two outlined triangles share a centre: turn 0 puts a corner at the top, and half a turn
         // puts it at the bottom. Each gets its own closed path and stroke.
         for (const double turn : {0.0, kPi}) {
           cairo_new_path(cr);
           for (int i = 0; i < 3; ++i) {
             const double a = turn - kPi / 2 + i * 2 * kPi / 3;
             cairo_line_to(cr, W / 2 + 5.6 * std::cos(a), H / 2 + 5.6 * std::sin(a));
           }
           cairo_close_path(cr);
           cairo_set_line_width(cr, 1.3);
           SetRgb(cr, 0x0038B8);
           cairo_stroke(cr);
         }
       }},
      {"hi", [](Flag& f) { IndiaFlag(f); }},
      {"hk",
       [](Flag& f) {
         f.Fill(0xDE2910);
         cairo_t* cr = f.cr();
         for (int i = 0; i < 5; ++i) {
           cairo_save(cr);
           cairo_translate(cr, W / 2, H / 2);
           cairo_rotate(cr, i * 2 * kPi / 5);
           cairo_translate(cr, 0, -4.6);
           // Scaling a unit circle gives an elliptical petal. Its centre is 4.6 out and its half
           // length 4.4, so it reaches from 0.2 to 9 from the middle of the flag.
           cairo_scale(cr, 2.5, 4.4);
           cairo_new_path(cr);
           cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
           // The path is not part of the saved state, so the petal survives the restore and is
           // filled afterwards. The star below then gets plain flag coordinates again.
           cairo_restore(cr);
           SetRgb(cr, 0xFFFFFF);
           cairo_fill(cr);
           const double a = i * 2 * kPi / 5 - kPi / 2;
           f.Star(W / 2 + 5 * std::cos(a), H / 2 + 5 * std::sin(a), 0.9, 0xDE2910);
         }
       }},
      {"hr",
       [](Flag& f) {
         f.Stripes({0xFF0000, 0xFFFFFF, 0x171796});
         ShieldOutline(f, 19.5, 8.5, 9, 14, 0xFFFFFF);
         for (int row = 0; row < 4; ++row) {
           for (int col = 0; col < 4; ++col) {
             // Only the red squares are drawn; the white ones are the shield showing through. The
             // grid ends at y 17, where the red point below begins.
             if ((row + col) % 2 == 0) f.Rect(20 + col * 2, 9 + row * 2, 2, 2, 0xFF0000);
           }
         }
         f.Polygon({{20, 17}, {28, 17}, {28, 17.5}, {24, 22}, {20, 17.5}}, 0xFF0000);
       }},
      {"hu", [](Flag& f) { f.Stripes({0xCE2939, 0xFFFFFF, 0x477050}); }},
      {"hy", [](Flag& f) { f.Stripes({0xD90012, 0x0033A0, 0xF2A800}); }},
      {"id", [](Flag& f) { f.Stripes({0xFF0000, 0xFFFFFF}); }},
      {"ie", [](Flag& f) { f.VStripes({0x169B62, 0xFFFFFF, 0xFF883E}); }},
      {"in", [](Flag& f) { IndiaFlag(f); }},
      {"is",
       [](Flag& f) {
         f.Fill(0x02529C);
         f.NordicCross(0xFFFFFF, 7, 0xDC1E35, 3.5);
       }},
      {"it", [](Flag& f) { f.VStripes({0x009246, 0xFFFFFF, 0xCE2B37}); }},
      {"ja",
       [](Flag& f) {
         f.Fill(0xFFFFFF);
         f.Disc(W / 2, H / 2, 9.6, 0xBC002D);
       }},
      {"kh",
       [](Flag& f) {
         f.Bands({{1, 0x032EA1}, {2, 0xE00025}, {1, 0x032EA1}});
         f.Rect(14, 20, 20, 2, 0xFFFFFF);
         f.Rect(16, 15.5, 16, 4.5, 0xFFFFFF);
         f.Rect(22.3, 11, 3.4, 4.5, 0xFFFFFF);
         f.Polygon({{22.3, 11}, {24, 7.5}, {25.7, 11}}, 0xFFFFFF);
         // The two towers are 3 wide, so starting at 17 and 28 places them evenly around x 24.
         for (const double x : {17.0, 28.0}) {
           f.Rect(x, 12.5, 3, 3, 0xFFFFFF);
           f.Polygon({{x, 12.5}, {x + 1.5, 10}, {x + 3, 12.5}}, 0xFFFFFF);
         }
       }},
      {"kk",
       [](Flag& f) {
         f.Fill(0x00AFCA);
         f.Star(W / 2 + 2, 12.5, 6.8, 0xFEC50C, 16, -kPi / 2, 0.72);
         f.Disc(W / 2 + 2, 12.5, 4, 0xFEC50C);
         cairo_t* cr = f.cr();
         cairo_new_path(cr);
         cairo_move_to(cr, 15, 22);
         // The control points pull the curve up without touching it: its middle rises only to
         // about y 19.4, not 18.5.
         cairo_curve_to(cr, 20, 18.5, 32, 18.5, 37, 22);
         cairo_set_line_width(cr, 1.8);
         SetRgb(cr, 0xFEC50C);
         cairo_stroke(cr);
         for (int i = 0; i < 7; ++i) {
           const double y = 2.5 + i * 4.5;
           f.Polygon({{4, y - 1.6}, {5.8, y}, {4, y + 1.6}, {2.2, y}}, 0xFEC50C);
         }
       }},
      {"ko",
       [](Flag& f) {
         f.Fill(0xFFFFFF);
         cairo_t* cr = f.cr();
         cairo_save(cr);
         cairo_translate(cr, W / 2, H / 2);
         // The disc is drawn around the origin and tilted as a whole. Two half discs come first,
         // then two discs of half the radius, each covering part of the opposite colour, which
         // bends the straight border into an S. The transform must be restored before the corner
         // bars, whose positions are in flag coordinates.
         cairo_rotate(cr, 0.59);
         cairo_new_path(cr);
         cairo_arc(cr, 0, 0, 8, kPi, 2 * kPi);
         SetRgb(cr, 0xCD2E3A);
         cairo_fill(cr);
         cairo_new_path(cr);
         cairo_arc(cr, 0, 0, 8, 0, kPi);
         SetRgb(cr, 0x0047A0);
         cairo_fill(cr);
         cairo_new_path(cr);
         cairo_arc(cr, -4, 0, 4, 0, 2 * kPi);
         SetRgb(cr, 0xCD2E3A);
         cairo_fill(cr);
         cairo_new_path(cr);
         cairo_arc(cr, 4, 0, 4, 0, 2 * kPi);
         SetRgb(cr, 0x0047A0);
         cairo_fill(cr);
         cairo_restore(cr);
         KoreaTrigram(f, 9, 6.5, -0.98 + kPi / 2, 0);
         KoreaTrigram(f, 39, 25.5, -0.98 + kPi / 2, 7);
         KoreaTrigram(f, 39, 6.5, 0.98 + kPi / 2, 5);
         KoreaTrigram(f, 9, 25.5, 0.98 + kPi / 2, 2);
       }},
      {"la",
       [](Flag& f) {
         f.Bands({{1, 0xCE1126}, {2, 0x002868}, {1, 0xCE1126}});
         f.Disc(W / 2, H / 2, 6.4, 0xFFFFFF);
       }},
      {"lk",
       [](Flag& f) {
         f.Fill(0xFFB700);
         f.Rect(2, 2, 5.5, H - 4, 0x00534E);
         f.Rect(7.5, 2, 5.5, H - 4, 0xEB7400);
         f.Rect(14.5, 2, W - 16.5, H - 4, 0x8D153A);
         // The lion, reduced to a crouching shape holding a raised sword.
         f.Polygon({{22, 25}, {22, 18}, {26, 14}, {31, 14}, {33, 11}, {36, 12}, {36, 17},
                    {40, 18}, {40, 25}, {37, 25}, {36, 21}, {27, 21}, {26, 25}},
                   0xFFB700);
         f.Line(35, 13, 39, 6, 1.2, 0xFFB700);
         for (const Point c : {Point{17, 5}, Point{43, 5}, Point{17, 27}, Point{43, 27}}) {
           f.Disc(c.x, c.y, 1.3, 0xFFB700);
         }
       }},
      {"lt", [](Flag& f) { f.Stripes({0xFDB913, 0x006A44, 0xC1272D}); }},
      {"lv", [](Flag& f) { f.Bands({{2, 0x9E3039}, {1, 0xFFFFFF}, {2, 0x9E3039}}); }},
      {"mk",
       [](Flag& f) {
         f.Fill(0xD20000);
         const double cx = W / 2, cy = H / 2;
         for (int i = 0; i < 8; ++i) {
           // The rays are wedges reaching 40 from the centre. The corners are only about 28.8
           // away, so the outer ends always fall outside the flag and the clip trims them.
           const double a = i * kPi / 4;
           const double spread = 0.16;
           f.Polygon({{cx, cy},
                      {cx + 40 * std::cos(a - spread), cy + 40 * std::sin(a - spread)},
                      {cx + 40 * std::cos(a + spread), cy + 40 * std::sin(a + spread)}},
                     0xFFE600);
         }
         // The red disc is 1 wider than the yellow one on top of it, which leaves a red ring
         // between the sun and the rays.
         f.Disc(cx, cy, 5.6, 0xD20000);
         f.Disc(cx, cy, 4.6, 0xFFE600);
       }},
      {"mm",
       [](Flag& f) {
         f.Stripes({0xFECB00, 0x34B233, 0xEA2839});
         // An upright five-pointed star reaches further up than down, 11 against about 8.9, so a
         // centre 1 below the middle makes it look level.
         f.Star(W / 2, 17, 11, 0xFFFFFF);
       }},
      {"mn",
       [](Flag& f) {
         f.VStripes({0xC4272F, 0x015197, 0xC4272F});
         // The middle of the first column, which is 16 wide.
         const double cx = 8;
         f.Polygon({{cx, 3.5}, {cx + 1.6, 6.8}, {cx - 1.6, 6.8}}, 0xF9CF02);
         f.Disc(cx, 9.3, 1.6, 0xF9CF02);
         f.Rect(cx - 3, 12, 6, 1, 0xF9CF02);
         f.Rect(cx - 3, 13.6, 6, 1, 0xF9CF02);
         f.Ring(cx, 18, 1.9, 0.9, 0xF9CF02);
         f.Rect(cx - 3, 21.5, 6, 1, 0xF9CF02);
         f.Rect(cx - 3, 23.1, 6, 1, 0xF9CF02);
         f.Rect(cx - 4.6, 12, 1, 12.1, 0xF9CF02);
         f.Rect(cx + 3.6, 12, 1, 12.1, 0xF9CF02);
       }},
      {"ms", [](Flag& f) { MalaysiaFlag(f); }},
      {"mt",
       [](Flag& f) {
         f.VStripes({0xFFFFFF, 0xCF142B});
         f.Rect(3.2, 5, 6.6, 2.2, 0x9CA3AA);
         f.Rect(5.4, 2.8, 2.2, 6.6, 0x9CA3AA);
       }},
      {"my", [](Flag& f) { MalaysiaFlag(f); }},
      {"nl", [](Flag& f) { f.Stripes({0xAE1C28, 0xFFFFFF, 0x21468B}); }},
      {"no",
       [](Flag& f) {
         f.Fill(0xBA0C2F);
         f.NordicCross(0xFFFFFF, 7, 0x00205B, 3.5);
       }},
      {"np",
       [](Flag& f) {
         // The one flag that is not a rectangle: two stacked pennants on a clear ground.
         const double x0 = 11;
         // Nothing fills the ground, so the surface stays transparent around the pennants. The
         // shape is 26 wide, and starting at x 11 leaves 11 free on both sides.
         f.Polygon({{x0, 0.5}, {x0 + 26, 15.5}, {x0 + 10, 15.5}, {x0 + 26, 31.5}, {x0, 31.5}},
                   0x003893);
         f.Polygon({{x0 + 1.8, 3.6}, {x0 + 20.5, 14}, {x0 + 6.3, 14}, {x0 + 21, 29.7},
                    {x0 + 1.8, 29.7}},
                   0xDC143C);
         // Moving the cut straight up makes the horns point upwards.
         f.Crescent(x0 + 7, 10.2, 3, 0, -1.4, 2.7, 0xFFFFFF, 0xDC143C);
         f.Star(x0 + 7, 23.5, 3.3, 0xFFFFFF, 12, -kPi / 2, 0.6);
       }},
      {"pb",
       [](Flag& f) {
         f.Fill(0x009C3B);
         f.Polygon({{4, 16}, {24, 3}, {44, 16}, {24, 29}}, 0xFFDF00);
         f.Disc(24, 16, 7.4, 0x002776);
         cairo_t* cr = f.cr();
         cairo_save(cr);
         cairo_new_path(cr);
         cairo_arc(cr, 24, 16, 7.4, 0, 2 * kPi);
         // The clip ends the white arc exactly at the rim of the blue disc. It has to be undone
         // before returning, or the edge drawn by DrawFlag would be cut to the disc too.
         cairo_clip(cr);
         cairo_new_path(cr);
         cairo_arc(cr, 20, 30, 16, -kPi * 0.75, -kPi * 0.1);
         cairo_set_line_width(cr, 1.6);
         SetRgb(cr, 0xFFFFFF);
         cairo_stroke(cr);
         cairo_restore(cr);
       }},
      {"ph",
       [](Flag& f) {
         f.Stripes({0x0038A8, 0xCE1126});
         // A depth of 27.7 is the height of an equilateral triangle with a side of 32, the height
         // of the flag.
         f.HoistTriangle(27.7, 0xFFFFFF);
         f.Star(9, 16, 5, 0xFCD116, 8, -kPi / 2, 0.5);
         f.Disc(9, 16, 2.6, 0xFCD116);
         for (const Point c : {Point{2.6, 3.6}, Point{2.6, 28.4}, Point{23.4, 16}}) {
           f.Star(c.x, c.y, 1.5, 0xFCD116);
         }
       }},
      {"pk",
       [](Flag& f) {
         f.Columns({{1, 0xFFFFFF}, {3, 0x01411C}});
         f.Crescent(31, 17, 8.6, 2.6, -2.2, 7.2, 0xFFFFFF, 0x01411C);
         // The star lies inside the cut of the crescent, so drawing it earlier would let the cut
         // cover it. The added 0.6 radians tilts it clockwise.
         f.Star(36, 11.5, 2.9, 0xFFFFFF, 5, -kPi / 2 + 0.6);
       }},
      {"pl", [](Flag& f) { f.Stripes({0xFFFFFF, 0xDC143C}); }},
      {"pt",
       [](Flag& f) {
         f.Columns({{2, 0x006600}, {3, 0xFF0000}});
         // Weights 2 and 3 put the colour boundary at x 19.2, and the ring and both shields are
         // centred on it.
         f.Ring(19.2, 16, 6.2, 1.6, 0xFFE600);
         ShieldOutline(f, 16.4, 12, 5.6, 7.6, 0xFFFFFF);
         ShieldOutline(f, 17.2, 12.8, 4, 6, 0xFF0000);
       }},
      {"ro", [](Flag& f) { f.VStripes({0x002B7F, 0xFCD116, 0xCE1126}); }},
      {"ru", [](Flag& f) { f.Stripes({0xFFFFFF, 0x0039A6, 0xD52B1E}); }},
      {"sk",
       [](Flag& f) {
         f.Stripes({0xFFFFFF, 0x0B4EA2, 0xEE1C25});
         ShieldOutline(f, 10, 6, 12, 20, 0xFFFFFF);
         ShieldOutline(f, 11, 7, 10, 18, 0xEE1C25);
         f.Rect(15.3, 9, 1.4, 10, 0xFFFFFF);
         f.Rect(13, 11, 6, 1.3, 0xFFFFFF);
         f.Rect(12.2, 14, 7.6, 1.3, 0xFFFFFF);
         f.Polygon({{11.6, 21}, {13.5, 18.6}, {16, 20}, {18.5, 18.6}, {20.4, 21},
                    {16, 24.6}},
                   0x0B4EA2);
       }},
      {"sl",
       [](Flag& f) {
         f.Stripes({0xFFFFFF, 0x005DA4, 0xED1C24});
         ShieldOutline(f, 10, 5, 8.5, 11, 0xED1C24);
         ShieldOutline(f, 10.8, 5.8, 6.9, 9.4, 0x005DA4);
         f.Polygon({{11.5, 12.8}, {14.2, 8.4}, {17, 12.8}}, 0xFFFFFF);
       }},
      {"sq",
       [](Flag& f) {
         f.Fill(0xE41E20);
         // A double-headed eagle reduced to its outline.
         f.Polygon({{22.3, 10}, {25.7, 10}, {27, 21}, {24, 27}, {21, 21}}, 0x000000);
         for (const double side : {-1.0, 1.0}) {
           // Mirrors an offset around x 24, so one list of corners serves both halves. The
           // reversed direction on the left does not affect the fill.
           const auto x = [&](double dx) { return 24 + side * dx; };
           f.Polygon({{x(1.7), 12}, {x(12), 7.5}, {x(11), 11}, {x(13), 12.5}, {x(10.5), 15},
                      {x(12), 17.5}, {x(8), 18.5}, {x(4), 20}, {x(2.5), 19}},
                     0x000000);
           f.Polygon({{x(1), 10.5}, {x(4), 5.5}, {x(7), 5}, {x(5), 7.5}, {x(3), 11}}, 0x000000);
         }
       }},
      {"sr",
       [](Flag& f) {
         f.Stripes({0xC6363C, 0x0C4076, 0xFFFFFF});
         ShieldOutline(f, 12, 8.5, 8.5, 13, 0xF1C040);
         ShieldOutline(f, 12.8, 9.3, 6.9, 11.4, 0xC6363C);
         f.Rect(15.5, 10.5, 1.5, 8.5, 0xFFFFFF);
         f.Rect(13.5, 13.4, 5.5, 1.5, 0xFFFFFF);
       }},
      {"sv",
       [](Flag& f) {
         f.Fill(0x006AA7);
         f.NordicCross(0xFECC00, 5.5);
       }},
      {"te", [](Flag& f) { IndiaFlag(f); }},
      {"th",
       [](Flag& f) {
         f.Bands({{1, 0xA51931}, {1, 0xF4F5F8}, {2, 0x2D2A4A}, {1, 0xF4F5F8}, {1, 0xA51931}});
       }},
      {"tj",
       [](Flag& f) {
         f.Bands({{2, 0xCC0000}, {3, 0xFFFFFF}, {2, 0x006600}});
         f.Polygon({{20.5, 19}, {20.5, 16}, {22.3, 17.4}, {24, 15.2}, {25.7, 17.4}, {27.5, 16},
                    {27.5, 19}},
                   0xF8C300);
         for (int i = 0; i < 7; ++i) {
           // The half step places seven stars in the middle of seven equal slices of the upper
           // half circle, so the fourth, i = 3, is exactly at the top.
           const double a = kPi + (i + 0.5) * kPi / 7;
           f.Star(24 + 6.2 * std::cos(a), 17.5 + 6.2 * std::sin(a), 1.1, 0xF8C300);
         }
       }},
      {"tr",
       [](Flag& f) {
         f.Fill(0xE30A17);
         f.Crescent(18, 16, 8, 2, 0, 6.4, 0xFFFFFF, 0xE30A17);
         // An angle of kPi aims one point to the left, towards the crescent.
         f.Star(28.5, 16, 4, 0xFFFFFF, 5, kPi);
       }},
      {"tw",
       [](Flag& f) {
         f.Fill(0xFE0000);
         f.Rect(0, 0, 24, 16, 0x000095);
         f.Star(12, 8, 6.2, 0xFFFFFF, 12, -kPi / 2, 0.55);
         // At 3.5 the blue disc just covers the star's notches, which lie about 3.4 from the
         // centre, so the rays become separate triangles. The smaller white disc then leaves a
         // blue ring 0.7 wide.
         f.Disc(12, 8, 3.5, 0x000095);
         f.Disc(12, 8, 2.8, 0xFFFFFF);
       }},
      {"tz",
       [](Flag& f) {
         f.Polygon({{0, 0}, {W, 0}, {0, H}}, 0x1EB53A);
         f.Polygon({{W, 0}, {W, H}, {0, H}}, 0x00A3DD);
         // Both ends run past the corners along the diagonal, so the square line ends stay out of
         // sight. Black 7 wide over yellow 11 wide leaves 2 of yellow on each side.
         f.Line(-2, H + 1.4, W + 2, -1.4, 11, 0xFCD116);
         f.Line(-2, H + 1.4, W + 2, -1.4, 7, 0x000000);
       }},
      {"ua", [](Flag& f) { f.Stripes({0x0057B7, 0xFFD700}); }},
      {"uz",
       [](Flag& f) {
         // These weights add up to 32, the height of the flag, so each one is also its band's
         // height in pixels.
         f.Bands({{10, 0x0099B5}, {0.8, 0xCE1126}, {9.6, 0xFFFFFF}, {0.8, 0xCE1126},
                  {10.8, 0x1EB53A}});
         f.Crescent(6.5, 5.3, 3.7, 1.3, 0, 3.1, 0xFFFFFF, 0x0099B5);
         const int counts[] = {3, 4, 5};
         for (int row = 0; row < 3; ++row) {
           for (int i = 0; i < counts[row]; ++i) {
             // Rows of 3, 4 and 5 dots are laid from x 21 towards the left, so they line up on the
             // right.
             f.Disc(21 - i * 2.6, 2.2 + row * 2.8, 0.75, 0xFFFFFF);
           }
         }
       }},
      {"vi",
       [](Flag& f) {
         f.Fill(0xDA251D);
         f.Star(W / 2, H / 2 + 0.5, 9.6, 0xFFFF00);
       }},
      {"za",
       [](Flag& f) {
         f.Stripes({0xE03C31, 0x001489});
         cairo_t* cr = f.cr();
         // Strokes a Y lying on its side, with two arms from the left corners meeting at x 17 and
         // a bar running to the right. The outer ends lie beyond the flag, further out for wider
         // strokes, so they are not seen. White at 10.6 goes first, and green at 6.4 leaves 2.1 of
         // it on each side.
         const auto y = [&](double width, uint32_t rgb) {
           cairo_new_path(cr);
           cairo_move_to(cr, -1, -1 - width * 0.1);
           cairo_line_to(cr, 17, H / 2);
           cairo_line_to(cr, -1, H + 1 + width * 0.1);
           cairo_move_to(cr, 17, H / 2);
           cairo_line_to(cr, W + 1, H / 2);
           cairo_set_line_width(cr, width);
           cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
           SetRgb(cr, rgb);
           cairo_stroke(cr);
         };
         y(10.6, 0xFFFFFF);
         y(6.4, 0x007749);
         f.Polygon({{0, 5.5}, {13.5, 16}, {0, 26.5}}, 0xFFB81C);
         f.Polygon({{0, 8.5}, {9.7, 16}, {0, 23.5}}, 0x000000);
       }},
      {"zh",
       [](Flag& f) {
         f.Fill(0xDE2910);
         f.Star(8, 8, 5, 0xFFDE00);
         for (const Point c : {Point{16, 3.2}, Point{19.2, 6.4}, Point{19.2, 10.8}, Point{16, 14}}) {
           // Aims one point of each small star at the centre of the large one at (8, 8). For the
           // star at (16, 14) that is atan2(-6, -8), about -143 degrees, up and to the left.
           f.Star(c.x, c.y, 1.7, 0xFFDE00, 5, std::atan2(8 - c.y, 8 - c.x));
         }
       }},
  };
  return flags;
}

// An exact, case-sensitive search in table order, so the first of two equal names would win. The
// result points into the static table and must not be freed.
const FlagArt* Find(std::string_view name) {
  for (const FlagArt& art : Flags()) {
    if (name == art.name) return &art;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> FlagNames() {
  std::vector<std::string> names;
  for (const FlagArt& art : Flags()) names.emplace_back(art.name);
  std::sort(names.begin(), names.end());
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

cairo_surface_t* DrawFlag(std::string_view name) {
  const FlagArt* art = Find(name);
  // Returning before anything is created leaves nothing to release for an unknown name.
  if (art == nullptr) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFlagWidth, kFlagHeight);
  cairo_t* cr = cairo_create(surface);
  // Rounded corners and a faint dark edge, so light flags stand out on light and dark rows.
  RoundRectPath(cr, 0, 0, W, H, 2.5);
  // Clipping also clears the path, so the entry starts with an empty one. The clip stays on for
  // the edge below as well.
  cairo_clip(cr);
  Flag flag(cr);
  art->draw(flag);
  if (name != "np") {
    // The half pixel inset puts the 1 wide stroke exactly on the outermost pixels, 0 to 1. The
    // "np" picture is skipped because its ground is transparent and a frame would show around it.
    RoundRectPath(cr, 0.5, 0.5, W - 1, H - 1, 2);
    cairo_set_line_width(cr, 1);
    SetRgb(cr, 0x000000, 0.28);
    cairo_stroke(cr);
  }
  // The surface keeps the reference it was created with, which passes to the caller to release
  // with cairo_surface_destroy. The flush completes pending drawing, so the pixels can be read
  // directly.
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace tl::artwork
