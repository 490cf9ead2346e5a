/*
 * Turns pointer events into hover, capture and focus changes in the scene, and into an Action for
 * the host. A press stores its target in scene->captured. Motion with the button down is offered
 * to that node's drag first, and the release clears the capture before it hands the node to
 * control_release. The flags hue_drag and grid_scroll_drag belong to the gesture, so a press, a
 * release and a cancel each reset them together with the capture. What a gesture means to a
 * control is decided in control_press, control_drag and control_release.
 */
#include "form/pointer_input.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "form/control_behaviours.h"
#include "form/control_geometry.h"
#include "form/focus_order.h"
#include "form/form_names.h"
#include "form/input_watch.h"
#include "form/services.h"
#include "form/text_editing.h"

namespace ui::fmx {

namespace {

using detail::give_focus;
using detail::Node;
using detail::NodeKind;

bool usable_scene(const Scene* scene) { return scene != nullptr && scene->root != nullptr; }

// Keeps scene.hovered and the node's own flag in step: the old node loses its flag before the new
// one gets it. When the node is unchanged, the flag is set again, in case it was cleared in the
// meantime.
void set_hovered(Scene& scene, Node* node) {
  if (scene.hovered == node) {
    if (node != nullptr) node->hovered = true;
    return;
  }
  if (scene.hovered != nullptr) scene.hovered->hovered = false;
  scene.hovered = node;
  if (node != nullptr) node->hovered = true;
}

bool is_focus_kind(NodeKind kind) {
  return kind == NodeKind::Edit || kind == NodeKind::ComboBox || kind == NodeKind::SpinBox;
}

// From the node upwards, the first edit; the walk ends without one at a combo box or
// spin box, whose own text fields are parts of them.
Node* enclosing_edit(Node* node) {
  for (Node* n = node; n != nullptr; n = n->parent) {
    if (n->kind == NodeKind::Edit) return n;
    if (n->kind == NodeKind::ComboBox || n->kind == NodeKind::SpinBox) return nullptr;
  }
  return nullptr;
}

// The walk starts at the node itself, and a null node gives null, so callers can pass a hit result
// unchecked.
Node* enclosing_kind(Node* node, NodeKind kind) {
  for (Node* n = node; n != nullptr; n = n->parent) {
    if (n->kind == kind) return n;
  }
  return nullptr;
}

// Reads the root without a check, so callers test usable_scene first. The result is null where no
// node is hit.
Node* hit(Scene& scene, float x, float y) { return detail::hit_test_recursive(scene.root.get(), x, y); }

}  // namespace

Action on_mouse_move(Scene* scene, float x, float y, bool button_down) {
  const detail::InputWatch watch(scene);
  if (!usable_scene(scene)) return {};
  Node* captured = scene->captured;
  if (captured != nullptr) {
    if (captured->name == form_names::kPositionSlider && !button_down) {
      // Motion without the button ends a slider drag whose release never came.
      scene->captured = nullptr;
      scene->hue_drag = false;
    } else if (scene->grid_scroll_drag && !button_down) {
      // Here too the button is up during a drag, so the grid is disarmed along with the capture;
      // otherwise later motion would go on scrolling it.
      scene->captured = nullptr;
      captured->armed = false;
      scene->grid_scroll_drag = false;
    } else if (button_down) {
      Action action;
      // While the captured node accepts the drag, it stays hovered even if the pointer has left
      // it. If it declines, the code below treats this as ordinary motion.
      if (detail::control_drag(*scene, *captured, x, y, action)) {
        set_hovered(*scene, captured);
        return action;
      }
    }
  }
  set_hovered(*scene, hit(*scene, x, y));
  // Hover may have moved to another node by now, but a pressed button still gets the motion until
  // its capture ends.
  if (button_down && scene->captured != nullptr && detail::is_button_kind(scene->captured->kind)) {
    detail::button_follow_pointer(*scene->captured, x, y);
  }
  return {};
}

Action on_lbutton_down(Scene* scene, float x, float y, bool extend_selection) {
  const detail::InputWatch watch(scene);
  if (!usable_scene(scene)) return {};
  Node* h = hit(*scene, x, y);
  Node* focus_target = nullptr;
  for (Node* n = h; n != nullptr; n = n->parent) {
    if (is_focus_kind(n->kind)) {
      focus_target = n;
      break;
    }
  }
  // The focusable control takes the press in place of the child that was hit, so hover, capture
  // and control_press all see the same node. Without such a control, the hit node itself is the
  // target.
  Node* target = focus_target != nullptr ? focus_target : h;
  set_hovered(*scene, target);
  scene->captured = target;
  // Reset before control_press runs, so a drag flag that it sets for this gesture is kept.
  scene->hue_drag = false;
  scene->grid_scroll_drag = false;
  give_focus(*scene, focus_target);
  if (target == nullptr) return {};
  return detail::control_press(*scene, *target, x, y, extend_selection);
}

Action on_lbutton_up(Scene* scene, float x, float y) {
  const detail::InputWatch watch(scene);
  if (!usable_scene(scene)) return {};
  Node* captured = scene->captured;
  // Copied before the reset, because control_release needs to know which drag has ended while the
  // scene already counts as free of any gesture.
  const bool hue_drag = scene->hue_drag;
  const bool grid_scroll_drag = scene->grid_scroll_drag;
  scene->captured = nullptr;
  scene->hue_drag = false;
  scene->grid_scroll_drag = false;
  if (captured == nullptr) return {};
  return detail::control_release(*scene, *captured, x, y, hue_drag, grid_scroll_drag);
}

Action on_lbutton_double_click(Scene* scene, float x, float y) {
  const detail::InputWatch watch(scene);
  if (!usable_scene(scene)) return {};
  Node* h = hit(*scene, x, y);
  if (Node* edit = enclosing_edit(h)) {
    give_focus(*scene, edit);
    // The selection runs from the anchor to the caret, here from 0 to the text's length: "abc"
    // gets anchor 0 and caret 3.
    edit->anchor_index = 0;
    edit->anchor_trailing = true;
    edit->caret_index = edit->text.size();
    edit->caret_trailing = false;
    // Without services there is no clock, and the caret keeps its old time.
    if (scene->services != nullptr) edit->caret_time = scene->services->tick_count_ms();
    refresh_edit_view(scene, edit);
    return {};
  }
  Node* grid = enclosing_kind(h, NodeKind::StringGrid);
  if (grid == nullptr) return {};
  const int row = detail::string_grid_row_at_point(*grid, x, y);
  // -1 means that no row lies under the point; the grid then keeps its current row and no action
  // is sent.
  if (row == -1) return {};
  grid->row = row;
  Action action;
  action.kind = ActionKind::DoubleClick;
  action.name = grid->name;
  action.value = row;
  action.column = detail::string_grid_column_at_point(*grid, x, y);
  return action;
}

bool on_mouse_wheel(Scene* scene, float x, float y, int steps) {
  const detail::InputWatch watch(scene);
  if (!usable_scene(scene) || steps == 0) return false;
  Node* grid = enclosing_kind(hit(*scene, x, y), NodeKind::StringGrid);
  if (grid == nullptr) return false;
  const int max_top = detail::string_grid_geometry(*grid).max_top_row;
  // Worked out in 64 bits, since three times a large step count could overflow an int. From top
  // row 5, two steps give -1, clamped to 0, and minus one step gives 8, if max_top allows it. The
  // clamp needs max_top to be at least 0.
  const int64_t wanted = static_cast<int64_t>(grid->top_row) - 3 * static_cast<int64_t>(steps);
  grid->top_row = static_cast<int>(std::clamp<int64_t>(wanted, 0, max_top));
  return true;
}

Action on_mouse_leave(Scene* scene) {
  if (!usable_scene(scene) || scene->hovered == nullptr) return {};  // hidden panels, every pass
  const detail::InputWatch watch(scene);
  set_hovered(*scene, nullptr);
  return {};
}

bool wants_capture(const Scene* scene) { return scene != nullptr && scene->captured != nullptr; }

bool is_node_captured(const Scene* scene, const char* name) {
  // The null test on name must come before the comparison, which would read through the pointer.
  return scene != nullptr && name != nullptr && scene->captured != nullptr &&
         scene->captured->name == name;
}

void cancel_capture(Scene* scene) {
  if (scene == nullptr || scene->captured == nullptr) return;  // hidden panels, every pass
  const detail::InputWatch watch(scene);
  // Kept in a local, as the node's own state is still to be reset after the scene has let go of
  // it.
  Node* node = scene->captured;
  scene->captured = nullptr;
  scene->hue_drag = false;
  // A stopped gesture leaves no grid drag or held spin button behind either.
  scene->grid_scroll_drag = false;
  node->spin_direction = 0;
  node->armed = false;
  // A button with stays_pressed keeps its state, because being down can outlast the press there.
  if (detail::is_button_kind(node->kind) && !node->stays_pressed) {
    node->is_pressed = false;
    node->is_pressed2 = false;
  }
}

bool is_interactive_at(Scene* scene, float x, float y) {
  return usable_scene(scene) && hit(*scene, x, y) != nullptr;
}

int cursor_for_point(Scene* scene, float x, float y) {
  if (!usable_scene(scene)) return 0;
  Node* h = hit(*scene, x, y);
  if (h == nullptr) return 0;
  // The order decides when several apply: an edit wins over the flags, then size_we_cursor,
  // size_all_cursor and hand_cursor. The edit is searched for upwards, but the flags are read from
  // the hit node alone.
  if (enclosing_edit(h) != nullptr) return 1;
  if (h->size_we_cursor) return 2;
  if (h->size_all_cursor) return 3;
  if (h->hand_cursor) return 4;
  return 0;
}

}  // namespace ui::fmx
