/*
 * Flattens the scene's node tree into a list of the fields that can take the focus, in child
 * order, then steps from the focused one to its neighbour. The list is built afresh on each call,
 * so hiding, disabling or switching pages needs no bookkeeping here. The focus is held twice, as
 * the scene's pointer and as a flag on the node, and give_focus changes both together.
 */
#include "form/focus_order.h"

#include <algorithm>
#include <vector>

#include "form/input_watch.h"
#include "form/services.h"

namespace ui::fmx {
namespace {

using detail::Node;
using detail::NodeKind;

bool is_field(const Node& node) {
  return node.kind == NodeKind::Edit || node.kind == NodeKind::ComboBox || node.kind == NodeKind::SpinBox;
}

// The page a tab control shows: the selected one, else its first.
Node* shown_page(Node& tabs) {
  Node* page = nullptr;
  for (auto& child : tabs.children) {
    if (child->kind != NodeKind::TabItem) continue;
    if (page == nullptr) page = child.get();
    if (child->is_selected) return child.get();
  }
  return page;
}

void collect_fields(Node* node, std::vector<Node*>& out) {
  // A hidden node cuts off its whole subtree, while `enabled` is read only on the fields
  // themselves.
  if (node == nullptr || !node->visible) return;
  if (is_field(*node)) {
    // A combo box's or spin box's own text field is part of it.
    if (node->enabled) out.push_back(node);
    return;
  }
  if (node->kind == NodeKind::TabControl) {
    if (Node* page = shown_page(*node)) {
      for (auto& child : page->children) collect_fields(child.get(), out);
    }
    return;
  }
  for (auto& child : node->children) collect_fields(child.get(), out);
}

}  // namespace

bool focus_next_field(Scene* scene, bool backwards) {
  if (scene == nullptr || scene->root == nullptr) return false;
  const detail::InputWatch watch(scene);
  std::vector<Node*> fields;
  collect_fields(scene->root.get(), fields);
  if (fields.empty()) return false;
  // Reversing lets one forward step serve both directions: for A, B, C with B focused, the list C,
  // B, A gives A.
  if (backwards) std::reverse(fields.begin(), fields.end());
  const auto current = std::find(fields.begin(), fields.end(), scene->focused);
  // A focused node missing from the list, such as one hidden since, restarts at the front.
  const auto next = current == fields.end() || current + 1 == fields.end() ? fields.begin() : current + 1;
  detail::give_focus(*scene, *next);
  return true;
}

namespace detail {

void give_focus(Scene& scene, Node* node) {
  if (node == nullptr) {
    if (scene.focused != nullptr) scene.focused->focused = false;
    scene.focused = nullptr;
    return;
  }
  // Returning early keeps the caret time of a node that already has the focus.
  if (node->focused && scene.focused == node) return;
  if (scene.focused != nullptr) scene.focused->focused = false;
  scene.focused = node;
  node->focused = true;
  node->caret_time = scene.services != nullptr ? scene.services->tick_count_ms() : 0;
}

}  // namespace detail
}  // namespace ui::fmx
