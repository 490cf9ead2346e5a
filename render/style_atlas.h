// The style atlas "Vozuzeru.rov": one sheet of pre-drawn control pieces at two atlas pixels
// per scene unit, and how a stretchable piece is nine-sliced onto a rectangle of any size.
// The artwork generator draws the sheet from this same table.
#pragma once

#include <array>
#include <string_view>

#include "render/rect.h"

namespace tl::skia {

// A stretchable piece: source rectangle and fixed borders in atlas pixels, and atlas pixels
// per scene unit.
struct Patch {
  float left, top, right, bottom;
  float leftInset, topInset, rightInset, bottomInset;
  float scale;
};

// A plain piece, drawn whole into its destination: source rectangle in atlas pixels.
struct Piece {
  float left, top, right, bottom;
};

inline constexpr Patch kTabControl{212, 10, 320, 106, 30, 30, 30, 30, 2};
inline constexpr Patch kTabActive{12, 176, 140, 242, 14, 14, 14, 14, 2};
inline constexpr Patch kTabNormal{140, 176, 268, 242, 14, 14, 14, 14, 2};
inline constexpr Patch kButtonPressed{16, 510, 138, 586, 14, 14, 14, 14, 2};
inline constexpr Patch kButtonHot{16, 410, 138, 486, 14, 14, 14, 14, 2};
inline constexpr Patch kButtonNormal{14, 304, 136, 380, 14, 14, 14, 14, 2};
inline constexpr Patch kEdit{476, 172, 636, 226, 14, 14, 14, 14, 2};
inline constexpr Patch kComboHot{490, 360, 638, 412, 10, 10, 10, 10, 2};
inline constexpr Patch kComboNormal{490, 298, 638, 350, 10, 10, 10, 10, 2};
inline constexpr Piece kComboGlyphHot{298, 484, 328, 524};
inline constexpr Piece kComboGlyphNormal{298, 438, 328, 478};
inline constexpr Piece kRadioHotOn{178, 256, 210, 288};
inline constexpr Piece kRadioOn{218, 256, 250, 288};
inline constexpr Piece kRadioOff{138, 256, 170, 288};
inline constexpr Piece kCheckHotOn{50, 256, 82, 288};
inline constexpr Piece kCheckOn{90, 256, 122, 288};
inline constexpr Piece kCheckOff{10, 256, 42, 288};
inline constexpr Patch kGroupBox{364, 172, 436, 228, 20, 20, 20, 20, 2};
inline constexpr Patch kTrackV{412, 540, 428, 686, 0, 20, 0, 20, 2};
inline constexpr Patch kTrackVFill{394, 540, 410, 686, 0, 20, 0, 20, 2};
inline constexpr Patch kTrackH{540, 534, 686, 550, 20, 0, 20, 0, 2};
inline constexpr Patch kTrackHFill{540, 516, 686, 532, 20, 0, 20, 0, 2};
inline constexpr Piece kThumbHot{360, 626, 384, 650};
inline constexpr Piece kThumbNormal{360, 658, 384, 682};
inline constexpr Patch kProgressH{472, 642, 676, 688, 40, 0, 40, 0, 2};
inline constexpr Patch kProgressHFill{468, 584, 674, 626, 60, 0, 60, 0, 2};
// The left spin button and the scroll buttons share one rectangle, and the right spin button
// overlaps it: the sheet holds one button face that serves all three.
inline constexpr Patch kSpinLeftButton{306, 360, 338, 392, 6, 6, 6, 6, 2};
inline constexpr Patch kSpinRightButton{300, 366, 334, 400, 6, 6, 6, 6, 2};
inline constexpr Piece kSpinLeftGlyph{340, 360, 370, 396};
inline constexpr Piece kSpinRightGlyph{384, 360, 414, 396};
inline constexpr Patch kGridBackground{636, 8, 796, 110, 20, 20, 20, 20, 2};
inline constexpr Patch kGridHeader{718, 408, 782, 474, 8, 8, 8, 8, 2};
inline constexpr Patch kScrollButton{306, 360, 338, 392, 6, 6, 6, 6, 2};
inline constexpr Piece kScrollTopGlyph{342, 234, 378, 264};
inline constexpr Piece kScrollBottomGlyph{342, 278, 378, 308};
inline constexpr Patch kScrollTrack{298, 540, 326, 590, 6, 6, 6, 6, 2};
inline constexpr Patch kScrollThumbHot{440, 448, 468, 498, 6, 6, 8, 6, 2};
inline constexpr Patch kScrollThumb{402, 448, 430, 498, 6, 6, 8, 6, 2};

// The sheet is at least this large: the largest right and bottom edges of the table.
inline constexpr int kStyleAtlasMinWidth = 796;
inline constexpr int kStyleAtlasMinHeight = 688;

// Every piece of the table by name, for the generator and the tests that walk the sheet.
struct AtlasEntry {
  std::string_view name;
  Rect source;
  bool stretchable;
  Patch patch;  // the piece itself when stretchable; zero insets otherwise
};

constexpr AtlasEntry atlasEntry(std::string_view name, const Patch& patch) {
  return {name, {patch.left, patch.top, patch.right, patch.bottom}, true, patch};
}
constexpr AtlasEntry atlasEntry(std::string_view name, const Piece& piece) {
  return {name,
          {piece.left, piece.top, piece.right, piece.bottom},
          false,
          {piece.left, piece.top, piece.right, piece.bottom, 0, 0, 0, 0, 2}};
}

inline constexpr std::array<AtlasEntry, 38> kAtlasEntries{{
    atlasEntry("kTabControl", kTabControl),
    atlasEntry("kTabActive", kTabActive),
    atlasEntry("kTabNormal", kTabNormal),
    atlasEntry("kButtonPressed", kButtonPressed),
    atlasEntry("kButtonHot", kButtonHot),
    atlasEntry("kButtonNormal", kButtonNormal),
    atlasEntry("kEdit", kEdit),
    atlasEntry("kComboHot", kComboHot),
    atlasEntry("kComboNormal", kComboNormal),
    atlasEntry("kComboGlyphHot", kComboGlyphHot),
    atlasEntry("kComboGlyphNormal", kComboGlyphNormal),
    atlasEntry("kRadioHotOn", kRadioHotOn),
    atlasEntry("kRadioOn", kRadioOn),
    atlasEntry("kRadioOff", kRadioOff),
    atlasEntry("kCheckHotOn", kCheckHotOn),
    atlasEntry("kCheckOn", kCheckOn),
    atlasEntry("kCheckOff", kCheckOff),
    atlasEntry("kGroupBox", kGroupBox),
    atlasEntry("kTrackV", kTrackV),
    atlasEntry("kTrackVFill", kTrackVFill),
    atlasEntry("kTrackH", kTrackH),
    atlasEntry("kTrackHFill", kTrackHFill),
    atlasEntry("kThumbHot", kThumbHot),
    atlasEntry("kThumbNormal", kThumbNormal),
    atlasEntry("kProgressH", kProgressH),
    atlasEntry("kProgressHFill", kProgressHFill),
    atlasEntry("kSpinLeftButton", kSpinLeftButton),
    atlasEntry("kSpinRightButton", kSpinRightButton),
    atlasEntry("kSpinLeftGlyph", kSpinLeftGlyph),
    atlasEntry("kSpinRightGlyph", kSpinRightGlyph),
    atlasEntry("kGridBackground", kGridBackground),
    atlasEntry("kGridHeader", kGridHeader),
    atlasEntry("kScrollButton", kScrollButton),
    atlasEntry("kScrollTopGlyph", kScrollTopGlyph),
    atlasEntry("kScrollBottomGlyph", kScrollBottomGlyph),
    atlasEntry("kScrollTrack", kScrollTrack),
    atlasEntry("kScrollThumbHot", kScrollThumbHot),
    atlasEntry("kScrollThumb", kScrollThumb),
}};

// One cell of a nine-slice: the atlas rectangle and where it lands.
struct NineSliceCell {
  Rect source;
  Rect destination;
};

// The cells of the patch on the destination, rows top to bottom and columns left to right;
// cells whose source or destination has no area are left out. Corners keep their size
// (atlas size / scale) while the destination holds both borders; below that the left and top
// borders take at most half of it and the right and bottom borders the rest.
struct NineSlice {
  std::array<NineSliceCell, 9> cells;
  int count = 0;
};
NineSlice nineSliceCells(const Patch& patch, const Rect& destination);

}  // namespace tl::skia
