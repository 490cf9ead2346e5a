// tolvane_webvtt_bounds: offered every stream the core opens, it takes only a WebVTT file with a
// line or a cue beyond webvtt_bounds.h's bounds, and reads it from memory with them cut; of a
// file too large to hold in memory, with such a line, what is held. The core reads a
// WebVTT file whole when it opens it anyway. The core stacks stream filters until none takes
// the stream: the bounded text has nothing left to take it again.
#include "modules/tolvane_vt_avcodec/stream_filters/webvtt_bounds_filter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include <vlc_common.h>
#include <vlc_stream.h>

#include "modules/tolvane_vt_avcodec/subtitle_text/line_ends.h"
#include "modules/tolvane_vt_avcodec/stream_filters/memory_text_stream.h"
#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_bounds.h"

namespace {

// Larger than any subtitle file; of a larger one, at most this much is read.
constexpr uint64_t kMostBytes = 64u << 20;
// "WEBVTT" after a byte-order mark, and the character after it.
constexpr size_t kHeadBytes = 10;

// The source from its reading position up to kMostBytes into `bytes`: true when that is the
// whole of it, false when more is left or a read fails.
bool ReadUpToBound(stream_t* source, std::string& bytes) {
  char chunk[64 * 1024];
  while (bytes.size() < kMostBytes) {
    const ssize_t read = vlc_stream_Read(source, chunk, std::min<size_t>(sizeof chunk, kMostBytes - bytes.size()));
    if (read < 0) return false;
    if (read == 0) return true;
    bytes.append(chunk, static_cast<size_t>(read));
  }
  const uint8_t* next = nullptr;
  return vlc_stream_Peek(source, &next, 1) == 0;
}

// Reads on from where `bytes` ends: whether the whole source holds a line beyond the bound.
bool HoldsLongLine(stream_t* source, const std::string& bytes) {
  tl::vlc_plugins::WebVttLongLineWatch watch;
  if (watch.Feed(bytes)) return true;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t read = vlc_stream_Read(source, chunk, sizeof chunk);
    if (read <= 0) return false;
    if (watch.Feed(std::string_view(chunk, static_cast<size_t>(read)))) return true;
  }
}

}  // namespace

int OpenWebVttBoundsFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  if (stream->psz_url == nullptr || !tl::vlc_plugins::IsTextSubtitleName(stream->psz_url)) return VLC_EGENERIC;
  const std::string_view head = tl::vlc_plugins::PeekSource(stream, kHeadBytes);
  if (head.empty() || !tl::vlc_plugins::IsWebVttText(head)) return VLC_EGENERIC;
  std::string bytes;
  std::optional<std::string> bounded;
  if (ReadUpToBound(stream->p_source, bytes)) {
    bounded = tl::vlc_plugins::WebVttWithinBounds(bytes);
  } else if (HoldsLongLine(stream->p_source, bytes)) {
    // Too large to hold whole: what is held, with its lines cut, the last one where the bound
    // fell; a character it cut in two shows as '?' (webvtt_sample.h).
    bounded = tl::vlc_plugins::WebVttWithinBounds(bytes).value_or(std::move(bytes));
    msg_Warn(stream, "WebVTT file read only to its first %zu bytes", bounded->size());
  }
  if (!bounded) return tl::vlc_plugins::DeclineFromStart(stream);
  msg_Dbg(stream, "WebVTT lines or cues cut to %zu bytes", tl::vlc_plugins::kMaxWebVttCueBytes);
  return tl::vlc_plugins::ServeMemoryText(stream, std::move(*bounded));
}
