// The form objects the scene renderer draws by name: the vector glyph buttons of the list
// panel's toolbar and the see-through frame of its grid. tests/assets checks the main form's
// list panel for them.
#pragma once

#include <string_view>

namespace tl::skia::form_names {

inline constexpr char kPlaylistAdd[] = "PlaylistAdd";
inline constexpr char kPlaylistRemove[] = "PlaylistRemove";
inline constexpr char kPlaylistClear[] = "PlaylistClear";
inline constexpr char kPlaylistSave[] = "PlaylistSave";
inline constexpr char kPlaylistPrev[] = "PlaylistPrev";
inline constexpr char kPlaylistPlay[] = "PlaylistPlay";
inline constexpr char kPlaylistNext[] = "PlaylistNext";
inline constexpr std::string_view kListPanelGlyphButtons[] = {
    kPlaylistAdd, kPlaylistRemove, kPlaylistClear, kPlaylistSave, kPlaylistPrev, kPlaylistPlay, kPlaylistNext};
inline constexpr char kListPanelGrid[] = "PlayListOSD";

}  // namespace tl::skia::form_names
