// Subtitle stream lookup and extraction of a text subtitle stream to SubRip.
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

#include "libvlc-additions/ffmpeg_handles.h"
#include "libvlc-additions/media_file_checks.h"
#include "libvlc-additions/subrip_text.h"
#include "libvlc-additions/tolvane_media_tools.h"

namespace tolvane::media {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// True when the container's headers give every stream's type and codec. Probing would
// then only decode the first frames of the other streams (a film's video, its audio),
// which the subtitle tools never use. Attachments (fonts of ASS subtitles) have no
// packets, so probing learns nothing of them, whatever kind they are.
bool HeadersDescribeEveryStream(const AVFormatContext* ctx) {
  if ((ctx->ctx_flags & AVFMTCTX_NOHEADER) != 0 || ctx->nb_streams == 0) return false;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVCodecParameters* par = ctx->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_ATTACHMENT) continue;
    if (par->codec_type == AVMEDIA_TYPE_UNKNOWN || par->codec_id == AV_CODEC_ID_NONE) return false;
  }
  return true;
}

int OpenMedia(const char* path, InputContextPtr* ctx) {
  int r = CheckInputFile(path);
  if (r < 0) return r;
  AVFormatContext* raw = nullptr;
  const std::string url = FileUrl(path);
  r = avformat_open_input(&raw, url.c_str(), nullptr, nullptr);
  if (r < 0) return r;
  ctx->reset(raw);
  if (HeadersDescribeEveryStream(raw)) return 0;
  return avformat_find_stream_info(raw, nullptr);
}

// Container index of the n-th subtitle stream, or AVERROR_STREAM_NOT_FOUND.
int FindSubtitleStream(const AVFormatContext* ctx, int n) {
  int seen = 0;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    if (ctx->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
    if (seen++ == n) return static_cast<int>(i);
  }
  return AVERROR_STREAM_NOT_FOUND;
}

int SubtitleStreamIndex(const char* path, int n, int* stream_index) {
  if (path == nullptr || stream_index == nullptr) return AVERROR(EINVAL);
  *stream_index = -1;
  if (n < 0) return AVERROR(EINVAL);
  InputContextPtr ctx;
  int r = OpenMedia(path, &ctx);
  if (r < 0) return r;
  r = FindSubtitleStream(ctx.get(), n);
  if (r < 0) return r;
  *stream_index = r;
  return 0;
}

struct SubtitleHolder {
  AVSubtitle sub{};
  bool filled = false;
  ~SubtitleHolder() {
    if (filled) avsubtitle_free(&sub);
  }
};

int ExtractSubtitle(const char* path, int n, const char* dst_path, int* stream_index) {
  if (stream_index != nullptr) *stream_index = -1;
  if (path == nullptr || dst_path == nullptr) return AVERROR(EINVAL);
  InputContextPtr ctx;
  int r = OpenMedia(path, &ctx);
  if (r < 0) return r;
  if (n < 0) return AVERROR(EINVAL);
  const int index = FindSubtitleStream(ctx.get(), n);
  if (index < 0) return index;
  if (stream_index != nullptr) *stream_index = index;
  const AVStream* stream = ctx->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return AVERROR_DECODER_NOT_FOUND;
  CodecContextPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder) return AVERROR(ENOMEM);
  if ((r = avcodec_parameters_to_context(decoder.get(), stream->codecpar)) < 0) return r;
  decoder->pkt_timebase = stream->time_base;
  if ((r = avcodec_open2(decoder.get(), codec, nullptr)) < 0) return r;
  // Writing over the movie it reads would destroy it.
  if (SameFile(path, dst_path)) return AVERROR(EINVAL);
  std::unique_ptr<FILE, FileCloser> out(std::fopen(dst_path, "wb"));
  if (!out) return AVERROR(errno);
  PacketPtr packet(av_packet_alloc());
  if (!packet) return AVERROR(ENOMEM);
  // The demuxer skips the data of discarded streams instead of building packets for them.
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    if (static_cast<int>(i) != index) ctx->streams[i]->discard = AVDISCARD_ALL;
  }

  int cues = 0;
  for (;;) {
    r = av_read_frame(ctx.get(), packet.get());
    if (r == AVERROR_EOF) break;
    if (r < 0) return r;
    if (packet->stream_index != index) {
      av_packet_unref(packet.get());
      continue;
    }
    SubtitleHolder holder;
    int got = 0;
    r = avcodec_decode_subtitle2(decoder.get(), &holder.sub, &got, packet.get());
    holder.filled = got != 0;
    if (r < 0) return r;
    if (got) {
      std::string text;
      r = AppendSubRipCues(holder.sub, *packet, stream->time_base, &cues, &text);
      if (r < 0) return r;
      if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size()) return AVERROR(EIO);
    }
    av_packet_unref(packet.get());
  }
  if (std::fflush(out.get()) != 0) return AVERROR(errno);
  return cues > 0 ? 0 : AVERROR_INVALIDDATA;
}

}  // namespace
}  // namespace tolvane::media

TOLVANE_VLC_API int libvlc_tolvane_get_subtitle_stream_index(const char* path, int n,
                                                             int* streamIndex) {
  return tolvane::media::SubtitleStreamIndex(path, n, streamIndex);
}

TOLVANE_VLC_API int libvlc_tolvane_extract_subtitle(const char* path, int n,
                                                    const char* dstPath, int* streamIndex) {
  const tolvane::media::OutputFileWatch output(dstPath);
  return output.Settle(tolvane::media::ExtractSubtitle(path, n, dstPath, streamIndex));
}
