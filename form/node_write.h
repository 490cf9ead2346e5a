// The node setters' cores: one node of one scene, already found. Each compares before it
// writes and, on a real change only, moves the scene's paint revision, or its layout
// revision for what laying out reads (a visibility, a place or size, the text of an
// auto-sized label, a font). Each answers whether anything changed. The by-name setters of
// node_access.h and the handle setters of node_handle.h find the node and call these.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "form/node.h"
#include "form/scene.h"

namespace ui::fmx::detail {

bool write_visible(Scene& scene, Node& node, bool visible);
bool write_enabled(Scene& scene, Node& node, bool enabled);
bool write_checked(Scene& scene, Node& node, bool checked);
bool write_button_state(Scene& scene, Node& node, bool pressed, bool pressed2);
bool write_text(Scene& scene, Node& node, std::wstring_view text);
bool write_font_size(Scene& scene, Node& node, float pixels);
bool write_font_family(Scene& scene, Node& node, std::wstring_view family);
bool write_word_wrap(Scene& scene, Node& node, bool wrap);
bool write_text_color(Scene& scene, Node& node, uint32_t argb);
bool write_value(Scene& scene, Node& node, double value);
bool write_color(Scene& scene, Node& node, uint32_t argb);
bool write_position(Scene& scene, Node& node, float x, float y);
bool write_local_position(Scene& scene, Node& node, float x, float y);
bool write_runtime_position(Scene& scene, Node& node, float x, float y);
bool write_size(Scene& scene, Node& node, float width, float height);
bool write_align(Scene& scene, Node& node, AlignKind align);
bool write_margins(Scene& scene, Node& node, float left, float top, float right, float bottom);
bool write_opacity(Scene& scene, Node& node, float opacity);
bool write_callout_offset(Scene& scene, Node& node, float pixels);
bool write_callout_size(Scene& scene, Node& node, float width, float length);
bool write_image_index(Scene& scene, Node& node, int index);
// The position slider's ratio. The stored ratio and the knob's place are exact; the paint
// revision moves only when the knob lands on another device pixel at the last layout's
// scale. The second form takes the slider and its knob already found.
bool write_slider_ratio(Scene& scene, double ratio);
bool write_slider_ratio(Scene& scene, const Node* slider, Node* thumb, double ratio);

}  // namespace ui::fmx::detail
