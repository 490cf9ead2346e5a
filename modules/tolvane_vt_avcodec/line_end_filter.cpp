// tolvane_line_ends: offered every stream the core opens, it takes only a text subtitle file
// whose first line ends in CR alone, and reads it with LF in place of CR. The length stays,
// so seeking and the size go to the file as they are. The core stacks stream filters until
// none takes the stream: the converted one has no CR left to take it again.
#include "modules/tolvane_vt_avcodec/line_end_filter.h"

#include <cstdarg>
#include <string_view>

#include <vlc_common.h>
#include <vlc_stream.h>

#include "modules/tolvane_vt_avcodec/line_ends.h"

namespace {

// Enough for the first line end of any subtitle file (a header, a number, a time line).
constexpr size_t kHeadBytes = 4096;

ssize_t Read(stream_t* stream, void* buffer, size_t length) {
  const ssize_t read = vlc_stream_Read(stream->p_source, buffer, length);
  if (read > 0) tl::vlc_plugins::CrToLf(static_cast<char*>(buffer), static_cast<size_t>(read));
  return read;
}

int Seek(stream_t* stream, uint64_t offset) { return vlc_stream_Seek(stream->p_source, offset); }

int Control(stream_t* stream, int query, va_list arguments) {
  return vlc_stream_vaControl(stream->p_source, query, arguments);
}

}  // namespace

int OpenLineEndFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  if (stream->psz_url == nullptr || !tl::vlc_plugins::IsTextSubtitleName(stream->psz_url)) return VLC_EGENERIC;
  const uint8_t* head = nullptr;
  const ssize_t peeked = vlc_stream_Peek(stream->p_source, &head, kHeadBytes);
  if (peeked <= 0) return VLC_EGENERIC;
  if (!tl::vlc_plugins::EndsLinesWithCrAlone(
          std::string_view(reinterpret_cast<const char*>(head), static_cast<size_t>(peeked)))) {
    return VLC_EGENERIC;
  }
  stream->pf_read = Read;
  stream->pf_seek = Seek;
  stream->pf_control = Control;
  return VLC_SUCCESS;
}
