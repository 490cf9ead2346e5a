// The media files of one folder, for the playlist import.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/playlist_item.h"

namespace tl {

// Appends a row for every regular file with a media extension in the folder (UTF-8
// path), its files and subfolders taken in the folder's order (FolderNameBefore), and below
// its subfolders when `recursive`.
// A folder reached through a symbolic link is never entered, nor one already being
// listed higher up (a bind mount of its parent); unreadable folders and entries are
// skipped, and so are names that are not valid UTF-8. False when `cancelled` (may be
// empty) answered true; the rows found so far stay for the caller to drop. Slow.
bool ListPlaylistFolder(const std::string& folder, bool recursive, std::vector<player_core::PlaylistItem>& rows,
                        const std::function<bool()>& cancelled);

}  // namespace tl
