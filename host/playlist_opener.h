// tl::PlaylistOpener: how the playlist and the radio open a media and show the list panel
// again: the open goes up the application's open road (PlaylistShell), the panel is written
// here from the player state. Built before both panel hosts, which borrow it; main thread only.
#pragma once

#include <functional>
#include <string>

#include "core/playlist_controller.h"
#include "host/playlist_shell.h"

namespace player_core {
struct PlayerState;
}  // namespace player_core

namespace tl {

class SharedFmxUi;

class PlaylistOpener final : public player_core::PlaylistOpenServices {
 public:
  using Completion = std::function<void(bool opened)>;

  // All borrowed; they outlive this object.
  PlaylistOpener(player_core::PlayerState& state, SharedFmxUi& ui, PlaylistShell& shell);
  PlaylistOpener(const PlaylistOpener&) = delete;
  PlaylistOpener& operator=(const PlaylistOpener&) = delete;

  bool OpenMedia(const std::wstring& location, bool skipResume, bool rememberHistory) override;
  bool OpenMediaAsync(const std::wstring& location, bool skipResume, bool rememberHistory,
                      Completion completion) override;
  // Both write the list panel (the file playlist or the radio rows) from the player state.
  void RefreshPlayback() override;
  void SyncPlaylist() override;

 private:
  player_core::PlayerState& state;
  SharedFmxUi& ui;
  PlaylistShell& shell;
};

}  // namespace tl
