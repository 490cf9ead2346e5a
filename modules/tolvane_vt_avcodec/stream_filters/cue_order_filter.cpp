// tolvane_cue_order: offered every stream the core opens, it takes only a SubRip, WebVTT,
// MicroDVD or MPL2 file of bounded size whose cues are out of time order, and reads it from
// memory with its cues in order. The core stacks stream filters until none takes the stream: the ordered text has
// nothing left to take it again.
#include "modules/tolvane_vt_avcodec/stream_filters/cue_order_filter.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <vlc_common.h>
#include <vlc_stream.h>

#include "modules/tolvane_vt_avcodec/stream_filters/memory_text_stream.h"
#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/cue_order.h"
#include "platform/wide_text_encoding.h"

int OpenCueOrderFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  if (stream->psz_url == nullptr) return VLC_EGENERIC;
  // The format by the name and the first line; a look, not a read.
  const tl::vlc_plugins::CueFormat format =
      tl::vlc_plugins::CueFormatOf(stream->psz_url, tl::vlc_plugins::PeekSource(stream, 256));
  if (format == tl::vlc_plugins::CueFormat::kNone) return VLC_EGENERIC;
  uint64_t size = 0;
  if (vlc_stream_GetSize(stream->p_source, &size) != VLC_SUCCESS || size == 0 ||
      size > tl::vlc_plugins::kMostTextBytes) {
    return VLC_EGENERIC;
  }
  // A look, not a read: a file in order goes on from its start, untouched.
  const std::string_view text = tl::vlc_plugins::PeekSource(stream, static_cast<size_t>(size));
  if (text.empty()) return VLC_EGENERIC;
  // UTF-16 and UTF-32 files are left to the core: their lines are no bytes.
  if (tl::platform::WideTextKindOf(text).encoding != tl::platform::WideTextEncoding::kNone) {
    return VLC_EGENERIC;
  }
  std::optional<std::string> ordered = tl::vlc_plugins::CuesInTimeOrder(text, format);
  if (!ordered) return VLC_EGENERIC;
  return tl::vlc_plugins::ServeMemoryText(stream, std::move(*ordered));
}
