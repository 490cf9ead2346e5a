// Painting of the string grid on the signature style sheet: frame, header and filler, text,
// picture and check-mark cells, selection, grid lines and the scroll bar, in the normal and the
// on-screen ("PlayListOSD") style.
#include <gtest/gtest.h>

#include <string>

#include "tests/render/renderer_fixture.h"
#include "tests/render/signature_probe.h"

namespace {

using test::InkIn;
using test::SignatureAt;
using ui::fmx::detail::Bitmap;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;

constexpr uint32_t kLine = 0xFF2A2A2B;
constexpr uint32_t kContent = 0xFF0B0B0B;

// The grid spans (10, 10) to (310, 230): content from (12, 12) to (308, 228), a 21-pixel
// header, then rows of 24 from y = 33: 8 rows fit in the 195 pixels left.
class StringGridPainting : public testing::Test {
 protected:
  StringGridPainting() {
    for (const uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u}) {
      images_.push_back(test::SolidBitmap(16, 16, colour));
    }
    auto grid = test::MakeNode(NodeKind::StringGrid, "Playlist", 10, 10, 310, 230);
    grid->font_color = 0xFFFFFFFF;
    for (const Bitmap& image : images_) grid->grid_images.push_back(&image);
    grid_ = grid.get();
    scene_ = test::SceneOf(std::move(grid), 320, 240);
  }

  Node& AddColumn(const std::string& className, float width, const std::wstring& title = L"") {
    auto column = test::MakeNode(NodeKind::GridColumn, className, 0, 0, 0, 0);
    column->class_name = className;
    column->width = width;
    column->text = title;
    column->font_color = 0xFFFFFFFF;
    grid_->children.push_back(std::move(column));
    return *grid_->children.back();
  }
  void Rows(int count) {
    grid_->grid_rows.clear();
    for (int i = 0; i < count; ++i) {
      grid_->grid_rows.push_back({L"Row " + std::to_wstring(i), L"", L""});
    }
  }
  void Draw() { harness_.draw(*scene_); }
  uint32_t At(int x, int y) { return harness_.frame().pixel(x, y); }
  int RowTop(int i) const { return 33 + 24 * i; }

  std::vector<Bitmap> images_;
  test::RendererHarness harness_{320, 240};
  std::unique_ptr<ui::fmx::Scene> scene_;
  Node* grid_;
};

TEST_F(StringGridPainting, AGridThatHoldsAllItsRowsHasHeaderCellsAFillerAndNoScrollBar) {
  AddColumn("TStringColumn", 150, L"Title");
  AddColumn("TGlyphColumn", 40);
  AddColumn("TCheckColumn", 40);
  Rows(5);
  grid_->row_select = true;
  grid_->row = 1;
  Draw();
  auto& f = harness_.frame();
  EXPECT_EQ(SignatureAt(f, 10, 120), "kGridBackground/3");
  EXPECT_EQ(At(100, 200), kContent);
  // Header cells at 12..162, 162..202, 202..242, then the filler to 308.
  EXPECT_EQ(SignatureAt(f, 13, 13), "kGridHeader/0");
  EXPECT_EQ(SignatureAt(f, 161, 13), "kGridHeader/2");
  EXPECT_EQ(SignatureAt(f, 163, 13), "kGridHeader/0");
  EXPECT_EQ(SignatureAt(f, 243, 13), "kGridHeader/0");
  EXPECT_EQ(SignatureAt(f, 307, 32), "kGridHeader/8");
  EXPECT_FALSE(InkIn(f, 16, 12, 158, 33, 200).empty());  // the column title
  // The selected row spans the whole width: no scroll bar.
  const uint32_t selected = At(300, RowTop(1) + 12);
  EXPECT_TRUE(test::Near(selected, 0xFF3A5A70, 3)) << test::Hex(selected);
  EXPECT_EQ(At(307, RowTop(1) + 12), selected);
  EXPECT_EQ(At(300, RowTop(0) + 12), kContent);
  // Text in the string column of each row, nothing below the last.
  EXPECT_FALSE(InkIn(f, 16, RowTop(4), 158, RowTop(5), 200).empty());
  EXPECT_TRUE(InkIn(f, 16, RowTop(5), 158, 228, 200).empty());
}

TEST_F(StringGridPainting, PictureAndCheckCellsReadTheirTextStrictly) {
  AddColumn("TStringColumn", 100);
  AddColumn("TGlyphColumn", 40);
  AddColumn("TCheckColumn", 40);
  struct Case {
    std::wstring glyph;
    uint32_t picture;  // 0: none
    std::wstring check;
    const char* piece;  // "-": none
  };
  const std::vector<Case> cases = {
      {L"3 ", 0xFFFFFF00, L"1", "kCheckOn/4"},   {L"0", 0xFFFF0000, L"0", "kCheckOff/4"},
      {L"3a", 0, L"true", "kCheckOff/4"},         {L"-1", 0, L"11", "kCheckOff/4"},
      {L"100001", 0, L"", "-"},                   {L"", 0, L"1 ", "kCheckOff/4"},
      {L"4", 0, L"1", "kCheckOn/4"},  // past the image list
  };
  for (const Case& c : cases) grid_->grid_rows.push_back({L"", c.glyph, c.check});
  Draw();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const int middle = RowTop(static_cast<int>(i)) + 12;
    // The glyph cell spans 112..152 (text area 116..148): images are never scaled up.
    const uint32_t centre = At(132, middle);
    if (cases[i].picture != 0) {
      EXPECT_EQ(centre, cases[i].picture);
      EXPECT_EQ(At(124, middle), cases[i].picture);
      EXPECT_EQ(At(123, middle), kContent);  // 16 pixels wide, centred on 132
    } else {
      EXPECT_EQ(centre, kContent);
    }
    // The check cell spans 152..192: a 16-pixel square centred in its text area.
    EXPECT_EQ(SignatureAt(harness_.frame(), 172, middle), cases[i].piece);
  }
}

TEST_F(StringGridPainting, RowsBeyondTheAreaScrollAndTheTopRowIsKeptWithinTheList) {
  AddColumn("TStringColumn", 100);
  Rows(20);
  grid_->row_lines = true;
  grid_->col_lines = true;
  Draw();
  auto& f = harness_.frame();
  // A 16-pixel bar at the right: buttons of 16, the track between, a thumb of 8/20 of it.
  EXPECT_EQ(SignatureAt(f, 300, 41), "kScrollTopGlyph/4");
  EXPECT_EQ(SignatureAt(f, 300, 220), "kScrollBottomGlyph/4");
  EXPECT_EQ(SignatureAt(f, 300, 80), "kScrollThumb/4");
  EXPECT_EQ(SignatureAt(f, 300, 150), "kScrollTrack/4");
  // Row and column lines stop at the rows' right edge, left of the bar.
  EXPECT_EQ(At(200, RowTop(1)), kLine);
  EXPECT_EQ(At(291, RowTop(1)), kLine);
  EXPECT_NE(At(292, RowTop(1)), kLine);
  EXPECT_EQ(At(112, 150), kLine);

  grid_->armed = true;
  grid_->top_row = 100;  // past the last page: the last page
  Draw();
  EXPECT_EQ(SignatureAt(f, 300, 190), "kScrollThumbHot/4");
  EXPECT_EQ(SignatureAt(f, 300, 80), "kScrollTrack/4");
  const auto lastPage = InkIn(f, 16, RowTop(0), 108, RowTop(8), 200);
  grid_->top_row = 12;
  Draw();
  EXPECT_EQ(InkIn(f, 16, RowTop(0), 108, RowTop(8), 200).count, lastPage.count);
  grid_->top_row = -5;  // before the first: the first page
  Draw();
  const auto firstPage = InkIn(f, 16, RowTop(0), 108, RowTop(8), 200).count;
  grid_->top_row = 0;
  Draw();
  EXPECT_EQ(InkIn(f, 16, RowTop(0), 108, RowTop(8), 200).count, firstPage);
}

TEST_F(StringGridPainting, ARowCountBeyondTheDataScrollsOverEmptyRows) {
  AddColumn("TStringColumn", 100);
  Rows(3);
  grid_->row_count = 20;
  grid_->row_select = true;
  grid_->row = 5;
  grid_->row_lines = true;
  Draw();
  auto& f = harness_.frame();
  EXPECT_EQ(SignatureAt(f, 300, 80), "kScrollThumb/4");
  EXPECT_TRUE(InkIn(f, 16, RowTop(3), 108, RowTop(8), 200).empty());  // rows without data
  EXPECT_NE(At(200, RowTop(5) + 12), kContent);                       // still selectable
  EXPECT_EQ(At(200, RowTop(6)), kLine);                               // and lined
}

TEST_F(StringGridPainting, ShortGridsShowOneRowCutByTheClip) {
  AddColumn("TStringColumn", 100);
  Rows(3);
  grid_->show_header = false;
  grid_->row_select = true;
  grid_->row = 0;
  for (const float height : {40.0f, 16.0f}) {  // data heights 36 and 12: one row either way
    SCOPED_TRACE(height);
    grid_->rect = {10, 10, 310, 10 + height};
    Draw();
    EXPECT_NE(At(200, 13), kContent);  // row 0, selected
    EXPECT_EQ(At(200, static_cast<int>(10 + height) + 1), 0xFF000000u);  // nothing below
    EXPECT_EQ(SignatureAt(harness_.frame(), 300, 14), "kScrollTopGlyph/4");  // 3 rows, room for 1
  }
}

TEST_F(StringGridPainting, CellsBeyondTheColumnsAndColumnsBeyondTheWidth) {
  // No visible column: one header cell over the whole width; cells of 80 with the last taking
  // the rest of the row.
  auto& hidden = AddColumn("TStringColumn", 100, L"Hidden");
  hidden.visible = false;
  grid_->grid_rows = {{L"a", L"b", L"c"}};
  Draw();
  auto& f = harness_.frame();
  EXPECT_EQ(SignatureAt(f, 13, 13), "kGridHeader/0");
  EXPECT_EQ(SignatureAt(f, 307, 32), "kGridHeader/8");
  EXPECT_EQ(SignatureAt(f, 160, 13), "kGridHeader/1");
  EXPECT_FALSE(InkIn(f, 16, RowTop(0), 88, RowTop(1), 200).empty());   // a at 12..92
  EXPECT_FALSE(InkIn(f, 96, RowTop(0), 168, RowTop(1), 200).empty());  // b at 92..172
  EXPECT_FALSE(InkIn(f, 176, RowTop(0), 304, RowTop(1), 200).empty()); // c: the rest

  // A column wider than the space left is cut at the rows' edge, and no filler follows it.
  AddColumn("TStringColumn", 400, L"Wide");
  grid_->grid_rows = {{L"a"}};
  Draw();
  EXPECT_EQ(SignatureAt(f, 13, 13), "kGridHeader/0");
  EXPECT_EQ(SignatureAt(f, 307, 13), "kGridHeader/2");
  EXPECT_EQ(SignatureAt(f, 160, 13), "kGridHeader/1");
}

TEST_F(StringGridPainting, TheOnScreenPlaylistIsTranslucentAndRounded) {
  AddColumn("TStringColumn", 100);
  Rows(3);
  grid_->row_select = true;
  grid_->row = 1;
  grid_->name = "PlayListOSD";
  harness_.draw(*scene_, 0xFFFFFFFF);
  auto& f = harness_.frame();
  // Over white: the frame band shows 0x7A111111 over white, the content 0xA0070707 over that.
  EXPECT_TRUE(test::Near(At(11, 120), 0xFF909090, 3)) << test::Hex(At(11, 120));
  EXPECT_TRUE(test::Near(At(100, 200), 0xFF393939, 3)) << test::Hex(At(100, 200));
  EXPECT_GT(test::Channel(At(10, 10), 16), 0x8D + 40);  // the rounded corner lets white through
  EXPECT_EQ(SignatureAt(f, 10, 120), "-");
  // The selection: opaque, rounded at its corners.
  EXPECT_EQ(At(150, RowTop(1) + 12), 0xFF383E44u);
  EXPECT_NE(At(12, RowTop(1)), 0xFF383E44u);
}

}  // namespace
