// A stream filter that serves text held in memory in place of its source's bytes: reads,
// seeks and the size come from the text, every other question goes to the source.
#pragma once

#include <cstdint>
#include <string>

#include <vlc_common.h>
#include <vlc_stream.h>

namespace tl::vlc_plugins {

// Makes `stream` serve `text` from its start; VLC_ENOMEM when out of memory. The text is
// the stream's own until ReleaseMemoryText, which its filter's close calls.
int ServeMemoryText(stream_t* stream, std::string text);
void ReleaseMemoryText(stream_t* stream);

// Larger than any subtitle file; a larger one is left to the core as it is.
inline constexpr uint64_t kMostTextBytes = 64u << 20;
// The rest of `source` into `bytes`, or false when it is larger than kMostTextBytes or cannot
// be read.
bool ReadWholeText(stream_t* source, std::string& bytes);

}  // namespace tl::vlc_plugins
