// Takes one finished playlist import into the player state: what the playlist panel host
// does with a result before it shows the message and the panel. Main thread.
#pragma once

#include "host/playlist_import_result.h"
#include "platform/keyed_text.h"

namespace player_core {
struct PlayerState;
class PlaylistOpenServices;
}  // namespace player_core

namespace tl {

struct PlaylistImportApplied {
  const player::platform::KeyedText* message = nullptr;  // for the message box; may be null
  bool showPanel = false;  // the list panel is shown and refreshed
  bool replaced = false;   // the file playlist became the source's rows: save it
};

// Replace mode: the rows of a whole, non-empty document with a source replace the
// playlist, folded under the source; anything less changes nothing and asks for
// "PlaylistLoadError". Append modes: the rows are appended ("PlaylistPartialReadError"
// when a document failed), and AppendAndPlay opens the first new row through `playback`;
// AppendNewAndPlay appends only the rows whose locations the playlist did not hold before
// and opens the row of the first location.
PlaylistImportApplied ApplyPlaylistImport(player_core::PlayerState& state, PlaylistImportResult result,
                                          player_core::PlaylistOpenServices& playback);

}  // namespace tl
