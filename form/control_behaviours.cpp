/*
 * Changes a control's state in answer to the pointer and returns the action the host should see. A
 * press stores what later steps need: the armed flag and spin direction on the node, the hue and
 * grid scroll flags on the scene. Drags read the scene flags and update values continuously, and
 * the release finishes the gesture, with those flags passed in as arguments. The position slider
 * is recognised before any switch on kind. Geometry comes from the control_geometry helpers, so
 * the same zones serve all three stages.
 */
#include "form/control_behaviours.h"

#include <algorithm>

#include "form/control_geometry.h"
#include "form/form_names.h"
#include "form/hsl_color.h"
#include "form/layout.h"
#include "form/node_lookup.h"
#include "form/services.h"
#include "form/text_editing.h"

namespace ui::fmx::detail {

namespace {

// The slider is known by its name alone, whatever its node kind.
bool is_slider(const Node& node) { return node.name == form_names::kPositionSlider; }

float clamp01(float value) {
  // The negated test also sends NaN to 0.
  if (!(value > 0)) return 0;
  return value < 1 ? value : 1;
}

// An ordinary button just goes down. One that stays pressed moves on at each press: up, down,
// second down, up again; without a usable down2_image the second down state is skipped.
void press_button(Node& button) {
  button.armed = true;
  if (!button.stays_pressed) {
    button.is_pressed = true;
    button.is_pressed2 = false;
  } else if (!button.is_pressed) {
    button.is_pressed = true;
    button.is_pressed2 = false;
  } else if (!button.is_pressed2 && bitmap_is_usable(button.down2_image)) {
    button.is_pressed2 = true;
  } else {
    button.is_pressed = false;
    button.is_pressed2 = false;
  }
}

Action release_button(Node& button, float x, float y) {
  button.armed = false;
  const RectF& r = button.rect;
  // Leaving by the left, right or top cancels the press and clears the look, also for a button
  // that stays pressed. The area below is handled by the next test.
  if (x < r.left || x >= r.right || y < r.top) {
    button.is_pressed = false;
    button.is_pressed2 = false;
    return {};
  }
  // Entered by an ordinary button, or by any button released below its bottom edge. Only a button
  // that stays pressed, released inside, keeps the state its press gave it.
  if (!(button.stays_pressed && y < r.bottom)) {
    button.is_pressed = false;
    button.is_pressed2 = false;
    if (y >= r.bottom) return {};
  }
  // A popup menu replaces the click; the host never gets both for one release.
  if (!button.popup_menu.empty()) return make_popup_action(button.popup_menu);
  return make_click_action(button);
}

Action release_spin_box(Node& spin, float x, float y) {
  const int direction = spin.spin_direction;
  spin.spin_direction = 0;
  // The step counts only if the release is on the same button as the press. The stored direction
  // is already cleared, so a cancelled press leaves nothing behind.
  if (direction == 0 || direction != spin_box_direction_for_point(spin, x, y)) return {};
  // With value 9.5, frequency 1 and max 10, stepping up gives 10.5, held at 10. A Change is
  // returned even if the value was already at its limit.
  const double v = spin.value + direction * spin.frequency;
  spin.value = v < spin.min ? spin.min : (v > spin.max ? spin.max : v);
  return make_change_action(spin);
}

Action release_string_grid(Node& grid, float x, float y, bool after_scroll_drag) {
  grid.armed = false;
  // A drag that began on the scroll bar must not select the row it happens to end over.
  if (after_scroll_drag) return {};
  const int row = string_grid_row_at_point(grid, x, y);
  // A release outside the rows keeps the earlier selection.
  if (row == -1) return {};
  grid.row = row;
  Action action = make_click_action(grid);
  action.value = row;
  action.column = string_grid_column_at_point(grid, x, y);
  return action;
}

}  // namespace

bool is_button_kind(NodeKind kind) {
  return kind == NodeKind::ImageButton || kind == NodeKind::Button || kind == NodeKind::SpeedButton;
}

std::string combo_popup_menu_name(const Node& combo) { return "__combo:" + combo.name; }

Action make_click_action(const Node& node) {
  Action action;
  action.kind = ActionKind::Click;
  action.name = node.name;
  return action;
}

Action make_change_action(const Node& node) {
  Action action;
  action.kind = ActionKind::Change;
  action.name = node.name;
  // A double holds any 32-bit colour exactly, so the number can be turned back without loss.
  action.value = node.kind == NodeKind::ColorPanel ? static_cast<double>(node.color) : node.value;
  return action;
}

Action make_popup_action(const std::string& menu_name) {
  Action action;
  if (menu_name.empty()) return action;
  action.kind = ActionKind::Popup;
  action.name = menu_name;
  return action;
}

Action slider_action_for_point(Scene& scene, Node& slider, float x) {
  const float width = slider.rect.right - slider.rect.left;
  // With left 100 and width 200, x = 150 gives 0.25; a slider without width gives 0 instead of
  // dividing by it.
  const double ratio = width > 0 ? clamp01((x - slider.rect.left) / width) : 0.0;
  scene.slider_ratio = ratio;
  // The ratio must be stored first, because the thumb is placed from the scene alone.
  place_slider_thumb(&scene);
  Action action;
  action.kind = ActionKind::Slider;
  action.name = form_names::kPositionSlider;
  action.value = ratio;
  return action;
}

void update_color_panel_for_point(Node& panel, float x, float y, bool hue_drag) {
  const ColorPanelGeometry g = color_panel_geometry(panel);
  const RectF& r = panel.rect;
  if (hue_drag || rect_contains(g.hue_zone, x, y)) {
    // Hue runs over the full panel height: y 50 below the top of a 200 high panel gives 0.25. The
    // clamp matters because the hue zone reaches past both ends and a drag can go further still.
    panel.hue = clamp01((y - r.top) / std::max(r.bottom - r.top, 1.0f));
  } else {
    panel.saturation = clamp01((x - g.area.left) / std::max(g.area.right - g.area.left, 1.0f));
    // Lightness is 1 at the top of the area and 0 at the bottom, so y is inverted.
    panel.lightness = clamp01(1 - (y - g.area.top) / std::max(g.area.bottom - g.area.top, 1.0f));
  }
  panel.color = hsl_to_argb(panel.hue, panel.saturation, panel.lightness,
                            panel.use_alpha ? panel.alpha : 1.0f);
}

void activate_tab_item(Scene& scene, Node& item) {
  Node* tabs = item.parent;
  if (tabs == nullptr || tabs->kind != NodeKind::TabControl) return;
  bool changed = false;
  // Clears the flag on every other child, so at most one tab is left selected.
  for (auto& child : tabs->children) {
    const bool selected = child.get() == &item;
    changed = changed || child->is_selected != selected;
    child->is_selected = selected;
  }
  if (changed) mark_layout_changed(scene);
  if (!scene.root) return;
  const RectF& root = scene.root->rect;
  const float width = root.right - root.left;
  const float height = root.bottom - root.top;
  // Layout runs even when the selection did not change, but only for a root that already has a
  // size, since that size is the one reused.
  if (width > 0 && height > 0) layout_scene(&scene, width, height, scene.dpi_scale);
}

bool activate_radio_button(Node& radio) {
  // Without a parent there are no siblings to uncheck, so only this button changes.
  if (radio.parent == nullptr) {
    const bool changed = !radio.is_checked;
    radio.is_checked = true;
    return changed;
  }
  bool changed = false;
  for (auto& sibling : radio.parent->children) {
    if (sibling->kind != NodeKind::RadioButton) continue;
    // A button with an empty group name also unchecks siblings that do have one, while a named
    // button touches its own group only.
    if (!radio.group_name.empty() && sibling->group_name != radio.group_name) continue;
    const bool checked = sibling.get() == &radio;
    changed = changed || sibling->is_checked != checked;
    sibling->is_checked = checked;
  }
  return changed;
}

Action control_press(Scene& scene, Node& target, float x, float y, bool extend) {
  if (is_slider(target)) return slider_action_for_point(scene, target, x);
  switch (target.kind) {
    case NodeKind::Edit:
      set_edit_caret_from_point(&scene, &target, x, extend);
      return {};
    case NodeKind::TrackBar:
      target.value = trackbar_value_for_point(target, x, y);
      return make_change_action(target);
    case NodeKind::ColorPanel:
      // The zone is fixed at the press, so a drag begun on the hue strip goes on changing hue
      // after the pointer leaves it.
      scene.hue_drag = color_panel_point_on_hue(target, x, y);
      update_color_panel_for_point(target, x, y, scene.hue_drag);
      return make_change_action(target);
    case NodeKind::SpinBox:
      // Only remembers which button was hit; the value changes at the release.
      target.spin_direction = spin_box_direction_for_point(target, x, y);
      return {};
    case NodeKind::StringGrid:
      // A press on the rows does nothing yet, as the row is selected on release.
      if (string_grid_point_on_scrollbar(target, x, y)) {
        scene.grid_scroll_drag = true;
        target.armed = true;
        target.top_row = string_grid_scroll_for_point(target, y);
      }
      return {};
    case NodeKind::ImageButton:
    case NodeKind::Button:
    case NodeKind::SpeedButton:
      press_button(target);
      return {};
    default:
      return {};
  }
}

bool control_drag(Scene& scene, Node& captured, float x, float y, Action& action) {
  if (is_slider(captured)) {
    action = slider_action_for_point(scene, captured, x);
    return true;
  }
  if (scene.grid_scroll_drag && captured.kind == NodeKind::StringGrid) {
    captured.top_row = string_grid_scroll_for_point(captured, y);
    action = {};
    return true;
  }
  switch (captured.kind) {
    case NodeKind::Edit:
      // Passing true for `extend` makes the drag behave like a press with shift, extending the
      // selection from where it began.
      set_edit_caret_from_point(&scene, &captured, x, true);
      action = {};
      return true;
    case NodeKind::TrackBar:
      captured.value = trackbar_value_for_point(captured, x, y);
      action = make_change_action(captured);
      return true;
    case NodeKind::ColorPanel:
      update_color_panel_for_point(captured, x, y, scene.hue_drag);
      action = make_change_action(captured);
      return true;
    default:
      return false;
  }
}

void button_follow_pointer(Node& button, float x, float y) {
  // A button that stays pressed already took its new state at the press, and following the pointer
  // would undo it.
  if (button.stays_pressed) return;
  const RectF& r = button.rect;
  if (x >= r.left && x < r.right && y >= r.top) {
    // Coming back inside while still holding presses the button again.
    button.is_pressed = y < r.bottom;
    if (y >= r.bottom) button.is_pressed2 = false;
  } else {
    button.is_pressed = false;
    button.is_pressed2 = false;
  }
}

Action control_release(Scene& scene, Node& captured, float x, float y, bool hue_drag,
                       bool grid_scroll_drag) {
  if (is_slider(captured)) return {};
  const bool inside = rect_contains(captured.rect, x, y);
  switch (captured.kind) {
    case NodeKind::TrackBar:
      // A release away from the bar keeps the last dragged value, and the Change is still sent.
      if (rect_contains(node_hit_rect(captured), x, y)) {
        captured.value = trackbar_value_for_point(captured, x, y);
      }
      return make_change_action(captured);
    case NodeKind::ColorPanel:
      if (hue_drag || node_hit_test_contains(captured, x, y)) {
        update_color_panel_for_point(captured, x, y, hue_drag);
      }
      return make_change_action(captured);
    case NodeKind::SpinBox:
      return release_spin_box(captured, x, y);
    case NodeKind::StringGrid:
      return release_string_grid(captured, x, y, grid_scroll_drag);
    case NodeKind::ImageButton:
    case NodeKind::Button:
      return release_button(captured, x, y);
    case NodeKind::CheckBox:
      if (!inside) return {};
      captured.is_checked = !captured.is_checked;
      return make_click_action(captured);
    case NodeKind::RadioButton:
      if (!inside) return {};
      // The click is sent even if this button was already checked, as the result of the call is
      // not used.
      activate_radio_button(captured);
      return make_click_action(captured);
    case NodeKind::TabItem:
      if (inside) activate_tab_item(scene, captured);
      return {};
    case NodeKind::ComboBox:
      // The menu name is built from the combo's name, so an unnamed combo has no menu to ask for.
      if (!inside || captured.items.empty()) return {};
      return captured.name.empty() ? Action{} : make_popup_action(combo_popup_menu_name(captured));
    case NodeKind::Label:
    case NodeKind::Text:
      return inside ? make_click_action(captured) : Action{};
    case NodeKind::Rectangle:
    case NodeKind::CalloutRectangle:
      // Shapes react to clicks only when they show the hand cursor.
      return inside && captured.hand_cursor ? make_click_action(captured) : Action{};
    default:
      return {};  // SpeedButton keeps its look; Edit, Layout and others give nothing
  }
}

}  // namespace ui::fmx::detail
