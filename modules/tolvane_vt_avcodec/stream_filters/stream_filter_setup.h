// What every stream filter of this plug-in does alike: it looks at the head of the source it
// is offered, and takes it either through a reader of its own that hands on the source's
// bytes at their positions (ServeThrough with AskSource) or as a whole text served from
// memory (memory_text_stream.h); a filter that read the source and still declines leaves it
// at its start (DeclineFromStart).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <vlc_common.h>
#include <vlc_stream.h>

namespace tl::vlc_plugins {

// The first bytes of the source, up to `count`, looked at without reading them; empty when
// there are none.
std::string_view PeekSource(stream_t* stream, size_t count);

// Makes `stream` read through `state` (its p_sys from now on, until the filter's close deletes
// it) with these callbacks; VLC_ENOMEM when `state` is null.
int ServeThrough(stream_t* stream, void* state, ssize_t (*read)(stream_t*, void*, size_t),
                 int (*seek)(stream_t*, uint64_t), int (*control)(stream_t*, int, va_list));

// Every question to the source: the control of a filter whose bytes stand where the source's do.
int AskSource(stream_t* stream, int query, va_list arguments);

// Puts the source back to its start, as it was before the filter read it, and declines the
// stream: VLC_EGENERIC.
int DeclineFromStart(stream_t* stream);

// The close of a filter that ServeThrough set up with a `State`.
template <typename State>
void DeleteFilterState(vlc_object_t* object) {
  delete static_cast<State*>(reinterpret_cast<stream_t*>(object)->p_sys);
}

}  // namespace tl::vlc_plugins
