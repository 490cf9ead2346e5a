#include "modules/tolvane_vt_avcodec/matroska/tta_length.h"

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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
constexpr int kRateAt = 10;
constexpr int kSamplesAt = 14;

uint32_t Le32(const uint8_t* at) {
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}

// A file as it was when read: changed, it is read again.
struct FileState {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileState& other) const {
    return path == other.path && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

std::optional<FileState> StateOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileState{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// The sample counts of the file's TTA tracks, by rate, as FFmpeg's reader heads them.
using TtaCounts = std::vector<std::pair<uint32_t, uint32_t>>;

TtaCounts ReadTtaCounts(const std::string& path) {
  TtaCounts counts;
  const AVInputFormat* matroska = av_find_input_format("matroska");
  AVFormatContext* opened = nullptr;
  if (matroska == nullptr || avformat_open_input(&opened, path.c_str(), matroska, nullptr) < 0) return counts;
  const std::unique_ptr<AVFormatContext, InputCloser> ctx(opened);
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVCodecParameters* stream = ctx->streams[i]->codecpar;
    if (stream->codec_id != AV_CODEC_ID_TTA || stream->extradata_size < kSamplesAt + 4) continue;
    const uint32_t samples = Le32(stream->extradata + kSamplesAt);
    if (samples != 0 && samples != UINT32_MAX) counts.emplace_back(Le32(stream->extradata + kRateAt), samples);
  }
  return counts;
}

}  // namespace

std::optional<uint32_t> MatroskaTtaSamples(const std::string& path, uint32_t rate) {
  // The last file read: its tracks' decoders, and the decoders of its next open, ask in turn.
  static std::mutex mutex;  // guards the two below
  static std::optional<FileState> read;
  static TtaCounts counts;
  const std::optional<FileState> state = StateOf(path);
  if (!state) return std::nullopt;
  std::lock_guard lock(mutex);
  if (read != state) {
    counts = ReadTtaCounts(path);
    read = state;
  }
  for (const auto& [trackRate, samples] : counts) {
    if (trackRate == rate) return samples;
  }
  return std::nullopt;
}

}  // namespace tl::vlc_plugins
