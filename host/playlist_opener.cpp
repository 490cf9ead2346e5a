/*
 * Joins the playlist's open requests to the application's shell and writes the list panel from the
 * player state. The two open methods share one path, and so do the two refresh methods.
 */
#include "host/playlist_opener.h"

#include <utility>

#include "core/player_state.h"
#include "core/playlist_panel_logic.h"
#include "host/shared_fmx_ui.h"

namespace tl {

PlaylistOpener::PlaylistOpener(player_core::PlayerState& state, SharedFmxUi& ui, PlaylistShell& shell)
    : state(state), ui(ui), shell(shell) {}

// Without a completion, the returned value tells only that the open was started.
bool PlaylistOpener::OpenMedia(const std::wstring& location, bool skipResume, bool rememberHistory) {
  return OpenMediaAsync(location, skipResume, rememberHistory, {});
}

bool PlaylistOpener::OpenMediaAsync(const std::wstring& location, bool skipResume, bool rememberHistory,
                                    Completion completion) {
  using player_core::History;
  using player_core::ResumeChoice;
  return shell.OpenPlaylistMedia(location, skipResume ? ResumeChoice::kSkip : ResumeChoice::kResume,
                                 rememberHistory ? History::kRemember : History::kForget, std::move(completion));
}

void PlaylistOpener::RefreshPlayback() { SyncPlaylist(); }

void PlaylistOpener::SyncPlaylist() {
  // The presentation is built anew from the state at each call, so a caller changes the state
  // first and syncs afterwards.
  player_core::ApplyPlaylistPresentation(ui.scene(SharedUiPanel::PanelList),
                                         player_core::BuildPlaylistPresentation(state, state.settings.repeat2));
}

}  // namespace tl
