/*
 * Tells whether a scene's input fields changed over a scope. Constructing an InputWatch hashes the
 * scene's own input fields and then its node tree, parent before children. Destroying it hashes
 * the same fields again and marks the paint as changed if the two prints differ, so the scene must
 * outlive the watch.
 */
#include "form/input_watch.h"

#include "form/fingerprint.h"

namespace ui::fmx::detail {

namespace {

void add_node(Fingerprint& f, const Node& node) {
  f.add(node.hovered);
  f.add(node.armed);
  f.add(node.is_pressed);
  f.add(node.is_pressed2);
  f.add(node.is_checked);
  f.add(node.is_selected);
  f.add(node.focused);
  f.add(node.caret_time);
  f.add(node.caret_index);
  f.add(node.caret_trailing);
  f.add(node.anchor_index);
  f.add(node.anchor_trailing);
  f.add(node.scroll_x);
  f.add(node.value);
  f.add(node.spin_direction);
  f.add(node.item_index);
  f.add(node.row);
  f.add(node.top_row);
  f.add(node.color);
  f.add(node.hue);
  f.add(node.saturation);
  f.add(node.lightness);
  f.add(node.alpha);
  f.add(node.rect.left);
  f.add(node.rect.top);
  f.add(node.rect.right);
  f.add(node.rect.bottom);
  // Only these three kinds have their text hashed, so a text change on another kind of node does
  // not show in the print.
  if (node.kind == NodeKind::Edit || node.kind == NodeKind::ComboBox || node.kind == NodeKind::SpinBox) {
    f.add(node.text);
  }
  for (const auto& child : node.children) add_node(f, *child);
}

}  // namespace

uint64_t input_state_print(const Scene& scene) {
  Fingerprint f;
  f.add(scene.hovered);
  f.add(scene.captured);
  f.add(scene.focused);
  f.add(scene.hue_drag);
  f.add(scene.grid_scroll_drag);
  f.add(scene.slider_ratio);
  if (scene.root) add_node(f, *scene.root);
  return f.value();
}

InputWatch::InputWatch(Scene* scene) : scene_(scene) {
  if (scene_ != nullptr) before_ = input_state_print(*scene_);
}

InputWatch::~InputWatch() {
  if (scene_ != nullptr && input_state_print(*scene_) != before_) mark_paint_changed(*scene_);
}

}  // namespace ui::fmx::detail
