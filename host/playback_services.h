// tl::PlaybackServices: the one implementation of the core's playback-flow services. The
// end-of-media chain and the playlist's commands open media, find next files and refresh the
// list panel through it: opens and the panel go to the playlist opener, a radio row to the
// radio host, the countdown up to the application's PlaylistShell. Owned by the playlist
// panel host; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/playback_flow_services.h"
#include "core/playlist_controller.h"
#include "host/playlist_shell.h"
#include "host/radio_row_opener.h"
#include "platform/sdl_compat.h"

namespace player_core {
struct PlayerState;
class NextFileServices;
}  // namespace player_core

namespace tl {

class PlaybackServices : public player_core::PlaybackFlowServices {
 public:
  // The millisecond tick clock.
  using Clock = uint64_t (*)();

  // All borrowed; they outlive this object. The clock is SDL's unless another is given; a
  // null one throws std::invalid_argument.
  PlaybackServices(player_core::PlayerState& state, const player_core::NextFileServices& nextFileServices,
                   player_core::PlaylistOpenServices& opener, RadioRowOpener& radio, PlaylistShell& shell,
                   Clock clock = &sdlcompat::TicksMs);
  ~PlaybackServices() override;
  PlaybackServices(const PlaybackServices&) = delete;
  PlaybackServices& operator=(const PlaybackServices&) = delete;

  // ---- player_core::PlaybackFlowServices ----
  uint64_t MonotonicTimeMs() const override;
  bool IsSingleRepeatEnabled() const override;
  // Keeps the playing row across the reopen.
  bool RestartCurrentMedia() override;
  player_core::NextFileSelection FindNextEpisode(const std::wstring& path) override;
  player_core::NextFileSelection FindNextNumberedPart(const std::wstring& path) override;
  // Handed to the shell, which may take it off the window's thread.
  bool LookApart(const player_core::NextFileLook& look) override;
  // With `onlyWhilePlayingFromList` and no playing row: false, nothing touched.
  bool TryPlayNextPlaylistItem(bool onlyWhilePlayingFromList) override;
  player_core::NextFileSelection FindNextDirectoryFile(const std::wstring& path) override;
  bool OpenMedia(const std::wstring& path) override;
  // Refreshes the panels; the selection is not shown.
  void ShowNextFileMessage(const player_core::NextFileSelection& selection) override;
  // Reopens the current media and, once it opened, stops it on its first frame.
  void ShowFirstFrameAndPause() override;
  void RefreshPlayback() override;
  void HandleCountdownUpdate(const player_core::AfterPlaybackCountdownUpdate& update) override;

  // ---- Queueing ----
  // One row per location (title from the location, every flag false), appended to the
  // file playlist; the panels are refreshed when a row was appended.
  player_core::PlaylistAppendResult Enqueue(const std::wstring& location);
  player_core::PlaylistAppendResult Enqueue(const std::vector<std::wstring>& locations);

 private:
  player_core::PlayerState& state;
  const player_core::NextFileServices& nextFileServices;
  player_core::PlaylistOpenServices& opener;
  RadioRowOpener& radio;
  PlaylistShell& shell;
  const Clock clock;
};

}  // namespace tl
