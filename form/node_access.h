// Get and set access to the nodes of a scene by object name, for every other part of
// the program. Forgiving: a null scene, no root, a refused or unknown name, or a node of
// another kind makes a setter do nothing and a getter answer false with its outputs
// untouched. Names are exact (case-sensitive); the first node depth first wins. Unless
// said otherwise an empty name is searched like any other; "named" functions refuse it.
// A null output makes a getter answer false unless said otherwise. Sizes in pixels are
// scene pixels, stored in design units divided by the node's scale. Nothing here lays
// the scene out again unless said. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "form/bitmap.h"
#include "form/scene.h"

namespace ui::fmx {

// --- Visibility, state and focus ---
void set_node_visible(Scene* scene, const char* name, bool visible);
bool get_node_visible(Scene* scene, const char* name, bool* out);
void set_node_enabled(Scene* scene, const char* name, bool enabled);
bool get_node_enabled(Scene* scene, const char* name, bool* out);
// Check box: the flag. Radio button: true checks it and unchecks its group; false is ignored.
void set_node_checked(Scene* scene, const char* name, bool checked);
// Check boxes and radio buttons.
bool get_node_checked(Scene* scene, const char* name, bool* out);
// The three button kinds: is_pressed = pressed, is_pressed2 = pressed && pressed2.
void set_node_button_state(Scene* scene, const char* name, bool pressed, bool pressed2);
// The three button kinds; either output may be null.
bool get_node_button_state(Scene* scene, const char* name, bool* pressed, bool* pressed2);
// A visible, enabled edit only; caret and selection stay. Null name refused.
bool focus_node(Scene* scene, const char* name);
// An edit's whole text selected, the caret at its end, so that typing replaces it. Null
// name refused.
bool select_node_text(Scene* scene, const char* name);
// The focused node's name equals `name`. Null name refused.
bool is_node_focused(Scene* scene, const char* name);
// True for any tab item; in a tab control it is selected as on a click (the scene is
// laid out again). Null name refused.
bool set_active_tab(Scene* scene, const char* name);

// --- Text and fonts ---
// Null text is empty. Edits: caret at the end, no selection, no scroll. Combo boxes:
// selects the item equal ignoring case. Auto-size labels take the measured size; tab
// items keep their extra width around the new caption and the scene is laid out again.
void set_node_text(Scene* scene, const char* name, const wchar_t* text);
bool get_node_text(Scene* scene, const char* name, std::wstring* out);
// The text on one line in the node's font (pixels); either output may be null.
bool get_node_natural_text_size(Scene* scene, const char* name, float* width, float* height);
// Wrapped at the node's rectangle width when it wraps (pixels); outputs may be null. Named.
bool get_node_text_size(Scene* scene, const char* name, float* width, float* height);
// Stored as max(pixels / scale, 1). Named.
void set_node_font_size(Scene* scene, const char* name, float pixels);
// Whether the node's text wraps at its width. Named.
void set_node_word_wrap(Scene* scene, const char* name, bool wrap);
// Scale x font size; true when the node exists even with a null output. Named.
bool get_node_font_size(Scene* scene, const char* name, float* out);
// `family` must not be null. Named.
void set_node_font_family(Scene* scene, const char* name, const wchar_t* family);
// ARGB. Named.
void set_node_text_color(Scene* scene, const char* name, uint32_t argb);
bool get_node_text_color(Scene* scene, const char* name, uint32_t* out);

// --- Items, values and grids ---
// Combo boxes, named. Keeps the current text selected when an item equals it (ignoring
// case); with an empty text selects item 0.
void set_node_items(Scene* scene, const char* name, const std::vector<std::wstring>& items);
// As set_node_items, with one value per item (values of another count are dropped);
// keeps the selected value, else the text.
void set_node_items_with_values(Scene* scene, const char* name,
                                const std::vector<std::wstring>& items,
                                const std::vector<std::wstring>& values);
// One image of the image list per item when the counts match, else none. Named, and the
// list name too.
void set_node_item_image_indices(Scene* scene, const char* name, const char* image_list,
                                 const std::vector<int>& indices);
// 0 <= index < items: selects it. Named.
bool set_node_item_index(Scene* scene, const char* name, int index);
bool get_node_item_index(Scene* scene, const char* name, int* out);
// Selects the first item whose value equals `value` ignoring case. Named; not null.
bool set_node_item_value(Scene* scene, const char* name, const wchar_t* value);
// The selected item's value (or text); without a selection the box's text, then true
// only when it is not empty. Named.
bool get_node_item_value(Scene* scene, const char* name, std::wstring* out);
// String grids, named. A selected row outside the rows selects none.
void set_string_grid_rows(Scene* scene, const char* name,
                          const std::vector<std::vector<std::wstring>>& rows, int selected);
bool get_string_grid_row(Scene* scene, const char* name, int* out);
// Track bars, progress bars and spin boxes; clamped to min..max when min < max.
void set_node_value(Scene* scene, const char* name, double value);
bool get_node_value(Scene* scene, const char* name, double* out);
// Colour panels, named; ARGB.
void set_node_color(Scene* scene, const char* name, uint32_t argb);
bool get_node_color(Scene* scene, const char* name, uint32_t* out);
// Position 0..1 of "SliderPos" ("Thumb" follows); ignored while the slider is dragged.
void set_slider_ratio(Scene* scene, double ratio);

// --- Geometry and appearance (named) ---
// The laid-out rectangle, visible or not; outputs may be null.
bool get_node_bounds(Scene* scene, const char* name, float* left, float* top, float* right,
                     float* bottom);
// Moves the node to (x, y) in scene pixels and keeps it there in design units.
void set_node_position(Scene* scene, const char* name, float x, float y);
// Design units relative to the parent.
void set_node_local_position(Scene* scene, const char* name, float x, float y);
// Moves the laid-out rectangles of the node and its subtree only; the next layout undoes it.
void set_node_runtime_position(Scene* scene, const char* name, float x, float y);
// Pixels; right- or bottom-anchored nodes keep their right or bottom edge.
void set_node_size(Scene* scene, const char* name, float width, float height);
// Align text as in form files ("None", "Left", "Client", ...); null align ignored.
void set_node_align(Scene* scene, const char* name, const char* align);
void set_node_margins(Scene* scene, const char* name, float left, float top, float right,
                      float bottom);
// Clamped to 0..1.
void set_node_opacity(Scene* scene, const char* name, float opacity);
void set_node_callout_offset(Scene* scene, const char* name, float pixels);
void set_node_callout_size(Scene* scene, const char* name, float width, float length);
// Any name rule. The glyph becomes that entry of the node's image list, or none.
void set_node_image_index(Scene* scene, const char* name, int index);
// Copies height rows of 4 x width bytes (premultiplied BGRA) into a new fill picture
// with a new identity, releasing the old one. False, keeping the old picture, for a null
// pointer, a zero size or a stride below 4 x width.
bool set_node_bitmap(Scene* scene, const char* name, const uint8_t* pixels, uint32_t width,
                     uint32_t height, uint32_t stride);
// Releases and empties the fill picture.
void clear_node_bitmap(Scene* scene, const char* name);
bool node_uses_fill_bitmap(Scene* scene, const char* name);
bool node_has_fill_bitmap(Scene* scene, const char* name);

// --- Image lists of the scene ---
// The item names in order, for the list stored under exactly `image_list`.
bool get_image_list_names(Scene* scene, const char* image_list, std::vector<std::wstring>* out);
// The first usable item whose name equals ignoring case; the list name may carry a form
// name and a dot in front. Null when missing; valid while the scene lives.
const detail::Bitmap* get_image_list_bitmap(Scene* scene, const char* image_list,
                                            const wchar_t* item);
// Identity (required output) and size of that item.
bool get_image_list_item(Scene* scene, const char* image_list, const wchar_t* item,
                         uint64_t* identity, int* width, int* height);

namespace detail {

// Trimmed, then the part after the last "." unless the "." ends the text.
std::string normalize_image_list_name(const std::string& name);
// Null for an empty name, a negative index, an unknown list, an index past the end or an
// unusable picture.
const Bitmap* image_list_bitmap_at(const Scene* scene, const std::string& image_list, int index);

}  // namespace detail
}  // namespace ui::fmx
