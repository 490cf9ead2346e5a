// What a press, a drag with the button held and a release do to each kind of control,
// and the action each yields. Called by the pointer entry points (pointer_input.h) with
// the press target or the captured node, and by the node access interface.
#pragma once

#include <string>

#include "form/action.h"
#include "form/node.h"
#include "form/scene.h"

namespace ui::fmx::detail {

// The press behaviour of the press target; `extend` is the shift flag (edits only).
Action control_press(Scene& scene, Node& target, float x, float y, bool extend);
// The drag behaviour of the captured node with the button held; false when its kind has
// none (then the host's pointer only updates the hover).
bool control_drag(Scene& scene, Node& captured, float x, float y, Action& action);
// A held button's pressed look follows the pointer (buttons without StaysPressed).
void button_follow_pointer(Node& button, float x, float y);
// The release behaviour; `hue_drag` and `grid_scroll_drag` are the scene's flags as they
// were before the release cleared them.
Action control_release(Scene& scene, Node& captured, float x, float y, bool hue_drag,
                       bool grid_scroll_drag);

// Selects the item in its tab control and lays the scene out again at the root's size.
void activate_tab_item(Scene& scene, Node& item);
// Checks the radio button and unchecks the others of its group among its siblings
// (every sibling radio button when the group name is empty). True when any changed.
bool activate_radio_button(Node& radio);
// Hue from y while `hue_drag` or on the hue zone, else saturation and lightness from the
// point; then the colour is rebuilt.
void update_color_panel_for_point(Node& panel, float x, float y, bool hue_drag);
// Ratio of x along "SliderPos", stored in the scene; "Thumb" follows.
Action slider_action_for_point(Scene& scene, Node& slider, float x);

// "__combo:" + name.
std::string combo_popup_menu_name(const Node& combo);
bool is_button_kind(NodeKind kind);

Action make_click_action(const Node& node);
Action make_change_action(const Node& node);
// Empty action for an empty menu name.
Action make_popup_action(const std::string& menu_name);

}  // namespace ui::fmx::detail
