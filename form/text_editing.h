// Keyboard input and one-line text editing of Edit nodes (caret, selection, scrolling,
// password masking, length limit, clipboard), plus arrow keys on focused combo boxes
// and spin boxes. Everything is measured through the scene's text services. None of
// these yields an Action: they answer whether the input was consumed.
#pragma once

#include <string>

#include "form/key.h"
#include "form/node.h"
#include "form/scene.h"
#include "form/services.h"

namespace ui::fmx {

// A typed character for the focused edit. Tab, line feed, carriage return and other
// characters below 32 are refused; backspace (8) deletes.
bool on_char(Scene* scene, wchar_t character);
// `command` is the platform's shortcut modifier, `extend_selection` the shift key.
bool on_keydown(Scene* scene, Key key, bool command, bool extend_selection);
// Inserts the host's clipboard text into the focused edit.
bool paste_text(Scene* scene, const std::wstring& text);
// The scene's focused node is an edit.
bool has_focused_edit(const Scene* scene);

// Replaces the selection by `text` without control characters, within MaxLength.
bool append_text_to_edit(Scene* scene, detail::Node* node, const std::wstring& text);
// Hands the selection to the clipboard (cut: and removes it once the clipboard took it).
// Never from a password edit. True without effect for an empty selection.
bool copy_edit_selection(Scene* scene, detail::Node* node, bool cut);
bool delete_edit_selection(detail::Node* node);
// The whole text selected, the caret at its end.
void select_all_edit_text(Scene* scene, detail::Node* node);
// Caret from an x in scene pixels (y plays no part); `extend` keeps the anchor.
void set_edit_caret_from_point(Scene* scene, detail::Node* node, float x, bool extend);
// Clamps caret and anchor and scrolls so that the caret is visible.
void refresh_edit_view(Scene* scene, detail::Node* node);

namespace detail {

// The text as measured and drawn: for a password edit one U+2022 bullet per character.
std::wstring edit_display_text(const Node& node);
// Font of the node at its runtime scale, with the given wrap width and its word wrap.
TextStyle text_style_for(const Node& node, float wrap_width);
// 6 scaled: the edit's inner spacing on the left and the right.
float edit_padding(const Node& node);

}  // namespace detail
}  // namespace ui::fmx
