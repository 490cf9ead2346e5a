// What one playlist import asked for and what it found: the record the import worker
// hands from its thread to the playlist panel host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/playlist_item.h"

namespace tl {

enum class PlaylistImportMode : int32_t {
  Append = 0,         // append the rows
  AppendAndPlay = 1,  // append the rows and play the first new one
  Replace = 2,        // the playlist becomes the rows of one source document
  // A list given at start-up: its rows that the playlist does not hold yet are appended,
  // and its first row plays, so the same list given at every start does not pile up.
  AppendNewAndPlay = 3,
};

// An import that plays what it found once it is taken: the open of a list waits for it.
inline bool ImportPlays(PlaylistImportMode mode) {
  return mode == PlaylistImportMode::AppendAndPlay || mode == PlaylistImportMode::AppendNewAndPlay;
}

struct PlaylistImportResult {
  // In the order of the locations and, within a document or folder, in its order.
  std::vector<player_core::PlaylistItem> items;
  // A playlist document could not be read, fetched or parsed, or a file named on its own
  // was of no kind the playlist takes.
  bool partial = false;
  PlaylistImportMode mode = PlaylistImportMode::Append;
  // The one location of a request in AppendAndPlay or Replace mode; empty otherwise.
  std::wstring source;
};

}  // namespace tl
