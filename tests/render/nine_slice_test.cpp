// Nine-slicing of stretchable atlas pieces: corners keep their size (atlas size / 2) while the
// destination holds both borders, shrink as specified below that, and empty cells drop out.
#include <gtest/gtest.h>

#include <string>

#include "render/style_atlas.h"

namespace {

using tl::skia::nineSliceCells;
using tl::skia::Patch;
using tl::skia::Rect;

std::string Describe(const Rect& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

TEST(NineSlice, CornersKeepTheirSizeWhileTheDestinationHoldsTheBorders) {
  // kButtonNormal: 122 x 76 atlas pixels, insets 14, so corners of 7 x 7 scene pixels.
  for (const Rect d : {Rect{10, 20, 24, 34}, Rect{10, 20, 110, 60}, Rect{0.5f, 0.25f, 300, 17}}) {
    SCOPED_TRACE(Describe(d));
    const auto slice = nineSliceCells(tl::skia::kButtonNormal, d);
    const bool hasCentre = d.width() > 14 && d.height() > 14;
    ASSERT_EQ(slice.count, hasCentre ? 9 : 4 + (d.width() > 14 ? 2 : 0) + (d.height() > 14 ? 2 : 0));
    const auto& topLeft = slice.cells[0];
    EXPECT_EQ(topLeft.source, (Rect{14, 304, 28, 318}));
    EXPECT_FLOAT_EQ(topLeft.destination.width(), 7);
    EXPECT_FLOAT_EQ(topLeft.destination.height(), 7);
    const auto& bottomRight = slice.cells[slice.count - 1];
    EXPECT_EQ(bottomRight.source, (Rect{122, 366, 136, 380}));
    EXPECT_EQ(bottomRight.destination, (Rect{d.right - 7, d.bottom - 7, d.right, d.bottom}));
  }
}

TEST(NineSlice, SmallDestinationsGiveHalfToTheLeftAndTopBordersAndTheRestToTheOthers) {
  // 10 x 6 scene pixels for borders of 7: left and top take half, right and bottom the rest,
  // and with no room between them the edge and centre cells are left out.
  const auto slice = nineSliceCells(tl::skia::kButtonNormal, {0, 0, 10, 6});
  ASSERT_EQ(slice.count, 4);
  EXPECT_EQ(slice.cells[0].destination, (Rect{0, 0, 5, 3}));
  EXPECT_EQ(slice.cells[1].destination, (Rect{5, 0, 10, 3}));
  EXPECT_EQ(slice.cells[2].destination, (Rect{0, 3, 5, 6}));
  EXPECT_EQ(slice.cells[3].destination, (Rect{5, 3, 10, 6}));
  // The source corners stay whole: the squeeze is in the destination only.
  EXPECT_EQ(slice.cells[0].source, (Rect{14, 304, 28, 318}));
  EXPECT_EQ(slice.cells[3].source, (Rect{122, 366, 136, 380}));

  // Asymmetric insets (scroll thumb: right 8): a destination of 6 gives left 3, right 3.
  const auto thumb = nineSliceCells(tl::skia::kScrollThumb, {0, 0, 6, 40});
  EXPECT_EQ(thumb.cells[0].destination.right, 3);
  EXPECT_EQ(thumb.cells[1].destination, (Rect{3, 0, 6, 3}));
}

TEST(NineSlice, ZeroInsetsLeaveTheirColumnsOutAndEmptyDestinationsDrawNothing) {
  // kTrackV has no left or right inset: on a rectangle 4 units wide only the middle column
  // exists, holding the whole atlas width.
  const auto track = nineSliceCells(tl::skia::kTrackV, {0, 0, 4, 200});
  ASSERT_EQ(track.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(track.cells[i].source.left, 412);
    EXPECT_EQ(track.cells[i].source.right, 428);
    EXPECT_EQ(track.cells[i].destination.left, 0);
    EXPECT_EQ(track.cells[i].destination.right, 4);
  }
  EXPECT_EQ(track.cells[0].destination, (Rect{0, 0, 4, 10}));
  EXPECT_EQ(track.cells[2].destination, (Rect{0, 190, 4, 200}));

  for (const Rect d : {Rect{5, 5, 5, 50}, Rect{5, 5, 50, 5}, Rect{50, 5, 5, 50}}) {
    SCOPED_TRACE(Describe(d));
    EXPECT_EQ(nineSliceCells(tl::skia::kEdit, d).count, 0);
  }
}

TEST(NineSlice, ScaleBelowOneTenthCountsAsOneTenth) {
  const Patch tiny{0, 0, 40, 40, 10, 10, 10, 10, 0.01f};
  const auto slice = nineSliceCells(tiny, {0, 0, 1000, 1000});
  EXPECT_EQ(slice.cells[0].destination, (Rect{0, 0, 100, 100}));
}

TEST(NineSlice, TheTableHoldsEveryPieceWithinTheMinimumSheet) {
  EXPECT_EQ(tl::skia::kAtlasEntries.size(), 38u);
  float right = 0, bottom = 0;
  for (const auto& entry : tl::skia::kAtlasEntries) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_GT(entry.source.width(), 0);
    EXPECT_GT(entry.source.height(), 0);
    right = std::max(right, entry.source.right);
    bottom = std::max(bottom, entry.source.bottom);
  }
  EXPECT_EQ(right, tl::skia::kStyleAtlasMinWidth);
  EXPECT_EQ(bottom, tl::skia::kStyleAtlasMinHeight);
}

}  // namespace
