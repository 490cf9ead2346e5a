/*
 * Holds a whole text in a heap object hung on the stream's p_sys and answers the stream callbacks
 * from it. An open function may first collect the source with ReadWholeText, then hands the final
 * text to ServeMemoryText, which installs the callbacks. Reads and seeks share one position, kept
 * within the text, and the close function frees the object.
 */
#include "modules/tolvane_vt_avcodec/stream_filters/memory_text_stream.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <utility>

#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"

namespace tl::vlc_plugins {
namespace {

// The stream's thread only.
struct MemoryText {
  std::string text;
  size_t position = 0;
};

MemoryText* TextOf(stream_t* stream) { return static_cast<MemoryText*>(stream->p_sys); }

ssize_t Read(stream_t* stream, void* buffer, size_t length) {
  MemoryText& served = *TextOf(stream);
  // The inner min keeps the subtraction from wrapping below zero. With 10 bytes of text at
  // position 8, a request for 5 gives 2, and the next gives 0, the end of the stream.
  const size_t count = std::min(length, served.text.size() - std::min(served.position, served.text.size()));
  // A read without a buffer skips.
  if (buffer != nullptr && count > 0) std::memcpy(buffer, served.text.data() + served.position, count);
  served.position += count;
  return static_cast<ssize_t>(count);
}

int Seek(stream_t* stream, uint64_t offset) {
  MemoryText& served = *TextOf(stream);
  // Compared in 64 bits before narrowing; an offset past the end lands on the end.
  served.position = static_cast<size_t>(std::min<uint64_t>(offset, served.text.size()));
  return VLC_SUCCESS;
}

int Control(stream_t* stream, int query, va_list arguments) {
  switch (query) {
    case STREAM_CAN_SEEK:
    case STREAM_CAN_FASTSEEK:
    case STREAM_CAN_PAUSE:
    case STREAM_CAN_CONTROL_PACE:
      *va_arg(arguments, bool*) = true;
      return VLC_SUCCESS;
    case STREAM_GET_SIZE:
      *va_arg(arguments, uint64_t*) = TextOf(stream)->text.size();
      return VLC_SUCCESS;
    case STREAM_SET_PAUSE_STATE:
      return VLC_SUCCESS;
    default:
      return vlc_stream_vaControl(stream->p_source, query, arguments);
  }
}

}  // namespace

int ServeMemoryText(stream_t* stream, std::string text) {
  return ServeThrough(stream, new (std::nothrow) MemoryText{std::move(text), 0}, Read, Seek, Control);
}

bool ReadWholeText(stream_t* source, std::string& bytes) {
  uint64_t size = 0;
  // Only an early refusal: a source that can't tell its size is still bounded by the check in the
  // loop.
  if (vlc_stream_GetSize(source, &size) == VLC_SUCCESS && size > kMostTextBytes) return false;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t read = vlc_stream_Read(source, chunk, sizeof chunk);
    if (read < 0) return false;
    if (read == 0) return true;
    bytes.append(chunk, static_cast<size_t>(read));
    // Checked after appending, so on false `bytes` keeps what was read, up to one chunk over the
    // bound.
    if (bytes.size() > kMostTextBytes) return false;
  }
}

}  // namespace tl::vlc_plugins

void CloseMemoryTextFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  delete tl::vlc_plugins::TextOf(stream);
  stream->p_sys = nullptr;
}
