// Files from outside (dropped on a window, or handed to the running program by the desktop
// outside any window) sorted by kind: playlist documents go to the playlist import, SubRip
// files become the movie's subtitle, anything else opens, or, handed over while a media
// plays with "OneWindow" on, opens in another running copy. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/playlist_import_result.h"
#include "platform/sandbox_access.h"

namespace player_setup {
struct State;
}

namespace tl::app {

struct DropTargets {
  // tl::SdlPlaylist::Import (paths, mode, recursive).
  std::function<void(const std::vector<std::string>& paths, tl::PlaylistImportMode mode, bool recursive)> import;
  // tl::SdlMediaMenu::OpenSubtitle with a user's file (source 0).
  std::function<void(const std::string& path)> openSubtitle;
  // A current player exists.
  std::function<bool()> playing;
  std::function<void(const std::string& path)> openInNewInstance;
  // The open road with no completion: RequestOpenMedia (path, false, true).
  std::function<void(const std::string& path)> open;
};

// `singleFile`: handed over by the desktop outside any window. `mode`: 2 asks a lone
// playlist to replace its earlier rows (a folder named like a playlist appends instead),
// anything else appends and plays. The subtitle's access is kept in `subtitleToken`.
void OpenDroppedPath(const std::string& path, bool singleFile, tl::PlaylistImportMode mode,
                     const player_setup::State& settings, tl::platform::AccessToken& subtitleToken,
                     const DropTargets& targets);

}  // namespace tl::app
