// Decisions about the file playlist and the list panel's mode: radio or file list,
// replacing the playlist by a document, row presses, toolbar commands, appending rows,
// opening a row through the host and the "previous" search. No state of its own; main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/playlist_item.h"
#include "core/playlist_services.h"
#include "core/playlist_state_fields.h"

namespace player_core {

enum class PlaylistInputEvent : int32_t { None = 0, Press = 1, DoublePress = 2 };
enum class PlaylistToolbarCommand : int32_t { Remove = 0, Clear = 1, Play = 2, Next = 3 };
enum class PlaylistOpenTarget : int32_t { Nothing = 0, FileRow = 1, RadioRow = 2 };

struct PlaylistInputResult {
  bool refresh_panel = false;
  PlaylistOpenTarget open_target = PlaylistOpenTarget::Nothing;
  int32_t row = -1;
  bool operator==(const PlaylistInputResult&) const = default;
};

struct PlaylistToolbarResult {
  bool handled = false;
  bool refresh_panel = false;
  bool source_cleared = false;
  bool playlist_changed = false;
  PlaylistOpenTarget open_target = PlaylistOpenTarget::Nothing;
  int32_t row = -1;
  bool operator==(const PlaylistToolbarResult&) const = default;
};

struct PlaylistRemoveResult {
  bool changed = false;
  bool source_cleared = false;
  bool operator==(const PlaylistRemoveResult&) const = default;
};

struct PlaylistAppendResult {
  int32_t first_row = -1;  // -1 when nothing was appended
  uint64_t count = 0;
};

struct PlaylistPreviousResult {
  bool found = false;
  std::wstring path;
  int32_t row = -1;
};

// How the controller opens media; implemented by the host's playback services.
class PlaylistOpenServices {
 public:
  virtual ~PlaylistOpenServices() = default;
  // Opens now; true when the open was started.
  virtual bool OpenMedia(const std::wstring& location, bool skipResume, bool rememberHistory) = 0;
  // Starts opening; `completion` runs once on the main thread with the outcome, possibly
  // after this returned.
  virtual bool OpenMediaAsync(const std::wstring& location, bool skipResume, bool rememberHistory,
                              std::function<void(bool opened)> completion) = 0;
  virtual void RefreshPlayback() = 0;
  virtual void SyncPlaylist() = 0;
};

struct PlayerState;

// Every operation exists for the player state and for its borrowed fields alike.
class PlaylistController {
 public:
  static bool ToggleFilePlaylistPanel(PlayerState& state, bool panelVisible);
  static void ReplaceSourceItems(PlayerState& state, std::vector<PlaylistItem> items, std::wstring sourceLocation,
                                 bool openFirstRow);
  static PlaylistInputResult HandleListInput(PlayerState& state, PlaylistInputEvent event, int row, int column);
  static PlaylistToolbarResult HandleToolbarCommand(PlayerState& state, PlaylistToolbarCommand command,
                                                    bool repeatAll);
  static PlaylistRemoveResult RemoveSelection(PlayerState& state);
  static PlaylistRemoveResult ClearFilePlaylist(PlayerState& state);
  static PlaylistAppendResult AppendItems(PlayerState& state, std::vector<PlaylistItem> items);
  // The state must outlive the completion (the one player state does).
  static bool OpenFileRow(PlayerState& state, int row, bool rememberHistory, PlaylistOpenServices& services,
                          std::function<void(bool opened)> done);
  static PlaylistPreviousResult FindPrevious(PlayerState& state, const PlaylistPathServices& paths);
  static void CompletePreviousOpen(PlayerState& state, bool opened);

  // The visibility the list panel must get; the panel leaves radio mode.
  static bool ToggleFilePlaylistPanel(PlaylistStateFields state, bool panelVisible);
  // The playlist becomes the items of one document, opened at row 0 or shown folded.
  static void ReplaceSourceItems(PlaylistStateFields state, std::vector<PlaylistItem> items,
                                 std::wstring sourceLocation, bool openFirstRow);
  // `row` and `column` are the grid cell of the event.
  static PlaylistInputResult HandleListInput(PlaylistStateFields state, PlaylistInputEvent event, int row,
                                             int column);
  static PlaylistToolbarResult HandleToolbarCommand(PlaylistStateFields state, PlaylistToolbarCommand command,
                                                    bool repeatAll);
  // The ticked rows, else the selected one.
  static PlaylistRemoveResult RemoveSelection(PlaylistStateFields state);
  static PlaylistRemoveResult ClearFilePlaylist(PlaylistStateFields state);
  static PlaylistAppendResult AppendItems(PlaylistStateFields state, std::vector<PlaylistItem> items);
  // Opens a row with the resume point skipped. `done` (may be empty) gets the outcome;
  // `services` and the state must outlive the completion.
  static bool OpenFileRow(PlaylistStateFields state, int row, bool rememberHistory,
                          PlaylistOpenServices& services, std::function<void(bool opened)> done);
  // Walks the history from its newest entry; unusable newer entries are removed.
  static PlaylistPreviousResult FindPrevious(PlaylistStateFields state, const PlaylistPathServices& paths);
  // A successful "previous" open consumes the newest history entry.
  static void CompletePreviousOpen(PlaylistStateFields state, bool opened);
};

}  // namespace player_core
