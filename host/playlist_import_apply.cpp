#include "host/playlist_import_apply.h"

#include <utility>

#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "host/text_keys.h"

namespace tl {

PlaylistImportApplied ApplyPlaylistImport(player_core::PlayerState& state, PlaylistImportResult result,
                                          player_core::PlaylistOpenServices& playback) {
  PlaylistImportApplied applied;
  if (result.mode == PlaylistImportMode::Replace) {
    if (result.partial || result.items.empty() || result.source.empty()) {
      applied.message = &text_keys::kPlaylistLoadError;
      return applied;
    }
    player_core::PlaylistController::ReplaceSourceItems(state, std::move(result.items), std::move(result.source),
                                                        false);
    applied.replaced = true;
  } else {
    if (result.partial) applied.message = &text_keys::kPlaylistPartialReadError;
    const player_core::PlaylistAppendResult appended =
        player_core::PlaylistController::AppendItems(state, std::move(result.items));
    if (appended.count > 0 && result.mode == PlaylistImportMode::AppendAndPlay)
      player_core::PlaylistController::OpenFileRow(state, appended.first_row, true, playback, {});
  }
  applied.showPanel = true;
  return applied;
}

}  // namespace tl
