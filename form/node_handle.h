// A node of a loaded scene, found once by name. Hosts and presenters that write the same
// nodes every pass resolve them after the form is loaded and keep the handles: no search
// by name at each pass, and a name the form lacks is an error at once rather than a write
// that silently does nothing. A handle stays valid while its scene lives (nodes are never
// added to or removed from a loaded form). The setters here are node_access.h's, with the
// same comparison: the same value leaves the scene's revisions as they are. An empty
// handle (default-made) makes a setter do nothing and a getter answer false. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "form/node.h"
#include "form/scene.h"

namespace ui::fmx {

class NodeHandle {
 public:
  NodeHandle() = default;
  NodeHandle(Scene& scene, detail::Node& node) : scene_(&scene), node_(&node) {}

  explicit operator bool() const { return node_ != nullptr; }
  Scene* scene() const { return scene_; }
  detail::Node* node() const { return node_; }

 private:
  Scene* scene_ = nullptr;
  detail::Node* node_ = nullptr;
};

// One name's handle kept for whichever scene it was last asked for: resolved the first time
// and again when asked for another scene, as resolve_node, so a loaded scene that lacks the
// name throws; an optional slot answers an empty handle for it instead (a form may do without
// that control), still searching once per scene. A null scene answers an empty handle. For
// writers that run every pass over scenes they do not own, which may be loaded late or
// replaced. `name` must outlive the slot.
class NodeSlot {
 public:
  enum class Need { kRequired, kOptional };
  explicit NodeSlot(const char* name, Need need = Need::kRequired) : name_(name), need_(need) {}
  const NodeHandle& in(Scene* scene);

 private:
  const char* name_;
  Need need_;
  Scene* scene_ = nullptr;  // the scene handle_ was resolved in
  NodeHandle handle_;
};

// The first node named `name` depth first. Throws std::runtime_error
// "FMX: formularz nie jest wczytany (<name>)" for a null scene or one without a root, and
// "FMX: brak kontrolki <name> w formularzu" for a null, empty or unknown name.
NodeHandle resolve_node(Scene* scene, const char* name);
// The same for a writer that does without a node the form lacks: an empty handle, not an
// error, for a null scene or a null, empty or unknown name.
NodeHandle find_node(Scene* scene, const char* name);

// --- Setters (each compares first; see node_write.h for which revision moves) ---
void set_node_visible(const NodeHandle& node, bool visible);
void set_node_enabled(const NodeHandle& node, bool enabled);
void set_node_checked(const NodeHandle& node, bool checked);
void set_node_button_state(const NodeHandle& node, bool pressed, bool pressed2);
void set_node_text(const NodeHandle& node, std::wstring_view text);
void set_node_font_size(const NodeHandle& node, float pixels);
void set_node_text_color(const NodeHandle& node, uint32_t argb);
void set_node_value(const NodeHandle& node, double value);
void set_node_position(const NodeHandle& node, float x, float y);
void set_node_local_position(const NodeHandle& node, float x, float y);
void set_node_size(const NodeHandle& node, float width, float height);
void set_node_margins(const NodeHandle& node, float left, float top, float right, float bottom);
void set_node_opacity(const NodeHandle& node, float opacity);
void set_node_callout_offset(const NodeHandle& node, float pixels);
void set_node_callout_size(const NodeHandle& node, float width, float length);
void set_node_image_index(const NodeHandle& node, int index);
// As node_access.h's set_slider_ratio with the position slider and its knob resolved (both of
// one scene); nothing while either is empty.
void set_slider_ratio(const NodeHandle& slider, const NodeHandle& thumb, double ratio);

// --- Getters ---
bool get_node_visible(const NodeHandle& node, bool* out);
bool get_node_text(const NodeHandle& node, std::wstring* out);
// The node's text without a copy, valid until the node is written; empty for no node.
std::wstring_view node_text(const NodeHandle& node);
// The laid-out rectangle, scene pixels; outputs may be null.
bool get_node_bounds(const NodeHandle& node, float* left, float* top, float* right, float* bottom);
// `text` on one line in the node's font (pixels), without writing it to the node, so that a
// caller can choose among texts before it writes one. Outputs may be null.
bool measure_node_text(const NodeHandle& node, std::wstring_view text, float* width, float* height);

}  // namespace ui::fmx
