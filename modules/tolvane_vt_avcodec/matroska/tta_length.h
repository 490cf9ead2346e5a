// The sample count of a TTA track in a local Matroska file. The playback core's Matroska
// reader gives FFmpeg's TTA decoder a header whose sample count is unknown, and the decoder
// then takes the last frame, shorter than the others, for a damaged one: the last second of
// the sound is lost, and a clip of a few seconds ends before its clock has run. FFmpeg's own
// reader counts the samples from the file's duration. Reads the file; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tl::vlc_plugins {

// The sample count of the file's stream `stream_index` as FFmpeg's reader heads it, when that
// stream is TTA; nullopt otherwise or when the file cannot be read.
std::optional<uint32_t> MatroskaTtaSamples(const std::string& path, int stream_index);

}  // namespace tl::vlc_plugins
