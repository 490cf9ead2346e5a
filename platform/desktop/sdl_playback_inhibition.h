// The screen saver and display sleep kept off while media plays, through SDL.
#pragma once

#include "core/playback_inhibition_adapter.h"

namespace player::platform {

class SdlPlaybackInhibition final : public player_core::PlaybackInhibitionAdapter {
 public:
  // SDL's success. A failure writes one line to SDL's error log, and no further line until a
  // change succeeded again. Main thread.
  bool SetInhibited(bool inhibited) override;

  bool failureLogged = false;  // a failure was logged since the last success
};

}  // namespace player::platform
