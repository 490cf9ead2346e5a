// What the playback commands need of the user interface (implemented by tl::PlaybackHost).
// Borrowed for one call; main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/keyed_text.h"

namespace player_core {

struct PlayerState;

class PlaybackHost {
 public:
  virtual ~PlaybackHost() = default;

  // Stop the voice-over narrator.
  virtual void StopLector() = 0;
  // Volume changes are impossible now (passthrough audio).
  virtual bool VolumeControlBlocked() const = 0;
  // Tell the user why.
  virtual void ShowVolumeControlBlocked() = 0;
  // Bring the narrator's volume in line with the main volume or mute state.
  virtual void ApplyLectorVolume() = 0;
  // The entry's text in the UI language, else its Polish text; never null, valid at least
  // until the next call.
  virtual const wchar_t* Text(const player::platform::KeyedText& text) const = 0;
  // A transient text in the status line.
  virtual void ShowText(const wchar_t* text) = 0;
  // Reopens a stopped media synchronously (the commands here do not use it).
  virtual bool ReopenStoppedMedia(PlayerState& state, const std::wstring& path) = 0;
  // Reopens a stopped or failed media; `completion` runs once, on the main thread, with
  // the outcome (possibly after this returned).
  virtual void ReopenStoppedMediaAsync(PlayerState& state, const std::wstring& path,
                                       std::function<void(bool opened)> completion) = 0;
  // Pause or resume the narrator with the movie.
  virtual void SetLectorPaused(bool paused) = 0;
  // Refresh the panels after a command.
  virtual void RefreshPlaybackState() = 0;
};

}  // namespace player_core
