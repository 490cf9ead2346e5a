/*
 * Turns names into node handles and writes or reads nodes through them without a further search.
 * resolve_node and find_node do the search, one throwing and the other answering an empty handle,
 * and NodeSlot repeats it when it is asked for a different scene. The setters test the handle and
 * pass its scene and node to the write functions in detail, which compare and mark the scene. The
 * getters read the node directly, so they see whatever was written last.
 */
#include "form/node_handle.h"

#include <stdexcept>

#include "form/node_lookup.h"
#include "form/node_write.h"
#include "form/services.h"
#include "form/text_editing.h"

namespace ui::fmx {

NodeHandle resolve_node(Scene* scene, const char* name) {
  // Built up front for the messages, since a std::string must not be made from a null pointer.
  const std::string shown = name != nullptr ? name : "";
  // Tested before the search, which would give null for an unloaded form as well; this way the two
  // failures get different messages.
  if (scene == nullptr || !scene->root) {
    throw std::runtime_error("FMX: formularz nie jest wczytany (" + shown + ")");
  }
  detail::Node* node = detail::find_named_node(scene, name);
  if (node == nullptr) throw std::runtime_error("FMX: brak kontrolki " + shown + " w formularzu");
  return NodeHandle(*scene, *node);
}

NodeHandle find_node(Scene* scene, const char* name) {
  // A node is found only in a non-null scene, so testing the node is enough to dereference both.
  detail::Node* node = scene != nullptr ? detail::find_named_node(scene, name) : nullptr;
  return node != nullptr ? NodeHandle(*scene, *node) : NodeHandle();
}

// Scenes are told apart by address. A new slot holds a null scene and an empty handle, so asking
// it for a null scene returns at the first line.
const NodeHandle& NodeSlot::in(Scene* scene) {
  if (scene == scene_) return handle_;
  // The old handle is dropped and the new scene recorded before the search. If resolve_node
  // throws, the slot is left with an empty handle for this scene, and a second call with the same
  // scene returns that handle without searching.
  handle_ = NodeHandle();
  scene_ = scene;
  if (scene == nullptr) return handle_;
  handle_ = need_ == Need::kRequired ? resolve_node(scene, name_) : find_node(scene, name_);
  return handle_;
}

void set_node_visible(const NodeHandle& node, bool visible) {
  if (node) detail::write_visible(*node.scene(), *node.node(), visible);
}

void set_node_enabled(const NodeHandle& node, bool enabled) {
  if (node) detail::write_enabled(*node.scene(), *node.node(), enabled);
}

void set_node_checked(const NodeHandle& node, bool checked) {
  if (node) detail::write_checked(*node.scene(), *node.node(), checked);
}

void set_node_button_state(const NodeHandle& node, bool pressed, bool pressed2) {
  if (node) detail::write_button_state(*node.scene(), *node.node(), pressed, pressed2);
}

void set_node_text(const NodeHandle& node, std::wstring_view text) {
  if (node) detail::write_text(*node.scene(), *node.node(), text);
}

void set_node_font_size(const NodeHandle& node, float pixels) {
  if (node) detail::write_font_size(*node.scene(), *node.node(), pixels);
}

void set_node_text_color(const NodeHandle& node, uint32_t argb) {
  if (node) detail::write_text_color(*node.scene(), *node.node(), argb);
}

void set_node_value(const NodeHandle& node, double value) {
  if (node) detail::write_value(*node.scene(), *node.node(), value);
}

// Takes scene pixels, the same space as get_node_bounds; the local variant below takes unscaled
// units from the parent's corner.
void set_node_position(const NodeHandle& node, float x, float y) {
  if (node) detail::write_position(*node.scene(), *node.node(), x, y);
}

void set_node_local_position(const NodeHandle& node, float x, float y) {
  if (node) detail::write_local_position(*node.scene(), *node.node(), x, y);
}

// Pixels here too; write_size divides by the node's scale and decides from the anchors which edges
// stay put.
void set_node_size(const NodeHandle& node, float width, float height) {
  if (node) detail::write_size(*node.scene(), *node.node(), width, height);
}

void set_node_margins(const NodeHandle& node, float left, float top, float right, float bottom) {
  if (node) detail::write_margins(*node.scene(), *node.node(), left, top, right, bottom);
}

void set_node_opacity(const NodeHandle& node, float opacity) {
  if (node) detail::write_opacity(*node.scene(), *node.node(), opacity);
}

void set_node_callout_offset(const NodeHandle& node, float pixels) {
  if (node) detail::write_callout_offset(*node.scene(), *node.node(), pixels);
}

void set_node_callout_size(const NodeHandle& node, float width, float length) {
  if (node) detail::write_callout_size(*node.scene(), *node.node(), width, length);
}

void set_node_image_index(const NodeHandle& node, int index) {
  if (node) detail::write_image_index(*node.scene(), *node.node(), index);
}

// The scene is taken from the slider alone, so both handles must come from the same scene.
void set_slider_ratio(const NodeHandle& slider, const NodeHandle& thumb, double ratio) {
  if (slider && thumb) detail::write_slider_ratio(*slider.scene(), slider.node(), thumb.node(), ratio);
}

bool get_node_visible(const NodeHandle& node, bool* out) {
  if (!node || out == nullptr) return false;
  *out = node.node()->visible;
  return true;
}

bool get_node_text(const NodeHandle& node, std::wstring* out) {
  if (!node || out == nullptr) return false;
  *out = node.node()->text;
  return true;
}

// A view into the node's own string: any write that replaces the text may leave it dangling, so
// copy it to keep it.
std::wstring_view node_text(const NodeHandle& node) {
  return node ? std::wstring_view(node.node()->text) : std::wstring_view();
}

bool get_node_bounds(const NodeHandle& node, float* left, float* top, float* right, float* bottom) {
  if (!node) return false;
  const detail::RectF& r = node.node()->rect;
  if (left != nullptr) *left = r.left;
  if (top != nullptr) *top = r.top;
  if (right != nullptr) *right = r.right;
  if (bottom != nullptr) *bottom = r.bottom;
  return true;
}

// Without services the size stays as default-made and the answer is still true; false means an
// empty handle.
bool measure_node_text(const NodeHandle& node, std::wstring_view text, float* width, float* height) {
  if (!node) return false;
  TextSize size;
  if (Services* services = node.scene()->services) {
    // Width 0 and wrap off, so the node's rectangle does not limit the text.
    TextStyle style = detail::text_style_for(*node.node(), 0);
    style.wrap = false;
    size = services->measure_text(style, std::wstring(text));
  }
  if (width != nullptr) *width = size.width;
  if (height != nullptr) *height = size.height;
  return true;
}

}  // namespace ui::fmx
