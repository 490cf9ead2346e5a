#include "modules/tolvane_vt_avcodec/matroska/tta_length.h"

#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tl::vlc_plugins {
namespace {

struct InputCloser {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};

// The header: "TTA1", format, channels, bits (16 bits each), rate, then the sample count (32
// bits each, little-endian).
constexpr int kSamplesAt = 14;

}  // namespace

std::optional<uint32_t> MatroskaTtaSamples(const std::string& path, int stream_index) {
  const AVInputFormat* matroska = av_find_input_format("matroska");
  AVFormatContext* opened = nullptr;
  if (matroska == nullptr || avformat_open_input(&opened, path.c_str(), matroska, nullptr) < 0) return std::nullopt;
  const std::unique_ptr<AVFormatContext, InputCloser> ctx(opened);
  if (stream_index < 0 || static_cast<unsigned>(stream_index) >= ctx->nb_streams) return std::nullopt;
  const AVCodecParameters* stream = ctx->streams[stream_index]->codecpar;
  if (stream->codec_id != AV_CODEC_ID_TTA || stream->extradata_size < kSamplesAt + 4) return std::nullopt;
  const uint8_t* at = stream->extradata + kSamplesAt;
  const uint32_t samples = uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
  if (samples == 0 || samples == UINT32_MAX) return std::nullopt;
  return samples;
}

}  // namespace tl::vlc_plugins
