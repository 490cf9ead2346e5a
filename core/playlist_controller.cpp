/*
 * Turns list and toolbar events into changes of the playlist fields plus a result that tells the
 * caller what to refresh or open. The fields arrive by value but refer to the real record, so
 * writes through them last. Input and toolbar handlers open nothing themselves: they name a target
 * row, and OpenFileRow does the opening and updates the playing row once the outcome is known.
 * Going back takes two steps, FindPrevious and then CompletePreviousOpen, so that a failed open
 * does not use up the history entry.
 */
#include "core/playlist_controller.h"

#include <utility>

#include "core/player_state.h"

namespace player_core {
namespace {

// The sign is tested first, since -1 cast to size_t would become a huge number.
bool InRange(int32_t row, size_t size) { return row >= 0 && static_cast<size_t>(row) < size; }

PlaylistInputResult RefreshOnly() { return {true, PlaylistOpenTarget::Nothing, -1}; }

bool HasSource(const PlaylistStateFields& state) { return !state.playlist_source_location.empty(); }

// source_row_open set means folded: the grid then answers to its source row alone. Unfolding
// starts without a selection.
void Unfold(PlaylistStateFields& state) {
  state.source_row_open = false;
  state.playlist_selected_row = -1;
}

}  // namespace

bool PlaylistController::ToggleFilePlaylistPanel(PlaylistStateFields state, bool panelVisible) {
  // From radio mode the panel stays or becomes visible, because the press switches lists; in file
  // mode it flips the visibility.
  const bool visible = state.radio_list_shown != 0 || !panelVisible;
  state.radio_list_shown = 0;
  return visible;
}

void PlaylistController::ReplaceSourceItems(PlaylistStateFields state, std::vector<PlaylistItem> items,
                                            std::wstring sourceLocation, bool openFirstRow) {
  state.file_playlist = std::move(items);
  state.playlist_source_location = std::move(sourceLocation);
  state.radio_list_shown = 0;
  // With openFirstRow, row 0 is marked as playing before any open has run; otherwise nothing is
  // marked and the document starts folded.
  const int32_t row = openFirstRow ? 0 : -1;
  state.playlist_selected_row = row;
  state.playlist_playing_row = row;
  state.source_row_open = !openFirstRow;
}

PlaylistInputResult PlaylistController::HandleListInput(PlaylistStateFields state, PlaylistInputEvent event,
                                                        int row, int column) {
  if (state.radio_list_shown != 0) {
    state.radio_selected_row = row;
    if (event == PlaylistInputEvent::Press) return {true, PlaylistOpenTarget::RadioRow, row};
    return RefreshOnly();
  }
  // A source document puts its own row above the files and moves the tick column from 0 to 1, so s
  // offsets both. With a source, grid row 3 is file row 2.
  const int s = HasSource(state) ? 1 : 0;
  if (s == 1 && state.source_row_open) {
    if (event == PlaylistInputEvent::Press && row == 0) Unfold(state);
    return RefreshOnly();
  }
  if (s == 1 && row == 0) {
    if (event == PlaylistInputEvent::Press) {
      state.source_row_open = true;
      state.playlist_selected_row = -1;
    }
    return RefreshOnly();
  }
  const int file_row = row - s;
  // The selection follows any event and is not range-checked here; OpenFileRow refuses a row
  // outside the list.
  state.playlist_selected_row = file_row;
  // Double presses in the tick column are excluded, so quick ticking never starts playback. No
  // refresh is asked for, as a successful open refreshes the panels itself.
  if (event == PlaylistInputEvent::DoublePress && column != s)
    return {false, PlaylistOpenTarget::FileRow, file_row};
  if (event == PlaylistInputEvent::Press && column == s && InRange(file_row, state.file_playlist.size())) {
    PlaylistItem& item = state.file_playlist[static_cast<size_t>(file_row)];
    item.checked = !item.checked;
  }
  return RefreshOnly();
}

PlaylistToolbarResult PlaylistController::HandleToolbarCommand(PlaylistStateFields state,
                                                               PlaylistToolbarCommand command, bool repeatAll) {
  PlaylistToolbarResult result;
  result.handled = true;
  switch (command) {
    case PlaylistToolbarCommand::Remove: {
      const PlaylistRemoveResult removed = RemoveSelection(state);
      result.refresh_panel = removed.changed;
      result.playlist_changed = removed.changed;
      result.handled = removed.changed;
      result.source_cleared = removed.source_cleared;
      return result;
    }
    case PlaylistToolbarCommand::Clear:
      ClearFilePlaylist(state);
      result.refresh_panel = result.source_cleared = result.playlist_changed = true;
      return result;
    case PlaylistToolbarCommand::Play:
      // While folded the file rows are out of sight, so Play first unfolds the list and opens
      // nothing.
      if (HasSource(state) && state.source_row_open) {
        Unfold(state);
        result.refresh_panel = true;
        return result;
      }
      result.open_target = PlaylistOpenTarget::FileRow;
      result.row = state.playlist_selected_row;
      return result;
    case PlaylistToolbarCommand::Next: {
      const size_t size = state.file_playlist.size();
      if (size == 0) return result;
      // Counts from the playing row, else from the selected one, else starts at row 0. With three
      // rows and row 2 playing, next is 3, past the end: repeatAll wraps to 0, otherwise the
      // command is handled without a target.
      const int32_t current =
          state.playlist_playing_row >= 0 ? state.playlist_playing_row : state.playlist_selected_row;
      const int64_t next = current < 0 ? 0 : int64_t{current} + 1;
      if (next < static_cast<int64_t>(size)) {
        result.open_target = PlaylistOpenTarget::FileRow;
        result.row = static_cast<int32_t>(next);
      } else if (repeatAll) {
        result.open_target = PlaylistOpenTarget::FileRow;
        result.row = 0;
      }
      return result;
    }
  }
  return result;
}

PlaylistRemoveResult PlaylistController::RemoveSelection(PlaylistStateFields state) {
  std::vector<PlaylistItem>& rows = state.file_playlist;
  if (rows.empty()) return {false, false};
  bool any_checked = false;
  // A single ticked row is enough to make the ticks decide; the selection then no longer matters.
  for (const PlaylistItem& item : rows) any_checked = any_checked || item.checked;

  // Maps old rows to new ones, -1 for removed. Removing row 1 of four gives 0, -1, 1, 2, so a
  // playing row 3 becomes 2, and a playing row 1 becomes none.
  std::vector<int32_t> new_index(rows.size(), -1);
  std::vector<PlaylistItem> kept;
  kept.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const bool remove = any_checked ? rows[i].checked : static_cast<int64_t>(i) == state.playlist_selected_row;
    if (remove) continue;
    new_index[i] = static_cast<int32_t>(kept.size());
    kept.push_back(std::move(rows[i]));
    kept.back().checked = false;
  }
  auto follow = [&](int32_t row) { return InRange(row, new_index.size()) ? new_index[static_cast<size_t>(row)] : -1; };
  state.playlist_selected_row = follow(state.playlist_selected_row);
  state.playlist_playing_row = follow(state.playlist_playing_row);
  rows = std::move(kept);
  if (!rows.empty()) return {true, false};
  // An empty playlist must not keep its source, or the grid would go on reserving a source row.
  state.playlist_source_location.clear();
  state.source_row_open = false;
  return {true, true};
}

// Resets list fields alone; the open media and its path are not touched. Reports a change even if
// the list was already empty.
PlaylistRemoveResult PlaylistController::ClearFilePlaylist(PlaylistStateFields state) {
  state.file_playlist.clear();
  state.playlist_selected_row = -1;
  state.playlist_playing_row = -1;
  state.playlist_source_location.clear();
  state.source_row_open = false;
  return {true, true};
}

PlaylistAppendResult PlaylistController::AppendItems(PlaylistStateFields state, std::vector<PlaylistItem> items) {
  // Nothing to append leaves the selection and the folding as they were.
  if (items.empty()) return {};
  PlaylistAppendResult result;
  // Taken before the rows are added: five rows plus two new ones give first_row 5 and count 2.
  result.first_row = static_cast<int32_t>(state.file_playlist.size());
  result.count = items.size();
  for (PlaylistItem& item : items) state.file_playlist.push_back(std::move(item));
  if (state.playlist_selected_row < 0) state.playlist_selected_row = result.first_row;
  state.source_row_open = false;
  return result;
}

bool PlaylistController::OpenFileRow(PlaylistStateFields state, int row, bool rememberHistory,
                                     PlaylistOpenServices& services, std::function<void(bool opened)> done) {
  // A refused row still reports through `done`, before this returns, and leaves the selection
  // alone.
  if (!InRange(row, state.file_playlist.size()) || state.file_playlist[static_cast<size_t>(row)].location.empty()) {
    if (done) done(false);
    return false;
  }
  state.playlist_selected_row = row;
  // Copies, because the playlist may be changed or replaced before the completion runs.
  const std::wstring location = state.file_playlist[static_cast<size_t>(row)].location;
  const std::wstring title = state.file_playlist[static_cast<size_t>(row)].title;
  state.opening_playlist_row = true;
  // A failed open leaves the playing row, the title and the panels as they were.
  auto completion = [state, row, location, title, &services, done = std::move(done)](bool opened) {
    // Cleared before the refresh calls below, as the completion may run while OpenMediaAsync is
    // still on the stack.
    state.opening_playlist_row = false;
    if (opened) {
      // The row number counts only if that row still holds the opened location; after a removal or
      // replacement no row is marked as playing.
      const bool same_row = InRange(row, state.file_playlist.size()) &&
                            state.file_playlist[static_cast<size_t>(row)].location == location;
      state.playlist_playing_row = same_row ? row : -1;
      state.media_title = title;
      // Refreshing comes after the row and title are stored, so that the panels can read the new
      // values.
      services.RefreshPlayback();
      services.SyncPlaylist();
    }
    if (done) done(opened);
  };
  const bool started = services.OpenMediaAsync(location, true, rememberHistory, std::move(completion));
  // Also cleared here for a completion that comes later; otherwise an unrelated media reset in
  // between would keep the old playing row.
  state.opening_playlist_row = false;
  return started;
}

PlaylistPreviousResult PlaylistController::FindPrevious(PlaylistStateFields state,
                                                        const PlaylistPathServices& paths) {
  std::vector<std::wstring>& history = state.playback_history;
  while (!history.empty()) {
    const std::wstring& newest = history.back();
    // Skips the media now open and local files that are gone. The network test comes first, so a
    // URL is not looked up on disk.
    if (!paths.PathsEqualInsensitive(newest, state.media_path) &&
        (paths.IsNetworkLocation(newest) || paths.IsExistingFile(newest))) {
      PlaylistPreviousResult result;
      result.found = true;
      // Copied out, while the entry itself stays in the history until CompletePreviousOpen removes
      // it.
      result.path = newest;
      // The first matching row wins among duplicates; -1 means the path is not in the playlist.
      for (size_t i = 0; i < state.file_playlist.size(); ++i) {
        if (paths.PathsEqualInsensitive(state.file_playlist[i].location, newest)) {
          result.row = static_cast<int32_t>(i);
          break;
        }
      }
      return result;
    }
    history.pop_back();
  }
  return {};
}

void PlaylistController::CompletePreviousOpen(PlaylistStateFields state, bool opened) {
  // Relies on the newest entry still being the one FindPrevious returned. If the open itself
  // appended an entry, that one would be dropped instead.
  if (opened && !state.playback_history.empty()) state.playback_history.pop_back();
}

}  // namespace player_core

namespace player_core {

// These overloads borrow the fields from the player state and forward, so both forms share one set
// of rules.
bool PlaylistController::ToggleFilePlaylistPanel(PlayerState& state, bool panelVisible) {
  return ToggleFilePlaylistPanel(PlaylistFieldsOf(state), panelVisible);
}
void PlaylistController::ReplaceSourceItems(PlayerState& state, std::vector<PlaylistItem> items,
                                            std::wstring sourceLocation, bool openFirstRow) {
  ReplaceSourceItems(PlaylistFieldsOf(state), std::move(items), std::move(sourceLocation), openFirstRow);
}
PlaylistInputResult PlaylistController::HandleListInput(PlayerState& state, PlaylistInputEvent event, int row,
                                                        int column) {
  return HandleListInput(PlaylistFieldsOf(state), event, row, column);
}
PlaylistToolbarResult PlaylistController::HandleToolbarCommand(PlayerState& state, PlaylistToolbarCommand command,
                                                               bool repeatAll) {
  return HandleToolbarCommand(PlaylistFieldsOf(state), command, repeatAll);
}
PlaylistRemoveResult PlaylistController::RemoveSelection(PlayerState& state) {
  return RemoveSelection(PlaylistFieldsOf(state));
}
PlaylistRemoveResult PlaylistController::ClearFilePlaylist(PlayerState& state) {
  return ClearFilePlaylist(PlaylistFieldsOf(state));
}
PlaylistAppendResult PlaylistController::AppendItems(PlayerState& state, std::vector<PlaylistItem> items) {
  return AppendItems(PlaylistFieldsOf(state), std::move(items));
}
bool PlaylistController::OpenFileRow(PlayerState& state, int row, bool rememberHistory,
                                     PlaylistOpenServices& services, std::function<void(bool opened)> done) {
  // The completion keeps references, not a snapshot, and so writes to the record as it is by then.
  return OpenFileRow(PlaylistFieldsOf(state), row, rememberHistory, services, std::move(done));
}
PlaylistPreviousResult PlaylistController::FindPrevious(PlayerState& state, const PlaylistPathServices& paths) {
  return FindPrevious(PlaylistFieldsOf(state), paths);
}
void PlaylistController::CompletePreviousOpen(PlayerState& state, bool opened) {
  CompletePreviousOpen(PlaylistFieldsOf(state), opened);
}

}  // namespace player_core
