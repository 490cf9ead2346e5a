// A stream filter that serves text held in memory in place of its source's bytes: reads,
// seeks and the size come from the text, every other question goes to the source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <vlc_common.h>
#include <vlc_stream.h>

#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"

namespace tl::vlc_plugins {

// Makes `stream` serve `text` from its start; VLC_ENOMEM when out of memory. The text is
// the stream's own until CloseMemoryTextFilter, the close of every filter that serves one.
int ServeMemoryText(stream_t* stream, std::string text);

// Larger than any subtitle file; a larger one is left to the core as it is.
inline constexpr uint64_t kMostTextBytes = 64u << 20;
// The rest of `source` into `bytes`, or false when it is larger than kMostTextBytes or cannot
// be read.
bool ReadWholeText(stream_t* source, std::string& bytes);

// The set-up of a filter that reads its source whole: serves what `convert` makes of the
// source's bytes (an optional text); declines, leaving the source at its start, when the
// source is larger than kMostTextBytes or cannot be read, or `convert` makes nothing.
template <typename Convert>
int ServeWholeText(stream_t* stream, Convert&& convert) {
  std::string bytes;
  std::optional<std::string> text;
  if (ReadWholeText(stream->p_source, bytes)) text = convert(bytes);
  if (!text) return DeclineFromStart(stream);
  return ServeMemoryText(stream, std::move(*text));
}

}  // namespace tl::vlc_plugins

// The close of every stream filter that serves a text with ServeMemoryText.
void CloseMemoryTextFilter(vlc_object_t* object);
