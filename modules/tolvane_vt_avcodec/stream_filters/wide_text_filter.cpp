// tolvane_wide_text: offered every stream the core opens, it takes only a text subtitle file
// whose first bytes tell UTF-16 or UTF-32 (platform/wide_text_encoding.h). It reads the
// whole file at once, up to a bound larger than any subtitle, and serves its UTF-8 text from
// memory: the core's subtitle readers read a file whole when they open it anyway. The core
// stacks stream filters until none takes the stream: the UTF-8 text is not taken again, and
// the line-end filter may still take it.
#include "modules/tolvane_vt_avcodec/stream_filters/wide_text_filter.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <vlc_common.h>
#include <vlc_stream.h>

#include "modules/tolvane_vt_avcodec/subtitle_text/line_ends.h"
#include "modules/tolvane_vt_avcodec/stream_filters/memory_text_stream.h"
#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"
#include "platform/wide_text_encoding.h"

int OpenWideTextFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  if (stream->psz_url == nullptr || !tl::vlc_plugins::IsTextSubtitleName(stream->psz_url)) return VLC_EGENERIC;
  const std::string_view head = tl::vlc_plugins::PeekSource(stream, tl::platform::kWideTextProbeBytes);
  if (head.empty()) return VLC_EGENERIC;
  const tl::platform::WideTextKind kind = tl::platform::WideTextKindOf(head);
  if (kind.encoding == tl::platform::WideTextEncoding::kNone) return VLC_EGENERIC;
  return tl::vlc_plugins::ServeWholeText(stream, [&](const std::string& bytes) -> std::optional<std::string> {
    msg_Dbg(stream, "subtitle text read as UTF-8 from UTF-%d",
            kind.encoding == tl::platform::WideTextEncoding::kUtf16Le ||
                    kind.encoding == tl::platform::WideTextEncoding::kUtf16Be
                ? 16
                : 32);
    return tl::platform::WideTextToUtf8(bytes, kind);
  });
}
