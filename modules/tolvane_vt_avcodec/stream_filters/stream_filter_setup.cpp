/*
 * Shared steps for opening a stream filter: look at the source's head, then either install state
 * and callbacks on the stream or rewind the source and decline.
 */
#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"

namespace tl::vlc_plugins {

std::string_view PeekSource(stream_t* stream, size_t count) {
  const uint8_t* head = nullptr;
  const ssize_t peeked = vlc_stream_Peek(stream->p_source, &head, count);
  if (peeked <= 0) return {};
  // The view points into the source's own peek buffer, so use it before the next read, seek or
  // peek there.
  return std::string_view(reinterpret_cast<const char*>(head), static_cast<size_t>(peeked));
}

int ServeThrough(stream_t* stream, void* state, ssize_t (*read)(stream_t*, void*, size_t),
                 int (*seek)(stream_t*, uint64_t), int (*control)(stream_t*, int, va_list)) {
  // Tested before any assignment, so callers can pass a failed nothrow new straight in.
  if (state == nullptr) return VLC_ENOMEM;
  stream->p_sys = state;
  stream->pf_read = read;
  stream->pf_seek = seek;
  stream->pf_control = control;
  return VLC_SUCCESS;
}

int AskSource(stream_t* stream, int query, va_list arguments) {
  return vlc_stream_vaControl(stream->p_source, query, arguments);
}

int DeclineFromStart(stream_t* stream) {
  if (vlc_stream_Seek(stream->p_source, 0) != VLC_SUCCESS) msg_Warn(stream, "subtitle file cannot be read again");
  return VLC_EGENERIC;
}

}  // namespace tl::vlc_plugins
