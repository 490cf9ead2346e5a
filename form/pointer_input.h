// Pointer events of a window's scene (scene pixels): hit testing, hover, capture and
// focus, and the Action each event yields. While a gesture lasts, hosts route motion and
// the release to the scene that wants_capture, and call cancel_capture (then
// on_mouse_leave) when they hide or replace a scene. Main thread only.
#pragma once

#include "form/action.h"
#include "form/node.h"
#include "form/scene.h"

namespace ui::fmx {

// Every entry point: a null scene or a scene without root gives the empty action (or
// false) and changes nothing.
Action on_mouse_move(Scene* scene, float x, float y, bool button_down);
// Focus goes to the nearest edit, combo box or spin box at or above the hit node.
Action on_lbutton_down(Scene* scene, float x, float y, bool extend_selection);
// Acts only on the node that took the press.
Action on_lbutton_up(Scene* scene, float x, float y);
// Selects all of an edit, or double-clicks a string grid row.
Action on_lbutton_double_click(Scene* scene, float x, float y);
// Scrolls the string grid under the point by 3 rows per step (positive: towards the
// first row). False when nothing scrolled for want of a grid or steps.
bool on_mouse_wheel(Scene* scene, float x, float y, int steps);
// The pointer left the window: no node is hovered; capture and focus stay. Always empty.
Action on_mouse_leave(Scene* scene);

bool wants_capture(const Scene* scene);
// The captured node's name equals `name` exactly.
bool is_node_captured(const Scene* scene, const char* name);
// Ends a press without a release: nothing captured, nothing armed, plain buttons up.
void cancel_capture(Scene* scene);
// Hit testing finds a node that takes the pointer there.
bool is_interactive_at(Scene* scene, float x, float y);
// 0 arrow, 1 text beam (in an edit), 2 horizontal resize, 3 move, 4 hand.
int cursor_for_point(Scene* scene, float x, float y);

}  // namespace ui::fmx
