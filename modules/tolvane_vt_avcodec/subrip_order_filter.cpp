// tolvane_cue_order: offered every stream the core opens, it takes only a SubRip file of
// bounded size whose cues are out of time order, and reads it from memory with its cues in
// order. The core stacks stream filters until none takes the stream: the ordered text has
// nothing left to take it again.
#include "modules/tolvane_vt_avcodec/subrip_order_filter.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <vlc_common.h>
#include <vlc_stream.h>

#include "modules/tolvane_vt_avcodec/subrip_order.h"

namespace {

// Far more than any film's subtitles; a larger file is left as it is.
constexpr uint64_t kLargestFile = 8 * 1024 * 1024;

// The stream's thread only.
struct Filter {
  std::string text;
  uint64_t position = 0;
};

Filter* FilterOf(stream_t* stream) { return static_cast<Filter*>(stream->p_sys); }

ssize_t Read(stream_t* stream, void* buffer, size_t length) {
  Filter& filter = *FilterOf(stream);
  if (filter.position >= filter.text.size()) return 0;
  const size_t count = std::min<uint64_t>(length, filter.text.size() - filter.position);
  std::memcpy(buffer, filter.text.data() + filter.position, count);
  filter.position += count;
  return static_cast<ssize_t>(count);
}

int Seek(stream_t* stream, uint64_t offset) {
  FilterOf(stream)->position = offset;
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
      *va_arg(arguments, uint64_t*) = FilterOf(stream)->text.size();
      return VLC_SUCCESS;
    default:
      return vlc_stream_vaControl(stream->p_source, query, arguments);
  }
}

}  // namespace

int OpenCueOrderFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  if (stream->psz_url == nullptr || !tl::vlc_plugins::IsSubRipName(stream->psz_url)) return VLC_EGENERIC;
  uint64_t size = 0;
  if (vlc_stream_GetSize(stream->p_source, &size) != VLC_SUCCESS || size == 0 || size > kLargestFile) {
    return VLC_EGENERIC;
  }
  // A look, not a read: a file in order goes on from its start, untouched.
  const uint8_t* whole = nullptr;
  const ssize_t peeked = vlc_stream_Peek(stream->p_source, &whole, static_cast<size_t>(size));
  if (peeked <= 0) return VLC_EGENERIC;
  const std::string_view text(reinterpret_cast<const char*>(whole), static_cast<size_t>(peeked));
  // UTF-16 and UTF-32 files are left to the core: their lines are no bytes.
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ||
      text.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4)) {
    return VLC_EGENERIC;
  }
  std::optional<std::string> ordered = tl::vlc_plugins::SubRipInTimeOrder(text);
  if (!ordered) return VLC_EGENERIC;
  auto* filter = new (std::nothrow) Filter;
  if (filter == nullptr) return VLC_ENOMEM;
  filter->text = std::move(*ordered);
  stream->p_sys = filter;
  stream->pf_read = Read;
  stream->pf_seek = Seek;
  stream->pf_control = Control;
  return VLC_SUCCESS;
}

void CloseCueOrderFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  delete FilterOf(stream);
}
