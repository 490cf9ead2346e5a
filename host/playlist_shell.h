// tl::PlaylistShell: what the playlist's and the radio's opens and the playback services ask
// of the application above the hosts: the open road and the after-playback countdown's
// display. Implemented by the application root; main thread only.
#pragma once

#include <functional>
#include <string>

#include "core/open_choices.h"
#include "core/playback_flow_services.h"

namespace tl {

class PlaylistShell {
 public:
  // Starts opening a media; true when the open was started. `completion` (may be empty)
  // gets the outcome on the main thread, possibly after this returned.
  virtual bool OpenPlaylistMedia(const std::wstring& path, player_core::ResumeChoice resume,
                                 player_core::History history, std::function<void(bool opened)> completion) = 0;
  virtual void CountdownChanged(const player_core::AfterPlaybackCountdownUpdate& update) = 0;
  // Takes the chain's look for the next file off the window's thread: true when it did, and
  // the shell goes on with the chain once the look found. False: the chain looks at once.
  virtual bool LookForNextFile(const player_core::NextFileLook&) { return false; }

 protected:
  ~PlaylistShell() = default;
};

}  // namespace tl
