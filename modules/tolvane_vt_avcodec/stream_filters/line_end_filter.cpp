// tolvane_line_ends: offered every stream the core opens, it takes only a text subtitle file
// whose first line ends in CR alone, and reads it with LF in place of CR, as characters of
// the file's encoding (line_ends.h). The length stays, so seeking and the size go to the file
// as they are. The core stacks stream filters until none takes the stream: the converted one
// has no CR left to take it again.
#include "modules/tolvane_vt_avcodec/stream_filters/line_end_filter.h"

#include <cstdarg>
#include <new>
#include <string_view>

#include <vlc_common.h>
#include <vlc_stream.h>

#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/line_ends.h"

namespace {

using tl::vlc_plugins::LineEncoding;

// Enough for the first line end of any subtitle file (a header, a number, a time line).
constexpr size_t kHeadBytes = 4096;

// The stream's thread only.
struct Filter {
  LineEncoding encoding = LineEncoding::kBytes;
  // The file's byte just before the reading position (-1 at the start): half of a UTF-16
  // character that the last read or a seek cut in two.
  int before = -1;
};

Filter* FilterOf(stream_t* stream) { return static_cast<Filter*>(stream->p_sys); }

ssize_t Read(stream_t* stream, void* buffer, size_t length) {
  Filter& filter = *FilterOf(stream);
  const uint64_t offset = vlc_stream_Tell(stream->p_source);
  const ssize_t read = vlc_stream_Read(stream->p_source, buffer, length);
  if (read <= 0) return read;
  auto* data = static_cast<char*>(buffer);
  const auto size = static_cast<size_t>(read);
  tl::vlc_plugins::Around around{filter.before, -1};
  const uint8_t* next = nullptr;
  // Little-endian order puts a character's CR byte first: its other half may be still unread.
  if (filter.encoding == LineEncoding::kUtf16Le && (offset + size) % 2 == 1 &&
      vlc_stream_Peek(stream->p_source, &next, 1) == 1) {
    around.after = next[0];
  }
  const int last = static_cast<unsigned char>(data[size - 1]);
  tl::vlc_plugins::CrToLf(filter.encoding, offset, data, size, around);
  filter.before = last;
  return read;
}

int Seek(stream_t* stream, uint64_t offset) {
  Filter& filter = *FilterOf(stream);
  filter.before = -1;
  if (filter.encoding != LineEncoding::kUtf16Be || offset % 2 == 0) return vlc_stream_Seek(stream->p_source, offset);
  // Into the middle of a character: its first half (in big-endian order, the one that tells a
  // CR) is read on the way.
  uint8_t half = 0;
  if (vlc_stream_Seek(stream->p_source, offset - 1) != VLC_SUCCESS) return VLC_EGENERIC;
  if (vlc_stream_Read(stream->p_source, &half, 1) != 1) return vlc_stream_Seek(stream->p_source, offset);
  filter.before = half;
  return VLC_SUCCESS;
}

}  // namespace

int OpenLineEndFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  if (stream->psz_url == nullptr || !tl::vlc_plugins::IsTextSubtitleName(stream->psz_url)) return VLC_EGENERIC;
  const std::string_view text = tl::vlc_plugins::PeekSource(stream, kHeadBytes);
  if (text.empty()) return VLC_EGENERIC;
  const LineEncoding encoding = tl::vlc_plugins::LineEncodingOf(text);
  if (!tl::vlc_plugins::EndsLinesWithCrAlone(text, encoding)) return VLC_EGENERIC;
  return tl::vlc_plugins::ServeThrough(stream, new (std::nothrow) Filter{encoding, -1}, Read, Seek,
                                       tl::vlc_plugins::AskSource);
}

void CloseLineEndFilter(vlc_object_t* object) { tl::vlc_plugins::DeleteFilterState<Filter>(object); }
