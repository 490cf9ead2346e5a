/*
 * Turns design geometry into pixel rectangles by walking the node tree from the root. layout_node
 * scales and places a node inside the rectangle it is given, then places its children in what
 * docking leaves of its own, or in the content area of a tab control. layout_scene sets the
 * runtime scale before that walk and places the slider thumb after it. Two further functions
 * measure texts in design units and move nodes directly, writing design fields and rectangles
 * together. These two and layout_scene hash the geometry before and after, and mark the scene only
 * when the prints differ.
 */
#include "form/layout.h"

#include <algorithm>
#include <cmath>

#include "form/fingerprint.h"
#include "form/form_names.h"
#include "form/node_lookup.h"
#include "form/services.h"

namespace ui::fmx {

namespace detail {

namespace {

void assign_runtime_scale(Node* node, float scale) {
  node->runtime_scale = scale;
  for (auto& child : node->children) assign_runtime_scale(child.get(), scale);
}

// Rounds edges, not position and size, so that rectangles sharing an edge still share it
// afterwards. The width may change: 10.4 to 20.6 becomes 10 to 21, which is 11 wide instead of
// 10.2.
RectF rounded(const RectF& r) {
  return {round_edge(r.left), round_edge(r.top), round_edge(r.right), round_edge(r.bottom)};
}

RectF place_aligned(const Node& node, const RectF& parent, float s) {
  const float w = node.width * s;
  const float h = node.height * s;
  const float ml = node.margin_left * s;
  const float mt = node.margin_top * s;
  const float mr = node.margin_right * s;
  const float mb = node.margin_bottom * s;
  const float px = node.position_x * s;
  const float py = node.position_y * s;
  RectF r;
  switch (node.align) {
    case AlignKind::Top:
      r = {parent.left + ml, parent.top + mt, parent.right - mr, 0};
      r.bottom = r.top + h;
      break;
    case AlignKind::Bottom:
      r = {parent.left + ml, 0, parent.right - mr, parent.bottom - mb};
      r.top = r.bottom - h;
      break;
    case AlignKind::Left:
      r = {parent.left + ml, parent.top + mt, 0, parent.bottom - mb};
      r.right = r.left + w;
      break;
    case AlignKind::Right:
      r = {0, parent.top + mt, parent.right - mr, parent.bottom - mb};
      r.left = r.right - w;
      break;
    case AlignKind::Client:
      r = {parent.left + ml, parent.top + mt, parent.right - mr, parent.bottom - mb};
      break;
    // Keeps the design offset from the centre. With a design parent width of 400, width 100 and x
    // 160, the centred x is 150 and the offset 10; in a parent 600 wide at scale 1 the left edge
    // is 250 + 10 = 260. A top margin other than 0 replaces the design y.
    case AlignKind::HorzCenter: {
      const float design_width = node.design_parent_width * s;
      r.left = parent.left + (parent.right - parent.left - w) / 2 + (px - (design_width - w) / 2);
      r.top = node.margin_top != 0 ? parent.top + mt : parent.top + py;
      r.right = r.left + w;
      r.bottom = r.top + h;
      break;
    }
    // Fits the design parent into the real one with one factor for both axes, centred where there
    // is room to spare. A 100 x 50 design in 300 x 100 gives ratios 3 and 2, so q is 2 and the 200
    // wide box starts at x 50; a node at x 10, width 20, spans 70 to 110. A design size of 0 or
    // less counts as ratio 1, which also holds q to at most 1.
    case AlignKind::Scale: {
      const float available_w = parent.right - parent.left;
      const float available_h = parent.bottom - parent.top;
      const float design_w = node.design_parent_width * s;
      const float design_h = node.design_parent_height * s;
      const float box_w = design_w > 0 ? design_w : available_w;
      const float box_h = design_h > 0 ? design_h : available_h;
      const float rx = design_w > 0 ? available_w / design_w : 1;
      const float ry = design_h > 0 ? available_h / design_h : 1;
      const float q = std::min(rx, ry);
      const float origin_x = parent.left + (available_w - box_w * q) / 2;
      const float origin_y = parent.top + (available_h - box_h * q) / 2;
      r.left = origin_x + px * q;
      r.top = origin_y + py * q;
      r.right = r.left + w * q;
      r.bottom = r.top + h * q;
      break;
    }
    case AlignKind::None:
      break;
  }
  return r;
}

// On each axis, the far anchor alone keeps the size and the far distance, both anchors stretch the
// node, and all else keeps the near distance and the size. With distances 10 and 20 in a parent
// 300 wide, both anchors give 10 to 280.
RectF place_anchored(const Node& node, const RectF& parent, float s) {
  const float w = node.width * s;
  const float h = node.height * s;
  const float dl = node.design_left * s;
  const float dt = node.design_top * s;
  const float dr = node.design_right * s;
  const float db = node.design_bottom * s;
  const bool left = node.anchors & kAnchorLeft;
  const bool top = node.anchors & kAnchorTop;
  const bool right = node.anchors & kAnchorRight;
  const bool bottom = node.anchors & kAnchorBottom;
  RectF r;
  if (right && !left) {
    r.right = parent.right - dr;
    r.left = r.right - w;
  } else if (left && right) {
    r.left = parent.left + dl;
    r.right = parent.right - dr;
  } else {
    r.left = parent.left + dl;
    r.right = r.left + w;
  }
  if (bottom && !top) {
    r.bottom = parent.bottom - db;
    r.top = r.bottom - h;
  } else if (top && bottom) {
    r.top = parent.top + dt;
    r.bottom = parent.bottom - db;
  } else {
    r.top = parent.top + dt;
    r.bottom = r.top + h;
  }
  return r;
}

// The docking order of one node's children: Top by y, Bottom by y descending, Left by x,
// Right by x descending, Client, HorzCenter and Scale each by x, then None in child order.
std::vector<Node*> docking_order(Node& node) {
  std::vector<Node*> order;
  order.reserve(node.children.size());
  // Sorts only the part just appended, so the groups stay in the order of the calls below. The
  // sort is stable, so children with equal positions keep their child order.
  const auto collect = [&](AlignKind align, auto less) {
    const size_t start = order.size();
    for (auto& child : node.children) {
      if (child->align == align) order.push_back(child.get());
    }
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start), order.end(), less);
  };
  const auto by_y = [](const Node* a, const Node* b) { return a->position_y < b->position_y; };
  const auto by_y_desc = [](const Node* a, const Node* b) { return a->position_y > b->position_y; };
  const auto by_x = [](const Node* a, const Node* b) { return a->position_x < b->position_x; };
  const auto by_x_desc = [](const Node* a, const Node* b) { return a->position_x > b->position_x; };
  const auto keep = [](const Node*, const Node*) { return false; };
  collect(AlignKind::Top, by_y);
  collect(AlignKind::Bottom, by_y_desc);
  collect(AlignKind::Left, by_x);
  collect(AlignKind::Right, by_x_desc);
  collect(AlignKind::Client, by_x);
  collect(AlignKind::HorzCenter, by_x);
  collect(AlignKind::Scale, by_x);
  collect(AlignKind::None, keep);
  // Align values outside the table (hand-built nodes) lay out like None, last.
  for (auto& child : node.children) {
    if (child->align < AlignKind::None || child->align > AlignKind::Scale) {
      order.push_back(child.get());
    }
  }
  return order;
}

// Docked children cut their strip and outer margin off `remaining`, and the next child sees only
// the rest. In a 300 x 200 node at 0,0, a Top child of height 30 with a bottom margin of 5 leaves
// y from 35. The cut starts from the child's rounded rectangle, so strips without margins meet
// exactly. Visibility is not checked: a hidden child still takes its strip.
void layout_docked_children(Node& node) {
  RectF remaining = node.rect;
  for (Node* child : docking_order(node)) {
    layout_node(child, remaining);
    const float s = node_scale(*child);
    switch (child->align) {
      case AlignKind::Top:
        remaining.top = child->rect.bottom + child->margin_bottom * s;
        break;
      case AlignKind::Bottom:
        remaining.bottom = child->rect.top - child->margin_top * s;
        break;
      case AlignKind::Left:
        remaining.left = child->rect.right + child->margin_right * s;
        break;
      case AlignKind::Right:
        remaining.right = child->rect.left - child->margin_left * s;
        break;
      // Later children, a second Client included, go inside this rectangle rather than beside it;
      // None children thus anchor to the client area, not to the whole node.
      case AlignKind::Client:
        remaining = child->rect;
        break;
      default:
        break;
    }
  }
}

// Tab headers form one row, as tall as the tallest tab and at least 24 scaled pixels. Only the
// children of selected tabs are laid out, each in the whole content area without docking against
// one another. Children of other tabs keep their earlier rectangles, so selecting another tab
// needs a new layout.
void layout_tab_control(Node& tabs) {
  float header_height = tabs.runtime_scale > 0 ? 24 * tabs.runtime_scale : 24;
  for (auto& child : tabs.children) {
    if (child->kind == NodeKind::TabItem) {
      header_height = std::max(header_height, child->height * node_scale(*child));
    }
  }
  float x = tabs.rect.left;
  for (auto& child : tabs.children) {
    if (child->kind != NodeKind::TabItem) continue;
    const float w = std::max(child->width * node_scale(*child), 1.0f);
    child->rect = rounded({x, tabs.rect.top, x + w, tabs.rect.top + header_height});
    x = child->rect.right;
  }
  const RectF content =
      rounded({tabs.rect.left, tabs.rect.top + header_height, tabs.rect.right, tabs.rect.bottom});
  for (auto& item : tabs.children) {
    if (item->kind != NodeKind::TabItem || !item->is_selected) continue;
    for (auto& page_child : item->children) layout_node(page_child.get(), content);
  }
}

Node* find_first(Node* root, const char* name) { return find_node_recursive(root, name); }

}  // namespace

float round_edge(float value) { return std::round(value); }

AlignKind parse_align(std::string_view text) {
  if (text == "Top") return AlignKind::Top;
  if (text == "Bottom") return AlignKind::Bottom;
  if (text == "Left" || text == "FitLeft") return AlignKind::Left;
  if (text == "Right" || text == "FitRight") return AlignKind::Right;
  if (text == "Client") return AlignKind::Client;
  if (text == "HorzCenter") return AlignKind::HorzCenter;
  if (text == "Scale") return AlignKind::Scale;
  return AlignKind::None;
}

// The rectangle must be set before the children are placed, since they are placed within it. An
// align value outside Top to Scale goes by the anchors, like None.
void layout_node(Node* node, const RectF& parent) {
  const float s = node_scale(*node);
  const bool aligned = node->align >= AlignKind::Top && node->align <= AlignKind::Scale;
  node->rect = rounded(aligned ? place_aligned(*node, parent, s) : place_anchored(*node, parent, s));
  if (node->kind == NodeKind::TabControl) {
    layout_tab_control(*node);
  } else {
    layout_docked_children(*node);
  }
}

void place_slider_thumb(Scene* scene) {
  if (scene == nullptr || !scene->root) return;
  place_slider_thumb(*scene, find_first(scene->root.get(), form_names::kPositionSlider),
                     find_first(scene->root.get(), form_names::kPositionSliderThumb));
}

// The thumb keeps its width and its middle goes to the ratio: on a slider from 100 to 500 with
// ratio 0.25, a thumb 20 wide spans 190 to 210. The result is not rounded and the ratio is not
// clamped.
void place_slider_thumb(const Scene& scene, const Node* slider, Node* thumb) {
  if (slider == nullptr || thumb == nullptr) return;
  const float t = thumb->rect.right - thumb->rect.left;
  const double along = static_cast<double>(slider->rect.right - slider->rect.left) * scene.slider_ratio;
  thumb->rect.left = slider->rect.left + static_cast<float>(along) - t / 2;
  thumb->rect.right = thumb->rect.left + t;
}

}  // namespace detail

namespace {

void add_geometry(Fingerprint& f, const detail::Node& node) {
  f.add(node.rect.left);
  f.add(node.rect.top);
  f.add(node.rect.right);
  f.add(node.rect.bottom);
  f.add(node.runtime_scale);
  f.add(node.position_x);
  f.add(node.position_y);
  f.add(node.width);
  f.add(node.height);
  for (const auto& child : node.children) add_geometry(f, *child);
}

// Every node's laid-out rectangle, scale and design place, with the scene's viewport.
uint64_t geometry_print(const Scene& scene) {
  Fingerprint f;
  f.add(scene.viewport_width);
  f.add(scene.viewport_height);
  f.add(scene.dpi_scale);
  if (scene.root) add_geometry(f, *scene.root);
  return f.value();
}

}  // namespace

void layout_scene(Scene* scene, float width, float height, float scale) {
  if (scene == nullptr || !scene->root) return;
  // A layout that moves nothing draws nothing new.
  const uint64_t before = geometry_print(*scene);
  const float k = scale > 0 ? scale : 1;
  scene->viewport_width = width;
  scene->viewport_height = height;
  scene->dpi_scale = k;
  detail::Node& root = *scene->root;
  detail::assign_runtime_scale(&root, k);
  const detail::RectF viewport{0, 0, width, height};
  // Without a design size, the root's children each get the full viewport and do not dock against
  // one another. The negated test also sends NaN this way.
  if (!(root.width > 0) || !(root.height > 0)) {
    root.rect = viewport;
    for (auto& child : root.children) detail::layout_node(child.get(), viewport);
  } else {
    detail::layout_node(&root, viewport);
  }
  // Comes after the tree layout, which would otherwise overwrite the thumb's place, and before the
  // second print, so that a moved thumb counts as a change.
  detail::place_slider_thumb(scene);
  if (geometry_print(*scene) != before) mark_paint_changed(*scene);
}

float get_scene_dpi_scale(const Scene* scene) {
  if (scene == nullptr || !(scene->dpi_scale > 0)) return 1;
  return scene->dpi_scale;
}

namespace {

// An invisible node hides its whole subtree. Children are visited as well as their parent because
// they may reach beyond it. The first visible node sets the bounds, so that the starting rectangle
// takes no part in the union.
void widen_bounds(const detail::Node& node, bool& any, detail::RectF& bounds) {
  if (!node.visible) return;
  if (!any) {
    bounds = node.rect;
    any = true;
  } else {
    bounds.left = std::min(bounds.left, node.rect.left);
    bounds.top = std::min(bounds.top, node.rect.top);
    bounds.right = std::max(bounds.right, node.rect.right);
    bounds.bottom = std::max(bounds.bottom, node.rect.bottom);
  }
  for (const auto& child : node.children) widen_bounds(*child, any, bounds);
}

// Leaves the scale out, so that measured widths are in design units like the node widths they are
// compared with or stored in.
TextStyle unscaled_style(const detail::Node& node) {
  TextStyle style;
  style.family = node.font_family;
  style.size = node.font_size;
  style.bold = node.bold;
  return style;
}

float ceil_width(Services& services, const TextStyle& style, const std::wstring& text) {
  return std::ceil(services.measure_text(style, text).width);
}

}  // namespace

bool get_scene_bounds(const Scene* scene, float* left, float* top, float* right, float* bottom) {
  if (scene == nullptr || !scene->root || !scene->root->visible) return false;
  bool any = false;
  detail::RectF bounds;
  widen_bounds(*scene->root, any, bounds);
  if (left) *left = bounds.left;
  if (top) *top = bounds.top;
  if (right) *right = bounds.right;
  if (bottom) *bottom = bounds.bottom;
  return true;
}

// Finds the widest need of all the named nodes, then gives it to each of them. With min 80 and max
// 200, a text 100.3 wide plus 16 needs 117; a node at x 50, width 100, moves to x 33 and still
// ends at 150. The maximum is applied last, so it wins over the minimum. Missing names are
// skipped.
void fit_text_column(Scene* scene, const std::vector<std::string>& names, float min_width,
                     float max_width) {
  if (scene == nullptr || !scene->root || scene->services == nullptr || names.empty()) return;
  const uint64_t before = geometry_print(*scene);
  float running = min_width;
  for (const std::string& name : names) {
    detail::Node* node = detail::find_scene_node(scene, name.c_str());
    if (node == nullptr) continue;
    const TextStyle style = unscaled_style(*node);
    float extra = 16;
    if (node->kind == detail::NodeKind::ComboBox) {
      extra = node->horz_align == detail::kTextAlignCenter ? 48 : 33;
    }
    running = std::max(running, std::ceil(scene->services->measure_text(style, node->text).width + extra));
    for (const std::wstring& item : node->items) {
      running = std::max(running, std::ceil(scene->services->measure_text(style, item).width + extra));
    }
  }
  const float final_width = std::min(max_width, running);
  for (const std::string& name : names) {
    detail::Node* node = detail::find_scene_node(scene, name.c_str());
    if (node == nullptr) continue;
    // Needs the old width, so it must come before the new one is stored. A name listed twice moves
    // once: the second time the difference is 0.
    node->position_x += node->width - final_width;
    node->design_left = node->position_x;
    node->width = final_width;
    node->rect.left = node->rect.right - detail::node_scale(*node) * final_width;
  }
  if (geometry_print(*scene) != before) mark_layout_changed(*scene);
}

// Here a and b are the widest label and value, and d and c the x of their columns. With the anchor
// at x 400, a 80, b 110 and gap 10, d is 100 and c 190; the values end at 300, leaving 100 on both
// sides. When the columns do not fit, d stays at 0.
void center_text_rows_before(Scene* scene, const char* anchor,
                             const std::vector<std::pair<std::string, std::string>>& pairs,
                             float gap) {
  if (scene == nullptr || !scene->root || scene->services == nullptr) return;
  detail::Node* anchor_node = detail::find_scene_node(scene, anchor);
  if (anchor_node == nullptr || anchor_node->parent == nullptr) return;
  std::vector<std::pair<detail::Node*, detail::Node*>> rows;
  for (const auto& [label_name, value_name] : pairs) {
    detail::Node* label = detail::find_scene_node(scene, label_name.c_str());
    detail::Node* value = detail::find_scene_node(scene, value_name.c_str());
    // Returning before the first write is what leaves all rows unchanged when one node is missing.
    if (label == nullptr || value == nullptr) return;
    rows.emplace_back(label, value);
  }
  Services& services = *scene->services;
  float a = 0;
  float b = 0;
  for (const auto& [label, value] : rows) {
    a = std::max(a, ceil_width(services, unscaled_style(*label), label->text));
    b = std::max(b, ceil_width(services, unscaled_style(*value), value->text));
  }
  const float d = std::max((anchor_node->position_x - a - gap - b) / 2, 0.0f);
  const float c = a + d + gap;
  const detail::Node* column_parent = anchor_node->parent;
  const detail::Node* root = scene->root.get();
  const auto place = [&](detail::Node& node, float column_x, float column_width) {
    float x = column_x;
    // Column x counts from the anchor's parent but a node's x from its own, so the x of the panels
    // between is taken off: 190 inside a panel at x 30 becomes 160.
    for (const detail::Node* p = node.parent; p != nullptr && p != column_parent && p != root;
         p = p->parent) {
      x -= p->position_x;
    }
    const float s = detail::node_scale(node);
    node.design_left = node.position_x = x;
    node.width = column_width;
    // Kept in step with the new x and width, so that a later layout by the right anchor finds the
    // same place.
    node.design_right = node.design_parent_width - x - column_width;
    const float parent_left = node.parent != nullptr ? node.parent->rect.left : 0;
    node.rect.left = x * s + parent_left;
    node.rect.right = node.rect.left + column_width * s;
  };
  const uint64_t before = geometry_print(*scene);
  for (const auto& [label, value] : rows) {
    place(*label, d, a);
    place(*value, c, b);
  }
  if (geometry_print(*scene) != before) mark_layout_changed(*scene);
}

}  // namespace ui::fmx
