// What the end-of-media chain needs to find and open media and to refresh the panels
// (implemented by tl::PlaybackServices). Borrowed for one call; main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/after_playback_action.h"
#include "core/next_file_controller.h"

namespace player_core {

class PlaybackFlowServices {
 public:
  virtual ~PlaybackFlowServices() = default;

  // The millisecond tick clock.
  virtual uint64_t MonotonicTimeMs() const = 0;
  // Repeat of the current media is on.
  virtual bool IsSingleRepeatEnabled() const = 0;
  // Plays the current media again from its start; true when it did.
  virtual bool RestartCurrentMedia() = 0;
  virtual NextFileSelection FindNextEpisode(const std::wstring& media_path) = 0;
  virtual NextFileSelection FindNextNumberedPart(const std::wstring& media_path) = 0;
  // Opens the next row of the file playlist; true when it did. `from_chain` is true
  // when the end-of-media chain asks.
  virtual bool TryPlayNextPlaylistItem(bool from_chain) = 0;
  virtual NextFileSelection FindNextDirectoryFile(const std::wstring& media_path) = 0;
  // Opens the found file; true on success.
  virtual bool OpenMedia(const std::wstring& path) = 0;
  // Announces the file that was opened.
  virtual void ShowNextFileMessage(const NextFileSelection& selection) = 0;
  // The natural end with nothing to play: the first frame, paused.
  virtual void ShowFirstFrameAndPause() = 0;
  virtual void RefreshPlayback() = 0;
  // Reports the start of a countdown.
  virtual void HandleCountdownUpdate(const AfterPlaybackCountdownUpdate& update) = 0;
};

}  // namespace player_core
