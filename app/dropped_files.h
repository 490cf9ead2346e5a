// Files from outside (dropped on a window, or handed to the running program by the desktop
// outside any window) sorted by kind: playlist documents go to the playlist import, SubRip
// files become the movie's subtitle, anything else opens, or, handed over while a media
// plays with "OneWindow" on, opens in another running copy. Main thread.
#pragma once

#include <string>
#include <vector>

#include "host/playlist_import_result.h"
#include "platform/sandbox_access.h"

namespace player_setup {
struct State;
}

namespace tl::app {

class DropTargets {
 public:
  virtual ~DropTargets() = default;

  // tl::SdlPlaylist::Import (paths, mode, recursive).
  virtual void import(const std::vector<std::string>& paths, tl::PlaylistImportMode mode, bool recursive) = 0;
  // tl::SdlMediaMenu::OpenSubtitle with a user's file (source 0); false when refused.
  virtual bool QueueSubtitle(const std::string& path) = 0;
  // A current player exists.
  virtual bool hasPlayer() = 0;
  virtual void OpenInNewInstance(const std::string& path) = 0;
  // The open road with no completion, resuming and remembered in the history.
  virtual void OpenChosenMedia(const std::string& path) = 0;
};

// `singleFile`: handed over by the desktop outside any window. `mode`: 2 asks a lone
// playlist to replace its earlier rows (a folder named like a playlist is appended and played
// instead, as the import finds), 3
// (a list given at start-up) appends only the rows the playlist lacks, anything else
// appends and plays. The subtitle's access is kept in `subtitleToken`.
void OpenDroppedPath(const std::string& path, bool singleFile, tl::PlaylistImportMode mode,
                     const player_setup::State& settings, tl::platform::AccessToken& subtitleToken,
                     DropTargets& targets);

// The files of one drag onto a window, in the order dropped. One file goes as above with
// mode 2. Of several, each subtitle file goes as above; when one other file remains it goes
// as above with mode 1, and two or more go to one import that appends them and plays the
// first, so that the first plays and the rest wait in the playlist.
void OpenDroppedPaths(const std::vector<std::string>& paths, const player_setup::State& settings,
                      tl::platform::AccessToken& subtitleToken, DropTargets& targets);

}  // namespace tl::app
