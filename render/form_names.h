// The form objects the scene renderer draws by name: the vector glyph buttons of the list
// panel's toolbar and the see-through frame of its grid. tests/assets checks the main form's
// list panel for them.
#pragma once

#include <string_view>

namespace tl::skia::form_names {

inline constexpr std::string_view kListPanelGlyphButtons[] = {
    "PlaylistAdd", "PlaylistRemove", "PlaylistClear", "PlaylistSave",
    "PlaylistPrev", "PlaylistPlay",  "PlaylistNext"};
inline constexpr std::string_view kListPanelGrid = "PlayListOSD";

}  // namespace tl::skia::form_names
