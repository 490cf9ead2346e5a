/*
 * Carries out the steps of the playback flow on the shared player state: it picks what plays next,
 * hands the open to the playlist opener or the radio, and has the list panel written again. The
 * searches for a next file go straight to NextFileController with the borrowed file services.
 * Settings and the playing row are read from the state at each call, so a change made between two
 * calls takes effect. Whoever changes the playlist through other code has to call RefreshPlayback
 * afterwards for the panel to follow.
 */
#include "host/playback_services.h"

#include <stdexcept>
#include <utility>

#include "core/next_file_controller.h"
#include "core/player_state.h"
#include "core/playlist_documents.h"

namespace tl {

PlaybackServices::PlaybackServices(player_core::PlayerState& state,
                                   const player_core::NextFileServices& nextFileServices,
                                   player_core::PlaylistOpenServices& opener, RadioRowOpener& radio,
                                   PlaylistShell& shell, Clock clock)
    : state(state), nextFileServices(nextFileServices), opener(opener), radio(radio), shell(shell), clock(clock) {
  // Tested once here, so MonotonicTimeMs can call the clock without a check.
  if (clock == nullptr) throw std::invalid_argument("PlaybackServices: nullptr");
}

PlaybackServices::~PlaybackServices() = default;

uint64_t PlaybackServices::MonotonicTimeMs() const { return clock(); }

// The two flags are read together: repeat1 alone repeats one media, while both set mean repeat all
// in TryPlayNextPlaylistItem.
bool PlaybackServices::IsSingleRepeatEnabled() const {
  return state.settings.repeat1 && !state.settings.repeat2;
}

bool PlaybackServices::RestartCurrentMedia() {
  // A copy, because the opener takes a reference and an open may rewrite state.media_path while it
  // is in use.
  const std::wstring path = state.media_path;
  // Raised only around the open and only when a row is playing: row 0 raises it, -1 does not. It
  // is lowered again whether or not the open succeeded, so a later open does not inherit it.
  state.opening_playlist_row = state.playlist_playing_row >= 0;
  const bool opened = opener.OpenMedia(path, true, true);
  state.opening_playlist_row = false;
  return opened;
}

player_core::NextFileSelection PlaybackServices::FindNextEpisode(const std::wstring& path) {
  return player_core::NextFileController::FindNextEpisode(nextFileServices, path);
}

player_core::NextFileSelection PlaybackServices::FindNextNumberedPart(const std::wstring& path) {
  return player_core::NextFileController::FindNextNumberedPart(nextFileServices, path);
}

bool PlaybackServices::LookApart(const player_core::NextFileLook& look) { return shell.LookForNextFile(look); }

bool PlaybackServices::TryPlayNextPlaylistItem(bool onlyWhilePlayingFromList) {
  if (onlyWhilePlayingFromList && state.playlist_playing_row < 0) return false;
  const bool repeat_all = state.settings.repeat1 && state.settings.repeat2;
  // The controller only chooses the next row and its kind; the open happens in the switch below.
  // With nothing to open, the result is false.
  const player_core::PlaylistToolbarResult next = player_core::PlaylistController::HandleToolbarCommand(
      state, player_core::PlaylistToolbarCommand::Next, repeat_all);
  switch (next.open_target) {
    case player_core::PlaylistOpenTarget::FileRow:
      return player_core::PlaylistController::OpenFileRow(state, next.row, true, opener, {});
    case player_core::PlaylistOpenTarget::RadioRow:
      return radio.OpenRow(next.row);
    case player_core::PlaylistOpenTarget::Nothing:
      break;
  }
  return false;
}

player_core::NextFileSelection PlaybackServices::FindNextDirectoryFile(const std::wstring& path) {
  return player_core::NextFileController::FindNextDirectoryFile(nextFileServices, path);
}

// Unlike a restart, this open does not skip the resume point; both are remembered in the history.
bool PlaybackServices::OpenMedia(const std::wstring& path) {
  return opener.OpenMedia(path, false, true);
}

void PlaybackServices::ShowNextFileMessage(const player_core::NextFileSelection&) { opener.SyncPlaylist(); }

void PlaybackServices::ShowFirstFrameAndPause() {
  const std::wstring path = state.media_path;
  player_core::PlayerState& player_state = state;
  // The outcome may come after this method returned, so the callback captures the player state
  // itself and not this object.
  opener.OpenMediaAsync(path, true, true, [&player_state](bool opened) {
    // A failed open leaves the resume fields as they were.
    if (!opened) return;
    // The pause is applied with a pending resume seek only; a seek to 0 carries it, so the
    // reopened media stops on its first frame instead of playing again.
    player_state.resume_paused = true;
    player_state.resume_pending = true;
    player_state.resume_ms = 0;
    player_state.resume_fraction = 0.0f;
  });
}

void PlaybackServices::RefreshPlayback() { opener.SyncPlaylist(); }

void PlaybackServices::HandleCountdownUpdate(const player_core::AfterPlaybackCountdownUpdate& update) {
  shell.CountdownChanged(update);
}

player_core::PlaylistAppendResult PlaybackServices::Enqueue(const std::wstring& location) {
  return Enqueue(std::vector<std::wstring>{location});
}

player_core::PlaylistAppendResult PlaybackServices::Enqueue(const std::vector<std::wstring>& locations) {
  std::vector<player_core::PlaylistItem> rows;
  rows.reserve(locations.size());
  for (const std::wstring& location : locations) {
    player_core::PlaylistItem row;
    row.title = player_core::PlaylistTitleForLocation(location);
    row.location = location;
    rows.push_back(std::move(row));
  }
  const player_core::PlaylistAppendResult appended =
      player_core::PlaylistController::AppendItems(state, std::move(rows));
  // An append that added no row leaves the panel alone.
  if (appended.count > 0) opener.SyncPlaylist();
  return appended;
}

}  // namespace tl
