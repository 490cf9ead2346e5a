// The keyboard focus of a scene and its order: the Tab key moves it through the fields a
// user can reach on screen, in the form file's order. Main thread only.
#pragma once

#include "form/node.h"
#include "form/scene.h"

namespace ui::fmx {

// Focuses the field after the focused one (before it when `backwards`), wrapping round; with
// nothing focused, the first (the last). Fields are edits, combo boxes and spin boxes that
// are enabled and shown: they and every node above them visible, and inside a tab control
// only on the selected page. False, with the focus unchanged, when the scene has none.
bool focus_next_field(Scene* scene, bool backwards);

namespace detail {

// Moves the focus to `node` (null clears it); a node that gains it notes the time for its
// caret.
void give_focus(Scene& scene, Node* node);

}  // namespace detail
}  // namespace ui::fmx
