/*
 * Puts a finished import into the player state according to its mode, and reports back which
 * message to show and what to refresh. Rows are always added before one is opened, because an open
 * names its row by its index in the playlist.
 */
#include "host/playlist_import_apply.h"

#include <utility>

#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "host/text_keys.h"

namespace tl {
namespace {

// The row the playlist holds for a location, or -1.
int32_t RowOf(const player_core::PlayerState& state, const std::wstring& location) {
  // Locations are compared exactly, and the first match wins if the playlist holds one twice.
  const auto& rows = state.file_playlist;
  for (size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].location == location) return static_cast<int32_t>(row);
  }
  return -1;
}

void AppendNewAndPlayFirst(player_core::PlayerState& state, std::vector<player_core::PlaylistItem> items,
                           player_core::PlaylistOpenServices& playback) {
  if (items.empty()) return;
  // Copied before the loop below moves the items away.
  const std::wstring first = items.front().location;
  std::vector<player_core::PlaylistItem> fresh;
  for (player_core::PlaylistItem& item : items) {
    // With A in the playlist and a list of A and B, only B is appended, yet A is the row that
    // plays.
    if (RowOf(state, item.location) < 0) fresh.push_back(std::move(item));
  }
  player_core::PlaylistController::AppendItems(state, std::move(fresh));
  // Looked up after the append, since the first location may be one of the rows just added.
  const int32_t row = RowOf(state, first);
  if (row >= 0) player_core::PlaylistController::OpenFileRow(state, row, true, playback, {});
}

}  // namespace

PlaylistImportApplied ApplyPlaylistImport(player_core::PlayerState& state, PlaylistImportResult result,
                                          player_core::PlaylistOpenServices& playback) {
  PlaylistImportApplied applied;
  if (result.mode == PlaylistImportMode::Replace) {
    // Tested before the state is touched, so a refused import keeps the old playlist; it also
    // returns with showPanel still false.
    if (result.partial || result.items.empty() || result.source.empty()) {
      applied.message = &text_keys::kPlaylistLoadError;
      return applied;
    }
    player_core::PlaylistController::ReplaceSourceItems(state, std::move(result.items), std::move(result.source),
                                                        false);
    applied.replaced = true;
  } else if (result.mode == PlaylistImportMode::AppendNewAndPlay) {
    if (result.partial) applied.message = &text_keys::kPlaylistPartialReadError;
    AppendNewAndPlayFirst(state, std::move(result.items), playback);
  } else {
    if (result.partial) applied.message = &text_keys::kPlaylistPartialReadError;
    const player_core::PlaylistAppendResult appended =
        player_core::PlaylistController::AppendItems(state, std::move(result.items));
    // first_row is used only when rows were appended; an import that found nothing opens nothing.
    if (appended.count > 0 && result.mode == PlaylistImportMode::AppendAndPlay)
      player_core::PlaylistController::OpenFileRow(state, appended.first_row, true, playback, {});
  }
  applied.showPanel = true;
  return applied;
}

}  // namespace tl
