// The sample count of a TTA track in a local Matroska file. The playback core's Matroska
// reader gives FFmpeg's TTA decoder a header whose sample count is unknown, and the decoder
// then takes the last frame, shorter than the others, for a damaged one: the last second of
// the sound is lost, and a clip of a few seconds ends before its clock has run. FFmpeg's own
// reader counts the samples from the file's duration, at the track's rate. Reads the file;
// any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tl::vlc_plugins {

// The sample count FFmpeg's reader heads the file's TTA tracks of `rate` samples a second with
// (the file's duration at that rate: the same for each such track, whatever its place among
// the file's tracks); nullopt when it holds none or cannot be read. A file is read once for
// all its tracks and opens: asked again while it is unchanged, it is not read.
std::optional<uint32_t> MatroskaTtaSamples(const std::string& path, uint32_t rate);

}  // namespace tl::vlc_plugins
