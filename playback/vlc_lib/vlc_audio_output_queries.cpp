/*
 * Hands vlc_lib's device queries to the settings services as two captureless callables.
 */
#include "playback/vlc_lib/vlc_audio_output_queries.h"

#include "playback/vlc_lib/vlc_lib.h"

namespace player::platform {

AudioOutputQueries VlcAudioOutputQueries() {
  AudioOutputQueries queries;
  // An empty id gives true without listing devices.
  queries.has_output_id = [](const std::string& id) { return vlc_lib::HasSystemAudioOutputId(id); };
  queries.default_output_name = [] {
    std::wstring name;
    // Failure reaches the caller only as an empty name.
    if (!vlc_lib::GetSystemDefaultAudioOutputName(&name)) name.clear();
    return name;
  };
  return queries;
}

}  // namespace player::platform
