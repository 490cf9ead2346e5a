// The loudness of a delivered voice. The level tool refuses a voice with nothing above its
// gate as invalid data; a voice that decodes and is silent throughout is silence, not a
// fault, and is delivered without level matching.
#pragma once

#include <string>

#include "playback/vlc_lib/vlc_lib_media_tools.h"

namespace player_core {

enum class VoiceLoudness { kMeasured, kSilent, kUnreadable };

// `level` is filled only for kMeasured. `progress` and `user` go to the level tool.
VoiceLoudness MeasureVoiceLevel(const std::wstring& path, vlc_lib::AudioLevel* level,
                                libvlc_tolvane_progress_cb progress, void* user);

}  // namespace player_core
