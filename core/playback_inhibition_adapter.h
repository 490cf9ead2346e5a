// Keeps the display awake while media plays (implemented by
// player::platform::SdlPlaybackInhibition). Main thread.
#pragma once

namespace player_core {

class PlaybackInhibitionAdapter {
 public:
  virtual ~PlaybackInhibitionAdapter() = default;
  // True stops the screen saver and display sleep, false lets them run again; false when the
  // system refused, so the caller tries again later.
  virtual bool SetInhibited(bool inhibited) = 0;
};

}  // namespace player_core
