// The text cues of one Matroska track that are on screen at a moment, read from the file
// itself. The playback core hands a track's blocks to its decoder only while the track is
// selected, so a decoder made for a track switched on in the middle of a cue never sees
// that cue; this reads it. Any thread; blocks on the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modules/tolvane_vt_avcodec/subtitle_text/subtitle_carry.h"

namespace tl::vlc_plugins {

// How far before `time_us` a cue may have begun and still be found.
inline constexpr int64_t kRunningCueLookBack = 30'000'000;

// The cues of stream `stream_index` (counted as the file lists its tracks) shown at
// `time_us` (start <= time < start + length), in file order, with starts and lengths in
// microseconds of the file's time. Empty for a file that is no Matroska, a stream that is
// no SubRip or plain text one or of another language than `language` (when both name one),
// or a file that cannot be read.
std::vector<SubtitleCue> ReadRunningCues(const std::string& path, int stream_index, const std::string& language,
                                         int64_t time_us);

}  // namespace tl::vlc_plugins
