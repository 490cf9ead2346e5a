/*
 * Derives the zones of each control from its rectangle and scale, and maps points to values, rows,
 * columns or nodes. Zones are recomputed on every call and the nodes are not changed, so a result
 * is good only until the next layout or scroll. Grid queries build on string_grid_geometry and
 * colour panel queries on color_panel_geometry. Hit testing goes depth first from the last child
 * to the first, with tab controls taking a path of their own.
 */
#include "form/control_geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "form/form_names.h"
#include "form/node_lookup.h"

namespace ui::fmx::detail {

namespace {

double clamp01(double value) {
  // NaN fails the comparison and so becomes 0.
  if (!(value > 0)) return 0;
  return value < 1 ? value : 1;
}

bool takes_pointer(const Node& node) { return node.hit_test && node.enabled; }

Node* hit_tab_control(Node& tabs, float x, float y) {
  // Unlike other containers, a tab control hides everything outside its own rectangle from the
  // pointer.
  if (!rect_contains(tabs.rect, x, y)) return nullptr;
  // Tab headers are tried before the page content, so they win where both overlap.
  for (auto it = tabs.children.rbegin(); it != tabs.children.rend(); ++it) {
    Node& item = **it;
    if (item.kind == NodeKind::TabItem && item.visible && takes_pointer(item) &&
        rect_contains(item.rect, x, y)) {
      return &item;
    }
  }
  Node* page = nullptr;
  for (auto& child : tabs.children) {
    if (child->kind != NodeKind::TabItem) continue;
    // The first tab serves as the page until a selected one is found, so a control with no
    // selection still has working content.
    if (page == nullptr) page = child.get();
    if (child->is_selected) {
      page = child.get();
      break;
    }
  }
  if (page != nullptr) {
    for (auto it = page->children.rbegin(); it != page->children.rend(); ++it) {
      // Only the page's children are tried, since the page node's own rectangle is its header,
      // tested above.
      if (Node* found = hit_test_recursive(it->get(), x, y)) return found;
    }
  }
  return takes_pointer(tabs) ? &tabs : nullptr;
}

}  // namespace

int saturating_int(double value) {
  // Converting NaN or an out-of-range double to int is undefined, so these cases are settled
  // before the cast.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

bool rect_contains(const RectF& rect, float x, float y) {
  // Right and bottom are exclusive, so a point on the edge shared by two neighbours belongs to
  // just one of them.
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

RectF node_hit_rect(const Node& track_bar) {
  const float s = node_scale(track_bar);
  // Half a thumb is added at both ends, so a thumb standing at the minimum or maximum can be
  // grabbed whole. At scale 1 a bar at 100..300 by 50..54 is hit in 94..306 by 46..58.
  const float half = std::max(12 * s, 12.0f) / 2;
  const RectF& r = track_bar.rect;
  if (track_bar.vertical) {
    const float centre_x = (r.left + r.right) / 2;
    return {std::min(centre_x - half, r.left), r.top - half, std::max(centre_x + half, r.right),
            r.bottom + half};
  }
  const float centre_y = (r.top + r.bottom) / 2;
  return {r.left - half, std::min(centre_y - half, r.top), r.right + half,
          std::max(centre_y + half, r.bottom)};
}

double trackbar_value_for_point(const Node& track_bar, float x, float y) {
  const RectF& r = track_bar.rect;
  double t = 0;
  if (track_bar.vertical) {
    // A vertical bar has its minimum at the bottom.
    t = (r.bottom - y) / std::max(r.bottom - r.top, 1.0f);
  } else {
    t = (x - r.left) / std::max(r.right - r.left, 1.0f);
  }
  // For a range of 0..10 over x 100..300, x = 250 gives 7.5. Points in the widened ends are
  // clamped to min or max.
  return track_bar.min + (track_bar.max - track_bar.min) * clamp01(t);
}

ColorPanelGeometry color_panel_geometry(const Node& panel) {
  const float s = node_scale(panel);
  const RectF& r = panel.rect;
  // At scale 1 a 200x100 panel at the origin gets a strip at 185..200, a hue zone from -6 to 106
  // in height, and an area of 5..182 by 5..97. A panel narrower than the strip becomes all strip.
  const float strip_width = std::min(std::max(15 * s, 12.0f), r.right - r.left);
  const float half_thumb = std::max(12 * s, 12.0f) / 2;
  ColorPanelGeometry g;
  g.hue_strip = {std::max(r.right - strip_width, r.left), r.top, r.right, r.bottom};
  g.hue_zone = {g.hue_strip.left, r.top - half_thumb, r.right, r.bottom + half_thumb};
  g.area.left = r.left + 5 * s;
  g.area.top = r.top + 5 * s;
  g.area.right = std::max(g.hue_strip.left - 3 * s, r.left);
  g.area.bottom = r.bottom - 3 * s;
  return g;
}

bool color_panel_point_on_hue(const Node& panel, float x, float y) {
  return rect_contains(color_panel_geometry(panel).hue_zone, x, y);
}

float spin_box_button_width(const Node& spin_box) {
  const float s = node_scale(spin_box);
  const float width = spin_box.rect.right - spin_box.rect.left;
  // At scale 1 a width of 100 gives 20 + 2 = 22, and a width of 40 gives 14 + 2 = 16.
  return std::min(width > 0 ? 0.35f * width : 0.0f, 20 * s) + 2 * s;
}

int spin_box_direction_for_point(const Node& spin_box, float x, float y) {
  if (!rect_contains(spin_box.rect, x, y)) return 0;
  const float button = spin_box_button_width(spin_box);
  // The left button is tested first and so wins on a box too narrow to keep the two apart.
  if (x <= spin_box.rect.left + button) return -1;
  if (x >= spin_box.rect.right - button) return 1;
  return 0;
}

StringGridGeometry string_grid_geometry(const Node& grid) {
  const float s = node_scale(grid);
  StringGridGeometry g;
  g.inner = {grid.rect.left + 2 * s, grid.rect.top + 2 * s, grid.rect.right - 2 * s,
             grid.rect.bottom - 2 * s};
  g.body_top = g.inner.top;
  // The header never takes more than the inner height, so the body height does not go negative
  // because of it.
  if (grid.show_header) g.body_top += std::min(21 * s, g.inner.bottom - g.inner.top);
  g.body_height = g.inner.bottom - g.body_top;
  g.row_height = std::max(24 * s, 1.0f);
  // Only whole rows count, but any body at all shows at least one. A grid 200 high at scale 1 with
  // a header has a body of 175, which holds 7 rows of 24; with 20 rows in total, max_top_row is
  // 13.
  g.visible_rows =
      g.body_height > 0 ? std::max(1, saturating_int(std::floor(g.body_height / g.row_height))) : 0;
  g.total_rows = std::max(grid.row_count, saturating_int(static_cast<double>(grid.grid_rows.size())));
  g.max_top_row = std::max(g.total_rows - g.visible_rows, 0);
  g.has_scroll_bar = g.total_rows > g.visible_rows;
  g.data_right = g.inner.right;
  if (g.has_scroll_bar) {
    const float width = std::max(16 * s, 8.0f);
    g.scroll_bar = {g.inner.right - width, g.body_top, g.inner.right, g.inner.bottom};
    g.data_right -= width;
  }
  return g;
}

int string_grid_first_row(const Node& grid) {
  // The stored top_row may be past the end, for instance after rows were removed, so it is limited
  // on reading.
  return std::clamp(grid.top_row, 0, string_grid_geometry(grid).max_top_row);
}

bool string_grid_point_on_scrollbar(const Node& grid, float x, float y) {
  const StringGridGeometry g = string_grid_geometry(grid);
  return g.has_scroll_bar && rect_contains(g.scroll_bar, x, y);
}

int string_grid_row_at_point(const Node& grid, float x, float y) {
  if (!rect_contains(grid.rect, x, y)) return -1;
  const StringGridGeometry g = string_grid_geometry(grid);
  if (y < g.body_top || y >= g.inner.bottom) return -1;
  if (g.has_scroll_bar && rect_contains(g.scroll_bar, x, y)) return -1;
  const int first = std::clamp(grid.top_row, 0, g.max_top_row);
  const int offset = saturating_int(std::floor((y - g.body_top) / g.row_height));
  // Added in 64 bits because the offset may be saturated. With first row 5, a point 60 below
  // body_top at row height 24 gives 5 + 2 = 7. A partly visible bottom row can be hit too.
  const int64_t row = static_cast<int64_t>(first) + offset;
  return row >= 0 && row < g.total_rows ? static_cast<int>(row) : -1;
}

int string_grid_column_at_point(const Node& grid, float x, float y) {
  const StringGridGeometry g = string_grid_geometry(grid);
  if (x < g.inner.left || x > g.data_right || y < g.body_top || y >= g.inner.bottom) return -1;
  int index = -1;
  float start = g.inner.left;
  for (const auto& child : grid.children) {
    // Hidden columns take neither space nor a number, so the result counts visible columns and is
    // not an index into `children`.
    if (child->kind != NodeKind::GridColumn || !child->visible) continue;
    ++index;
    const float width = std::max(child->width * node_scale(*child), 1.0f);
    if (x >= start && x < start + width) return index;
    start += width;
  }
  return index;  // right of every column: the last one; -1 without columns
}

int string_grid_scroll_for_point(const Node& grid, float y) {
  const StringGridGeometry g = string_grid_geometry(grid);
  const float s = node_scale(grid);
  if (!g.has_scroll_bar) return 0;
  // Held to half the body, so the two end zones cannot overlap on a low grid.
  const float end_zone = std::min(std::max(16 * s, 8.0f), g.body_height / 2);
  const float track_top = g.body_top + end_zone;
  const float track_bottom = g.inner.bottom - end_zone;
  const float track = track_bottom - track_top;
  if (!(track > 1)) return 0;
  // Above or below the track the grid moves by a single row, as with arrow buttons.
  if (y < track_top) return std::max(grid.top_row - 1, 0);
  if (y > track_bottom) {
    // The INT_MAX test prevents signed overflow in the addition.
    return std::min(grid.top_row >= INT_MAX ? INT_MAX : grid.top_row + 1, g.max_top_row);
  }
  const double fraction = (y - track_top) / track;
  // For a track of 39..182 and max_top_row 13, y = 110.5 is halfway, and 6.5 rounds to row 7.
  return std::clamp(saturating_int(std::round(g.max_top_row * fraction)), 0, g.max_top_row);
}

bool node_hit_test_contains(const Node& node, float x, float y) {
  if (node.name == form_names::kPositionSlider) {
    for (const auto& child : node.children) {
      // The thumb may stick out of the slider's rectangle and must still catch the pointer there.
      if (child->name == form_names::kPositionSliderThumb && child->visible && rect_contains(child->rect, x, y)) return true;
    }
    return rect_contains(node.rect, x, y);
  }
  switch (node.kind) {
    case NodeKind::ColorPanel:
      return rect_contains(node.rect, x, y) || color_panel_point_on_hue(node, x, y);
    case NodeKind::TrackBar:
      return rect_contains(node_hit_rect(node), x, y);
    default:
      return rect_contains(node.rect, x, y);
  }
}

Node* hit_test_recursive(Node* node, float x, float y) {
  // An invisible node hides its whole subtree, whereas a disabled one is only passed over itself
  // and its children can still be hit.
  if (node == nullptr || !node->visible) return nullptr;
  if (node->kind == NodeKind::TabControl) return hit_tab_control(*node, x, y);
  for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
    // Children are tried without checking this node's rectangle, so a child placed outside its
    // parent is still found.
    if (Node* found = hit_test_recursive(it->get(), x, y)) return found;
  }
  if (takes_pointer(*node) && node_hit_test_contains(*node, x, y)) return node;
  return nullptr;
}

}  // namespace ui::fmx::detail
