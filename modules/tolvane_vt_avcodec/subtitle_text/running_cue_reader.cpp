/*
 * Opens the Matroska file anew with FFmpeg, checks the stream's codec and language, seeks back by
 * the look-back and reads packets forward, keeping those of the wanted track that cover the
 * moment. Reading ends once no such cue can still come, or at a failed read; the cues found so far
 * are returned.
 */
#include "modules/tolvane_vt_avcodec/subtitle_text/running_cue_reader.h"

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tl::vlc_plugins {
namespace {

struct InputCloser {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Blocks are interleaved by time: once every other track is this far past the moment, no
// cue that began before it is still to come.
constexpr int64_t kInterleaveSlack = 2'000'000;

bool Named(const std::string& language) { return !language.empty() && language != "und"; }

}  // namespace

std::vector<SubtitleCue> ReadRunningCues(const std::string& path, int stream_index, const std::string& language,
                                         int64_t time_us) {
  std::vector<SubtitleCue> cues;
  AVFormatContext* opened = nullptr;
  const AVInputFormat* matroska = av_find_input_format("matroska");
  if (matroska == nullptr || avformat_open_input(&opened, path.c_str(), matroska, nullptr) < 0) return cues;
  const std::unique_ptr<AVFormatContext, InputCloser> ctx(opened);
  if (stream_index < 0 || static_cast<unsigned>(stream_index) >= ctx->nb_streams) return cues;
  const AVStream* wanted = ctx->streams[stream_index];
  const AVCodecID codec = wanted->codecpar->codec_id;
  if (codec != AV_CODEC_ID_SUBRIP && codec != AV_CODEC_ID_TEXT) return cues;
  const AVDictionaryEntry* tagged = av_dict_get(wanted->metadata, "language", nullptr, 0);
  // Refuses only when both languages are named and differ: "eng" against "und" or a missing tag
  // passes.
  if (Named(language) && tagged != nullptr && Named(tagged->value) && language != tagged->value) return cues;

  const int64_t from = time_us - kRunningCueLookBack;
  // Stream -1 makes the seek time count in microseconds. For a moment at 20 s, `from` is -10 s, so
  // reading starts at the file's beginning without a seek.
  if (from > 0 && av_seek_frame(ctx.get(), -1, from, AVSEEK_FLAG_BACKWARD) < 0) return cues;
  const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  if (!packet) return cues;
  constexpr AVRational kMicroseconds{1, 1000000};
  while (av_read_frame(ctx.get(), packet.get()) >= 0) {
    const AVStream* stream = ctx->streams[packet->stream_index];
    const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const int64_t start = pts != AV_NOPTS_VALUE ? av_rescale_q(pts, stream->time_base, kMicroseconds) : AV_NOPTS_VALUE;
    if (packet->stream_index == stream_index) {
      const int64_t length = av_rescale_q(packet->duration, stream->time_base, kMicroseconds);
      // Leaving here skips the unref below; PacketFreer then releases the packet, before the file
      // closes.
      if (start != AV_NOPTS_VALUE && start > time_us) break;
      if (start != AV_NOPTS_VALUE && length > 0 && time_us < start + length) {
        // The bytes are copied, since the unref below gives up the packet's data.
        cues.push_back({start, length, std::string(reinterpret_cast<const char*>(packet->data),
                                                   static_cast<size_t>(packet->size))});
      }
    } else if (start != AV_NOPTS_VALUE && start > time_us + kInterleaveSlack) {
      // With the moment at 60 s, another track's packet at 62.5 s ends the reading, so a sparse
      // subtitle track does not cause a read to the file's end.
      break;
    }
    av_packet_unref(packet.get());
  }
  return cues;
}

}  // namespace tl::vlc_plugins
