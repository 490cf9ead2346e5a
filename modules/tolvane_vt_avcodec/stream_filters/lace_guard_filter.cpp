// tolvane_laces: offered every stream the core opens, it takes only a Matroska or WebM file
// on a source that seeks at no cost (a local file), and hands its bytes on as they are but for
// the blocks the core's Matroska library would loop on for ever and the runs of clusters that
// hold no block, and ends the file at a cluster too large for that library to read whole
// (matroska_laces.h). What it
// reads of the file's structure it reads from the source beside the core's own reads, through
// a small window, and puts the source back where the core left it. The core stacks stream
// filters until none takes the stream: this one declines a source that is itself.
#include "modules/tolvane_vt_avcodec/stream_filters/lace_guard_filter.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <new>

#include <vlc_common.h>
#include <vlc_stream.h>

#include "libvlc-additions/tolvane_log_lines.h"
#include "modules/tolvane_vt_avcodec/matroska/matroska_laces.h"
#include "modules/tolvane_vt_avcodec/stream_filters/stream_filter_setup.h"

namespace {

using tl::vlc_plugins::MatroskaLaces;

constexpr uint8_t kEbmlMagic[4] = {0x1A, 0x45, 0xDF, 0xA3};

// The stream's thread only.
struct Filter {
  explicit Filter(stream_t* stream)
      : laces([this](uint64_t offset, uint8_t* into, size_t length) { return Copy(offset, into, length); }),
        source(stream->p_source) {}

  // The file's bytes at `offset`, read through the window.
  size_t Copy(uint64_t offset, uint8_t* into, size_t length) {
    if (offset < window_at || offset + length > window_at + window_size) {
      const uint64_t back = vlc_stream_Tell(source);
      window_size = 0;
      window_at = offset;
      if (vlc_stream_Seek(source, offset) == VLC_SUCCESS) {
        const ssize_t got = vlc_stream_Read(source, window.data(), window.size());
        if (got > 0) window_size = static_cast<size_t>(got);
      }
      if (vlc_stream_Seek(source, back) != VLC_SUCCESS) failed = true;
    }
    if (offset < window_at || offset >= window_at + window_size) return 0;
    const size_t count = std::min<uint64_t>(length, window_at + window_size - offset);
    std::memcpy(into, window.data() + (offset - window_at), count);
    return count;
  }

  MatroskaLaces laces;
  stream_t* source;
  std::array<uint8_t, 4096> window{};
  uint64_t window_at = 0;
  size_t window_size = 0;
  bool failed = false;  // the source could not be put back: reads end
  bool told = false;    // the cut was written to the log
};

Filter* FilterOf(stream_t* stream) { return static_cast<Filter*>(stream->p_sys); }

ssize_t Read(stream_t* stream, void* buffer, size_t length) {
  Filter& filter = *FilterOf(stream);
  if (filter.failed) return -1;
  const uint64_t offset = vlc_stream_Tell(stream->p_source);
  const ssize_t read = vlc_stream_Read(stream->p_source, buffer, length);
  if (read <= 0) return read;
  const size_t handed = filter.laces.Read(offset, static_cast<uint8_t*>(buffer), static_cast<size_t>(read));
  if (filter.failed) return -1;
  // A cut file: the source goes back to where the core's reading stops, and the player is
  // told, once, that the file ends there for want of memory, not by itself.
  if (handed < static_cast<size_t>(read)) {
    // The player reads this line by its words (playback_log_scan.cpp).
    if (!filter.told) msg_Err(stream, tl::platform::kMatroskaCutLogLine);
    filter.told = true;
    if (vlc_stream_Seek(stream->p_source, offset + handed) != VLC_SUCCESS) return -1;
  }
  return static_cast<ssize_t>(handed);
}

int Seek(stream_t* stream, uint64_t offset) { return vlc_stream_Seek(stream->p_source, offset); }

}  // namespace

int OpenLaceGuardFilter(vlc_object_t* object) {
  auto* stream = reinterpret_cast<stream_t*>(object);
  if (stream->p_source->pf_read == Read) return VLC_EGENERIC;
  bool fast_seek = false;
  if (vlc_stream_Control(stream->p_source, STREAM_CAN_FASTSEEK, &fast_seek) != VLC_SUCCESS || !fast_seek) {
    return VLC_EGENERIC;
  }
  const std::string_view head = tl::vlc_plugins::PeekSource(stream, sizeof kEbmlMagic);
  if (head.size() < sizeof kEbmlMagic || std::memcmp(head.data(), kEbmlMagic, sizeof kEbmlMagic) != 0) {
    return VLC_EGENERIC;
  }
  return tl::vlc_plugins::ServeThrough(stream, new (std::nothrow) Filter(stream), Read, Seek,
                                       tl::vlc_plugins::AskSource);
}

void CloseLaceGuardFilter(vlc_object_t* object) { tl::vlc_plugins::DeleteFilterState<Filter>(object); }
