// The text of WebVTT cues as the playback core's readers hand them to its decoder: each cue an
// ISO box ("vttc", or "vttx" from the core's WebVTT file reader) whose child boxes hold its
// identifier ("iden"), settings ("sttg") and text ("payl"). The core's renderer drops a cue whole for one byte of its text that is no UTF-8,
// where a SubRip line keeps its text with the byte shown as '?'. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tl::vlc_plugins {

// Every byte of `data` that begins no whole, shortest UTF-8 sequence of a scalar value becomes
// '?', in place: the length stays. The number of bytes changed.
size_t MendUtf8(uint8_t* data, size_t size);

// MendUtf8 over the text of every cue of a sample; the boxes' sizes and anything else stay. A
// box whose size runs past the sample ends the walk. The number of bytes changed.
size_t MendWebVttSample(uint8_t* data, size_t size);

// The cues of a sample.
size_t WebVttSampleCues(std::string_view sample);

// The sample with the text of every cue cut as a WebVTT file's are (webvtt_bounds.h) and the
// cues after its first `mostCues` left out, the boxes around them resized and all else as it
// was; nullopt when no cue is cut or left out. A box whose size runs past the sample ends the
// walk, the bytes from there kept as they are.
std::optional<std::string> WebVttSampleWithinBounds(std::string_view sample, size_t mostCues);

}  // namespace tl::vlc_plugins
