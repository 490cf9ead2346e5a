// Owners for the FFmpeg objects the media tools hold, so every early return frees them.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace tolvane::media {

struct InputContextDeleter {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
// Output contexts: the file, when opened, is closed separately (its close error counts).
struct OutputContextDeleter {
  void operator()(AVFormatContext* ctx) const {
    if (ctx != nullptr && ctx->pb != nullptr && !(ctx->oformat->flags & AVFMT_NOFILE)) {
      avio_closep(&ctx->pb);
    }
    avformat_free_context(ctx);
  }
};
struct CodecContextDeleter {
  void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct FilterGraphDeleter {
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct AvioDeleter {
  void operator()(AVIOContext* io) const { avio_closep(&io); }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphDeleter>;
using AvioPtr = std::unique_ptr<AVIOContext, AvioDeleter>;

// Opens a local file's container after CheckInputFile, reading that file alone: a playlist's
// addresses are not followed. 0, or FFmpeg's error; `out` then holds the context.
int OpenLocalInput(const char* path, AVFormatContext** out);

}  // namespace tolvane::media
