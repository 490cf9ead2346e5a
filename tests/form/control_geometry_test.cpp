// The geometry by which controls read points (shared with the renderer).
#include "form/control_geometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "form/control_behaviours.h"

namespace {

using namespace ui::fmx::detail;

// `height` is the outer height. The sums passed in below add 4 for the edges (2 at the top, 2 at
// the bottom), 21 for a header and 24 for each row.
void MakeGrid(Node& grid, int rows, bool header, float height) {
  grid.kind = NodeKind::StringGrid;
  grid.row_count = rows;
  grid.show_header = header;
  grid.rect = {0, 0, 200, height};
}

TEST(ControlGeometry, StringGridRowsAndScrollBar) {
  // 3 rows in room for 10: no scroll bar, and the wheel keeps the first row on top.
  Node roomy;
  MakeGrid(roomy, 3, false, 4 + 240);
  StringGridGeometry g = string_grid_geometry(roomy);
  EXPECT_EQ(g.visible_rows, 10);
  EXPECT_FALSE(g.has_scroll_bar);
  EXPECT_EQ(g.data_right, 198);
  EXPECT_EQ(string_grid_scroll_for_point(roomy, 100), 0);

  Node crowded;
  // The body is 97 - 4 - 21 = 72 high, which holds three rows of 24, so the furthest the grid can
  // scroll is 20 - 3 = 17.
  MakeGrid(crowded, 20, true, 4 + 21 + 72);
  g = string_grid_geometry(crowded);
  EXPECT_EQ(g.body_top, 23);
  EXPECT_EQ(g.visible_rows, 3);
  EXPECT_EQ(g.max_top_row, 17);
  EXPECT_TRUE(g.has_scroll_bar);
  EXPECT_EQ(g.scroll_bar.left, 198 - 16);
  EXPECT_EQ(string_grid_row_at_point(crowded, 10, 23), 0);
  EXPECT_EQ(string_grid_row_at_point(crowded, 10, 22), -1);   // header
  EXPECT_EQ(string_grid_row_at_point(crowded, 190, 30), -1);  // scroll bar
  crowded.top_row = 99;  // clamped when read
  EXPECT_EQ(string_grid_first_row(crowded), 17);
  // y = 71 lies 48 below the top of the body, two rows under the clamped first row: 17 + 2 = 19.
  EXPECT_EQ(string_grid_row_at_point(crowded, 10, 23 + 48), 19);

  // No body at all: no rows and no scroll arithmetic on nothing.
  Node flat;
  // A height of 10 is less than the edges and header need, so the room for rows would come out
  // negative if it were not held at zero.
  MakeGrid(flat, 5, true, 10);
  g = string_grid_geometry(flat);
  EXPECT_EQ(g.visible_rows, 0);
  EXPECT_EQ(string_grid_row_at_point(flat, 10, 5), -1);
  EXPECT_EQ(string_grid_scroll_for_point(flat, 5), 0);
}

TEST(ControlGeometry, StringGridColumns) {
  Node grid;
  MakeGrid(grid, 2, false, 100);
  for (float width : {50.0f, 0.0f, 30.0f}) {
    grid.children.push_back(std::make_unique<Node>());
    grid.children.back()->kind = NodeKind::GridColumn;
    grid.children.back()->width = width;
  }
  grid.children[1]->visible = false;
  EXPECT_EQ(string_grid_column_at_point(grid, 2, 10), 0);
  // The first column covers 2 up to 52, and 52 itself already belongs to the next one. The result
  // counts visible columns, so the third child answers as 1.
  EXPECT_EQ(string_grid_column_at_point(grid, 52, 10), 1);  // the invisible one is skipped
  // The declared widths end at 52 + 30 = 82, yet a point further right still reads as the last
  // visible column.
  EXPECT_EQ(string_grid_column_at_point(grid, 150, 10), 1);
  EXPECT_EQ(string_grid_column_at_point(grid, 1, 10), -1);
  grid.children.clear();
  EXPECT_EQ(string_grid_column_at_point(grid, 10, 10), -1);
}

TEST(ControlGeometry, SpinButtonsAndTrackZones) {
  Node spin;
  spin.kind = NodeKind::SpinBox;
  spin.rect = {0, 0, 40, 20};
  EXPECT_FLOAT_EQ(spin_box_button_width(spin), 0.35f * 40 + 2);
  spin.runtime_scale = 2;
  spin.rect = {0, 0, 200, 40};
  // A share of 0.35 * 200 would be at least 70, so 44 shows that the width is capped on wide
  // boxes.
  EXPECT_EQ(spin_box_button_width(spin), 44);
  EXPECT_EQ(spin_box_direction_for_point(spin, 44, 5), -1);
  EXPECT_EQ(spin_box_direction_for_point(spin, 100, 5), 0);
  EXPECT_EQ(spin_box_direction_for_point(spin, 156, 5), 1);
  EXPECT_EQ(spin_box_direction_for_point(spin, 200, 5), 0);  // outside

  Node track;
  track.kind = NodeKind::TrackBar;
  track.rect = {100, 100, 200, 104};
  const RectF zone = node_hit_rect(track);
  // The 100 x 4 bar is widened by 6 at each end and by 4 above and below, which makes the thin bar
  // easier to hit.
  EXPECT_EQ(zone.left, 94);
  EXPECT_EQ(zone.right, 206);
  EXPECT_EQ(zone.top, 96);
  EXPECT_EQ(zone.bottom, 108);
  track.vertical = true;
  track.min = 10;
  track.max = 20;
  track.rect = {0, 0, 10, 100};
  // A vertical track has its minimum at the bottom: y = 75 is a quarter of the way up, giving 10 +
  // 0.25 * 10 = 12.5. Points beyond the end are held to the maximum.
  EXPECT_DOUBLE_EQ(trackbar_value_for_point(track, 5, 75), 12.5);
  EXPECT_DOUBLE_EQ(trackbar_value_for_point(track, 5, -50), 20);
}

TEST(ControlGeometry, RadioWithoutGroupUnchecksEverySibling) {
  Node parent;
  for (const char* group : {"", "'x'", "'y'"}) {
    parent.children.push_back(std::make_unique<Node>());
    Node& radio = *parent.children.back();
    radio.kind = NodeKind::RadioButton;
    radio.group_name = group;
    radio.is_checked = true;
    // The call below gets just the button, so its siblings can be reached only through this
    // pointer, which adding a child does not set.
    radio.parent = &parent;
  }
  activate_radio_button(*parent.children[0]);
  EXPECT_TRUE(parent.children[0]->is_checked);
  EXPECT_FALSE(parent.children[1]->is_checked);
  EXPECT_FALSE(parent.children[2]->is_checked);
}

TEST(ControlGeometry, NonFiniteGeometryStaysDefined) {
  Node grid;
  MakeGrid(grid, 5, true, 0);
  grid.rect = {0, 0, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  const StringGridGeometry g = string_grid_geometry(grid);
  EXPECT_GE(g.visible_rows, 0);
  EXPECT_EQ(string_grid_row_at_point(grid, 1, 1), -1);
  // Converting NaN or an out-of-range floating value to int is undefined in C++, so the helper
  // must settle these cases before it casts.
  EXPECT_EQ(saturating_int(std::nan("")), 0);
  EXPECT_EQ(saturating_int(1e300), INT32_MAX);
  EXPECT_EQ(saturating_int(-1e300), INT32_MIN);
}

}  // namespace
