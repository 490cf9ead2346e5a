// Geometry by which controls read a point: track bar thumb zone, colour panel hue strip
// and saturation/lightness area, spin box buttons, string grid rows, columns and scroll
// bar; and the hit test that finds the node taking the pointer at a point. The renderer
// draws the same geometry, so both read it from here. Scene pixels;
// "inside" tests include the left and top edges and exclude the right and bottom ones.
#pragma once

#include "form/node.h"

namespace ui::fmx::detail {

bool rect_contains(const RectF& rect, float x, float y);

// Track bar: the rectangle enlarged by half a thumb (max(12 scaled, 12) / 2) along the
// track and at least that far around its centre line across it.
RectF node_hit_rect(const Node& track_bar);
// min + (max - min) x the point's place along the track, 0..1; vertical tracks grow upwards.
double trackbar_value_for_point(const Node& track_bar, float x, float y);

struct ColorPanelGeometry {
  RectF hue_strip;  // along the right edge, the node's height
  RectF hue_zone;   // the strip extended upwards and downwards by half a thumb
  RectF area;       // saturation (x) and lightness (y); read with a width and height of at least 1
};
ColorPanelGeometry color_panel_geometry(const Node& panel);
bool color_panel_point_on_hue(const Node& panel, float x, float y);

// min(0.35 x width, 20 scaled) + 2 scaled.
float spin_box_button_width(const Node& spin_box);
// -1 over the left button, +1 over the right one, else 0 (0 outside the rectangle).
int spin_box_direction_for_point(const Node& spin_box, float x, float y);

struct StringGridGeometry {
  RectF inner;            // rect inset by 2 scaled
  float body_top = 0;     // below the 21-scaled header when it is shown
  float body_height = 0;  // inner bottom - body top
  float row_height = 1;   // max(24 scaled, 1)
  int visible_rows = 0;
  int total_rows = 0;     // max(row_count, grid_rows)
  int max_top_row = 0;    // max(total - visible, 0)
  bool has_scroll_bar = false;
  RectF scroll_bar;       // along the inner right edge, body top to inner bottom
  float data_right = 0;   // inner right, less the scroll bar
};
StringGridGeometry string_grid_geometry(const Node& grid);
// top_row clamped to 0..max_top_row.
int string_grid_first_row(const Node& grid);
// -1 outside the rectangle or the body, on the scroll bar, or past the last row.
int string_grid_row_at_point(const Node& grid, float x, float y);
// Index among the visible columns; the last when right of all; -1 outside the body or
// without columns.
int string_grid_column_at_point(const Node& grid, float x, float y);
bool string_grid_point_on_scrollbar(const Node& grid, float x, float y);
// The top row that a press or drag at y on the scroll bar asks for.
int string_grid_scroll_for_point(const Node& grid, float y);

// The topmost enabled node with HitTest under the point; children last to first, a
// child even outside its parent. Null when none.
Node* hit_test_recursive(Node* node, float x, float y);
// The node's own hit area: its rectangle, a track bar's enlarged one, a colour panel's
// hue zone too, or "SliderPos"'s visible "Thumb" child.
bool node_hit_test_contains(const Node& node, float x, float y);

// A whole number from a float of outside origin: NaN gives 0, the rest saturates.
int saturating_int(double value);

}  // namespace ui::fmx::detail
