// The settings services' two audio-output questions, answered by the playback library.
#pragma once

#include "platform/posix_settings_services.h"

namespace player::platform {

// Both functions list the system's output devices afresh at every call (slow: they ask
// the audio system). Any thread.
AudioOutputQueries VlcAudioOutputQueries();

}  // namespace player::platform
