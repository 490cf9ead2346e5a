// A loaded form: node tree, popup menus, image lists, header values, last layout and
// interaction state. Scenes belong to the thread that runs the form runtime.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "form/bitmap.h"
#include "form/node.h"

namespace ui::fmx {

class Services;

namespace detail {

struct ImageListItem {
  std::wstring name;
  Bitmap bitmap;
};

// One menu item as parsed from a form.
struct MenuItemDef {
  std::string name;
  std::wstring text;
  bool enabled = true;
  bool checked = false;
  bool separator = false;  // text is exactly "-"
  std::vector<MenuItemDef> children;
};

struct PopupMenuDef {
  std::string name;
  std::vector<MenuItemDef> items;
};

// A revision never handed out before in this process, so that a scene and a revision name
// one state even across scenes: a scene made anew where an old one was is no old state.
inline uint64_t next_revision() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace detail

struct Scene {
  float left = 0;  // form Left and Top, design units
  float top = 0;
  // 0 as designed, 1 centred on the screen, 2 centred on the owner form.
  int32_t position_mode = 0;
  float client_width = 0;  // design units; the load call's default unless the form says
  float client_height = 0;
  float viewport_width = 1280;  // size and scale of the last layout
  float viewport_height = 720;
  float dpi_scale = 1;
  bool is_form = false;  // the root is the form itself: the renderer paints its background
  std::unique_ptr<detail::Node> root;
  std::vector<detail::PopupMenuDef> menus;  // file order
  // By reduced name. Entries are never added or removed after loading: glyph, item and
  // grid image pointers of the nodes point into them.
  std::map<std::string, std::vector<detail::ImageListItem>> image_lists;
  std::string default_popup_menu;
  detail::Node* hovered = nullptr;  // not owned: nodes of `root`
  detail::Node* captured = nullptr;
  detail::Node* focused = nullptr;
  bool hue_drag = false;
  bool grid_scroll_drag = false;
  double slider_ratio = 0;  // 0..1, position of "SliderPos"
  // Not owned; must outlive the scene. Null for hand-built scenes that release nothing.
  Services* services = nullptr;
  // Counters of real changes, so that a caller asks one number instead of comparing the
  // nodes: the paint revision moves with anything drawn (every layout change included),
  // the layout revision with anything laying out reads. The node setters compare before
  // they write and move them only on a change; code that writes node fields directly
  // marks the change itself.
  uint64_t paint_revision = detail::next_revision();
  uint64_t layout_revision = detail::next_revision();
};

// Something drawn changed; nothing laying out reads.
inline void mark_paint_changed(Scene& scene) { scene.paint_revision = detail::next_revision(); }
// Something laying out reads changed (which is drawn too).
inline void mark_layout_changed(Scene& scene) {
  scene.layout_revision = detail::next_revision();
  scene.paint_revision = detail::next_revision();
}

// Releases every bitmap identity of the scene once through its services, then frees it.
// Null does nothing.
void destroy_scene(Scene* scene);

namespace detail {

// Finishing passes, run by the loader in this order after the root is parsed.
// Button glyphs from the image lists; nothing for a null scene or node.
void rebuild_control_images_recursive(Scene* scene, Node* node);
// String grid cell images from the image lists.
void rebuild_grid_images_recursive(Scene* scene, Node* node);
// Design size of the parent and design distances to its edges (design units).
void assign_design_parent(Node* node, float parent_width, float parent_height);

// Per-node step of destroy_scene: releases the eight node pictures not yet in `released`.
void release_node_bitmap_handles(Services* services, Node* node, std::set<uint64_t>& released);

}  // namespace detail
}  // namespace ui::fmx
