/*
 * Hashes what a layout depends on, and records what a layout changed so that it can be repeated
 * without computing it. add_layout_state feeds a scene and its tree into a fingerprint. A
 * LayoutRecord is used in the order before, the layout itself, after, and then replay as often as
 * needed. It holds plain pointers, so the nodes and scenes must still exist at replay.
 */
#include "form/layout_state.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace ui::fmx {
namespace {

// Two floats as one value: half the steps of hashing them one by one.
uint64_t pair(float a, float b) {
  uint32_t x = 0, y = 0;
  // Copies the bits rather than converting the value, so fractions survive and even 0.0 and -0.0
  // give different prints.
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return static_cast<uint64_t>(x) << 32 | y;
}

void add_node(Fingerprint& print, const detail::Node& node) {
  // The address ties the print to this very tree: an equal tree built elsewhere hashes
  // differently, as a record's pointers would not fit it.
  print.add(&node);
  print.add(static_cast<uint64_t>(static_cast<uint32_t>(node.kind)) << 32 | static_cast<uint32_t>(node.align));
  // Anchors take the upper 32 bits and each flag one bit below, so no two overlap: a node that is
  // only visible and bold gives 1 + 8 = 9 in the lower half.
  print.add(static_cast<uint64_t>(node.anchors) << 32 | static_cast<uint64_t>(node.visible) |
            static_cast<uint64_t>(node.is_selected) << 1 |  // the tab page laid out
            static_cast<uint64_t>(node.auto_size) << 2 | static_cast<uint64_t>(node.bold) << 3 |
            static_cast<uint64_t>(node.word_wrap) << 4);
  print.add(pair(node.position_x, node.position_y));
  print.add(pair(node.width, node.height));
  print.add(pair(node.design_parent_width, node.design_parent_height));
  print.add(pair(node.design_left, node.design_top));
  print.add(pair(node.design_right, node.design_bottom));
  print.add(pair(node.margin_left, node.margin_top));
  print.add(pair(node.margin_right, node.margin_bottom));
  print.add(pair(node.runtime_scale, node.font_size));
  print.add(pair(node.rect.left, node.rect.top));
  print.add(pair(node.rect.right, node.rect.bottom));
  // Texts are measured for the sizes of the panels around them.
  print.add(node.font_family);
  print.add(node.text);
  print.add(node.children.size());
  for (const auto& child : node.children) add_node(print, *child);
}

// A field added to Place must also be added here, in same_place and in replay, or its changes are
// lost.
LayoutRecord::Place place_of(detail::Node& node) {
  LayoutRecord::Place p;
  p.node = &node;
  p.position_x = node.position_x;
  p.position_y = node.position_y;
  p.width = node.width;
  p.height = node.height;
  p.design_left = node.design_left;
  p.design_top = node.design_top;
  p.design_right = node.design_right;
  p.design_bottom = node.design_bottom;
  p.runtime_scale = node.runtime_scale;
  p.visible = node.visible;
  p.rect = node.rect;
  return p;
}

bool same_place(const LayoutRecord::Place& a, const LayoutRecord::Place& b) {
  return a.position_x == b.position_x && a.position_y == b.position_y && a.width == b.width &&
         a.height == b.height && a.design_left == b.design_left && a.design_top == b.design_top &&
         a.design_right == b.design_right && a.design_bottom == b.design_bottom &&
         a.runtime_scale == b.runtime_scale && a.visible == b.visible && a.rect.left == b.rect.left &&
         a.rect.top == b.rect.top && a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom;
}

// Visits a parent before its children, in child order. LayoutRecord pairs the places of before and
// after by their index in this order.
template <typename Visit>
void each_node(detail::Node& node, Visit& visit) {
  visit(node);
  for (auto& child : node.children) each_node(*child, visit);
}

template <typename Visit>
void each_node(const std::vector<Scene*>& scenes, Visit visit) {
  for (Scene* scene : scenes) {
    if (scene != nullptr && scene->root) each_node(*scene->root, visit);
  }
}

}  // namespace

void add_layout_state(Fingerprint& print, const Scene* scene) {
  print.add(scene);
  if (scene == nullptr) return;
  print.add(scene->client_width);
  print.add(scene->client_height);
  print.add(scene->viewport_width);
  print.add(scene->viewport_height);
  print.add(scene->dpi_scale);
  print.add(scene->slider_ratio);
  print.add(scene->root.get());
  if (scene->root) add_node(print, *scene->root);
}

void LayoutRecord::before(const std::vector<Scene*>& scenes) {
  places_.clear();
  // Must be emptied here, since after only appends to it.
  viewports_.clear();
  each_node(scenes, [this](detail::Node& node) { places_.push_back(place_of(node)); });
}

void LayoutRecord::after(const std::vector<Scene*>& scenes) {
  std::vector<Place> changed;
  size_t at = 0;
  each_node(scenes, [&](detail::Node& node) {
    const Place now = place_of(node);
    // A node out of step (should a layout ever add or drop nodes) counts as changed.
    const bool same = at < places_.size() && places_[at].node == &node && same_place(places_[at], now);
    ++at;
    if (!same) changed.push_back(now);
  });
  // Replaces the full list with the changed places, so another call to after needs a new call to
  // before. Viewports are kept for each scene that is not null, changed or not.
  places_ = std::move(changed);
  for (Scene* scene : scenes) {
    if (scene != nullptr) viewports_.push_back({scene, scene->viewport_width, scene->viewport_height, scene->dpi_scale});
  }
}

// Writes the fields only and makes none of the paint or layout marks that the layout functions
// make. Nodes the layout left alone are not touched, so the result is right only from the state
// that before saw.
void LayoutRecord::replay() const {
  for (const Place& p : places_) {
    detail::Node& node = *p.node;
    node.position_x = p.position_x;
    node.position_y = p.position_y;
    node.width = p.width;
    node.height = p.height;
    node.design_left = p.design_left;
    node.design_top = p.design_top;
    node.design_right = p.design_right;
    node.design_bottom = p.design_bottom;
    node.runtime_scale = p.runtime_scale;
    node.visible = p.visible;
    node.rect = p.rect;
  }
  for (const Viewport& v : viewports_) {
    v.scene->viewport_width = v.width;
    v.scene->viewport_height = v.height;
    v.scene->dpi_scale = v.dpi_scale;
  }
}

}  // namespace ui::fmx
