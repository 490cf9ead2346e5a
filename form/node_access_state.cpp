// Node access: visibility, state, focus, text and fonts.
#include <algorithm>

#include "form/control_behaviours.h"
#include "form/form_values.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/node_write.h"
#include "form/services.h"
#include "form/text_editing.h"
#include "form/wide_iequal.h"

namespace ui::fmx {

namespace {

using detail::find_named_node;
using detail::find_scene_node;
using detail::Node;
using detail::NodeKind;

// Measures in the width the node has now, so the result depends on its current rectangle. Without
// services it gives an empty size.
TextSize measure_wrapped(Scene& scene, const Node& node) {
  if (scene.services == nullptr) return {};
  return scene.services->measure_text(detail::text_style_for(node, node.rect.right - node.rect.left),
                                      node.text);
}

// Width 0 and wrapping off take the node's rectangle out of the measurement; just the font
// settings and the text count.
TextSize measure_natural(Scene& scene, const Node& node) {
  if (scene.services == nullptr) return {};
  TextStyle style = detail::text_style_for(node, 0);
  style.wrap = false;
  return scene.services->measure_text(style, node.text);
}

}  // namespace

// A found node implies a non-null scene, which is why this and the setters below dereference it
// unchecked. The comparison with the old state happens in the write function.
void set_node_visible(Scene* scene, const char* name, bool visible) {
  if (Node* node = find_scene_node(scene, name)) detail::write_visible(*scene, *node, visible);
}

// Reads the node's own flag; a hidden parent does not show here.
bool get_node_visible(Scene* scene, const char* name, bool* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  *out = node->visible;
  return true;
}

void set_node_enabled(Scene* scene, const char* name, bool enabled) {
  if (Node* node = find_scene_node(scene, name)) detail::write_enabled(*scene, *node, enabled);
}

bool get_node_enabled(Scene* scene, const char* name, bool* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  *out = node->enabled;
  return true;
}

void set_node_checked(Scene* scene, const char* name, bool checked) {
  if (Node* node = find_scene_node(scene, name)) detail::write_checked(*scene, *node, checked);
}

// Other kinds answer false and leave the output untouched, so a caller can tell "not checkable"
// from "not checked".
bool get_node_checked(Scene* scene, const char* name, bool* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  if (node->kind != NodeKind::CheckBox && node->kind != NodeKind::RadioButton) return false;
  *out = node->is_checked;
  return true;
}

void set_node_button_state(Scene* scene, const char* name, bool pressed, bool pressed2) {
  if (Node* node = find_scene_node(scene, name)) detail::write_button_state(*scene, *node, pressed, pressed2);
}

// Either output may be null when just one of the two states is wanted.
bool get_node_button_state(Scene* scene, const char* name, bool* pressed, bool* pressed2) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || !detail::is_button_kind(node->kind)) return false;
  if (pressed != nullptr) *pressed = node->is_pressed;
  if (pressed2 != nullptr) *pressed2 = node->is_pressed2;
  return true;
}

// Takes an edit that is itself visible and enabled; the states of its parents are not looked at.
// True also when it already had the focus, in which case neither the caret time nor the scene
// changes.
bool focus_node(Scene* scene, const char* name) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || node->kind != NodeKind::Edit || !node->visible || !node->enabled) {
    return false;
  }
  // Focus is held twice, as the node's flag and as the scene's pointer, and both must agree before
  // the work is skipped.
  if (!node->focused || scene->focused != node) {
    // Clearing comes before setting: when the scene already points at this node but its flag is
    // off, the reverse order would switch the flag off again.
    if (scene->focused != nullptr) scene->focused->focused = false;
    scene->focused = node;
    node->focused = true;
    // The caret's time starts anew at the moment of focus; without services there is no clock and
    // it is 0.
    node->caret_time = scene->services != nullptr ? scene->services->tick_count_ms() : 0;
    mark_paint_changed(*scene);
  }
  return true;
}

// Checks the kind alone, so unlike focus_node it accepts a hidden or disabled edit.
bool select_node_text(Scene* scene, const char* name) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || node->kind != NodeKind::Edit) return false;
  select_all_edit_text(scene, node);
  return true;
}

// Compares the focused node's name instead of searching the tree, so with two nodes of one name it
// answers true for either.
bool is_node_focused(Scene* scene, const char* name) {
  return scene != nullptr && name != nullptr && scene->focused != nullptr &&
         scene->focused->name == name;
}

// True means that the tab item exists, not that the active tab changed.
bool set_active_tab(Scene* scene, const char* name) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || node->kind != NodeKind::TabItem) return false;
  detail::activate_tab_item(*scene, *node);
  return true;
}

// A null text empties the node, where set_node_font_family leaves the node alone on null.
void set_node_text(Scene* scene, const char* name, const wchar_t* text) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr) return;
  detail::write_text(*scene, *node, text != nullptr ? std::wstring_view(text) : std::wstring_view());
}

bool get_node_text(Scene* scene, const char* name, std::wstring* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  *out = node->text;
  return true;
}

// Without services the answer is still true, with the size empty; false means that the node was
// not found. Either output may be null.
bool get_node_natural_text_size(Scene* scene, const char* name, float* width, float* height) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr) return false;
  const TextSize size = measure_natural(*scene, *node);
  if (width != nullptr) *width = size.width;
  if (height != nullptr) *height = size.height;
  return true;
}

// The wrapped counterpart: height follows from the node's present width, so ask after the layout
// that sets that width.
bool get_node_text_size(Scene* scene, const char* name, float* width, float* height) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return false;
  const TextSize size = measure_wrapped(*scene, *node);
  if (width != nullptr) *width = size.width;
  if (height != nullptr) *height = size.height;
  return true;
}

// Takes scaled pixels, not the stored size; write_font_size divides by the node's scale.
void set_node_font_size(Scene* scene, const char* name, float pixels) {
  if (Node* node = find_named_node(scene, name)) detail::write_font_size(*scene, *node, pixels);
}

void set_node_word_wrap(Scene* scene, const char* name, bool wrap) {
  if (Node* node = find_named_node(scene, name)) detail::write_word_wrap(*scene, *node, wrap);
}

// Multiplies back by the scale to undo the division made on writing: a stored size of 12 at scale
// 1.5 reads 18. A null output is allowed and leaves just the test that the node exists.
bool get_node_font_size(Scene* scene, const char* name, float* out) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr) return false;
  if (out != nullptr) *out = detail::node_scale(*node) * node->font_size;
  return true;
}

// Null is refused before the call, as a string view cannot be built from a null pointer.
void set_node_font_family(Scene* scene, const char* name, const wchar_t* family) {
  Node* node = find_named_node(scene, name);
  if (node == nullptr || family == nullptr) return;
  detail::write_font_family(*scene, *node, family);
}

void set_node_text_color(Scene* scene, const char* name, uint32_t argb) {
  if (Node* node = find_named_node(scene, name)) detail::write_text_color(*scene, *node, argb);
}

bool get_node_text_color(Scene* scene, const char* name, uint32_t* out) {
  Node* node = find_scene_node(scene, name);
  if (node == nullptr || out == nullptr) return false;
  *out = node->font_color;
  return true;
}

}  // namespace ui::fmx
