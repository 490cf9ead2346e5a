// When a file's pictures begin: the time of the first packet of its pictures, read with the
// demuxer alone (nothing is decoded), counted from the file's first packet of any kind.
#include <cerrno>
#include <cstdint>

#include "libvlc-additions/ffmpeg_handles.h"
#include "libvlc-additions/media_file_checks.h"
#include "libvlc-additions/tolvane_media_tools.h"

namespace tolvane::media {
namespace {

// What a look may read: enough for minutes of a film's sound before its pictures, never the
// whole of a large file.
constexpr int64_t kMaxBytesRead = int64_t{64} << 20;
constexpr int kMaxPackets = 200000;

// A stream of pictures: a video stream, but not the cover picture some containers carry as one.
bool Pictures(const AVStream* stream) {
  return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
         (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

int64_t PacketUs(const AVPacket& packet, const AVStream* stream) {
  const int64_t when = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  if (when == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  return av_rescale_q(when, stream->time_base, AVRational{1, 1000000});
}

int FirstVideoTime(const char* path, int64_t limit_us, int64_t* start_us) {
  if (path == nullptr || start_us == nullptr) return AVERROR(EINVAL);
  *start_us = 0;
  AVFormatContext* raw = nullptr;
  int r = OpenLocalInput(path, &raw);
  if (r < 0) return r;
  const InputContextPtr format(raw);
  const PacketPtr packet(av_packet_alloc());
  if (!packet) return AVERROR(ENOMEM);
  int64_t origin = AV_NOPTS_VALUE;
  int64_t read = 0;
  for (int count = 0; count < kMaxPackets && read < kMaxBytesRead; ++count) {
    r = av_read_frame(format.get(), packet.get());
    if (r == AVERROR_EOF) return 2;
    if (r < 0) return r;
    read += packet->size;
    const AVStream* stream = format->streams[packet->stream_index];
    const int64_t us = PacketUs(*packet, stream);
    const bool pictures = Pictures(stream);
    av_packet_unref(packet.get());
    if (us == AV_NOPTS_VALUE) {
      if (pictures && origin != AV_NOPTS_VALUE) return 0;  // at *start_us, the time read so far
      continue;
    }
    if (origin == AV_NOPTS_VALUE || us < origin) origin = us;
    *start_us = us - origin;
    if (pictures) return 0;
    if (*start_us > limit_us) return 1;
  }
  return 1;
}

}  // namespace
}  // namespace tolvane::media

TOLVANE_VLC_API int libvlc_tolvane_first_video_time(const char* path, int64_t limitUs, int64_t* startUs) {
  return tolvane::media::FirstVideoTime(path, limitUs, startUs);
}
