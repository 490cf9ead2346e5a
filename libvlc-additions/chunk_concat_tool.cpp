// Joins AAC 48 kHz voice chunks into one track by copying packets and stamping them back
// to back, from arrays or from a tab-separated list file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include "libvlc-additions/ffmpeg_handles.h"
#include "libvlc-additions/media_file_checks.h"
#include "libvlc-additions/tolvane_media_tools.h"

namespace tolvane::media {
namespace {

constexpr int kRate = 48000;
// Samples per channel in one packet, about 21.3 ms at 48 kHz.
constexpr int64_t kPacketSamples = 1024;
constexpr char kVoiceTitle[] = "Tolvane VUV";

// One chunk to join. Both skip and count are in AAC packets, not samples: skip 2 leaves out the
// first 2048 samples. The default count of 0 is rejected by Append.
struct ChunkEntry {
  std::string path;
  int64_t skip = 0;
  int64_t count = 0;
};

// Writes one output file from many inputs. The first chunk that passes the checks fixes the
// output's codec parameters, and later chunks must match them. Call Append for each chunk, Finish
// only if all of them succeeded, and Close last in either case.
class ChunkJoiner {
 public:
  ChunkJoiner(const char* out_path, const char* language)
      : out_path_(out_path), language_(language) {}

  bool has_output() const { return static_cast<bool>(out_); }

  // Drops the first skip audio packets, then copies count packets without decoding. The output is
  // created only after the input has passed its checks, so a bad first chunk fails before the
  // output is opened. Packets written before a later failure are not taken back.
  int Append(const char* path, int64_t skip, int64_t count) {
    if (count < 1 || skip < 0 || path == nullptr) return AVERROR(EINVAL);
    int r = CheckInputFile(path);
    if (r < 0) return r;
    AVFormatContext* raw = nullptr;
    const std::string url = FileUrl(path);
    if ((r = avformat_open_input(&raw, url.c_str(), nullptr, nullptr)) < 0) return r;
    // Wrapped only after success, since avformat_open_input frees the context itself when it
    // fails.
    InputContextPtr in(raw);
    if ((r = avformat_find_stream_info(raw, nullptr)) < 0) return r;
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return index;
    const AVCodecParameters* par = raw->streams[index]->codecpar;
    if (par->codec_id != AV_CODEC_ID_AAC || par->sample_rate != kRate) return AVERROR_INVALIDDATA;
    if (!out_) {
      if ((r = CreateOutput(par)) < 0) return r;
    } else if (!Matches(par)) {
      return AVERROR_INVALIDDATA;
    }

    PacketPtr packet(av_packet_alloc());
    if (!packet) return AVERROR(ENOMEM);
    int64_t dropped = 0;
    int64_t copied = 0;
    while (copied < count) {
      r = av_read_frame(raw, packet.get());
      // A chunk shorter than promised is an error: with 100 packets, skip 10 and count 95, the
      // call fails after copying 90.
      if (r == AVERROR_EOF) return AVERROR_INVALIDDATA;
      if (r < 0) return r;
      // Packets of other streams are discarded without counting towards skip.
      if (packet->stream_index != index || dropped < skip) {
        if (packet->stream_index == index) ++dropped;
        av_packet_unref(packet.get());
        continue;
      }
      // Times come from the number of packets written over all chunks, and the source times are
      // ignored. The first packet gets -1024, the second 0 and the 49th 48128.
      const int64_t ts = (written_ - 1) * kPacketSamples;
      packet->pts = ts;
      packet->dts = ts;
      packet->duration = kPacketSamples;
      packet->stream_index = stream_->index;
      // The old byte offset refers to the chunk file and means nothing in the output; -1 marks it
      // unknown.
      packet->pos = -1;
      // The muxer may have replaced the requested time base when the header was written. In a
      // 1/1000 base, for example, 1024 samples become 21.
      av_packet_rescale_ts(packet.get(), {1, kRate}, stream_->time_base);
      // This call takes over the packet's data and leaves the packet blank, so it can be reused
      // without an unref.
      if ((r = av_interleaved_write_frame(out_.get(), packet.get())) < 0) return r;
      ++written_;
      ++copied;
    }
    return 0;
  }

  // CreateOutput sets out_ before its last steps can fail, so a non-null out_ does not prove that
  // a header was written. A trailer needs one, hence the rule to call this only after successful
  // appends.
  int Finish() {
    if (!out_) return AVERROR_INVALIDDATA;
    return av_write_trailer(out_.get());
  }

  // Closes the output file in every case; returns the close error.
  int Close() {
    int r = 0;
    // Closed here because the deleter of out_ would discard the close error, and with it a failed
    // final flush. avio_closep also nulls pb, so the deleter does not close it again.
    if (out_ && out_->pb != nullptr && !(out_->oformat->flags & AVFMT_NOFILE)) {
      r = avio_closep(&out_->pb);
    }
    out_.reset();
    return r;
  }

 private:
  int CreateOutput(const AVCodecParameters* par) {
    const AVOutputFormat* format = av_guess_format(nullptr, out_path_, nullptr);
    if (format == nullptr) return AVERROR_MUXER_NOT_FOUND;
    AVFormatContext* raw = nullptr;
    int r = avformat_alloc_output_context2(&raw, format, nullptr, out_path_);
    if (r < 0) return r;
    // Owned from here on, so the early returns below cannot leak the context.
    out_.reset(raw);
    stream_ = avformat_new_stream(raw, nullptr);
    if (stream_ == nullptr) return AVERROR(ENOMEM);
    if ((r = avcodec_parameters_copy(stream_->codecpar, par)) < 0) return r;
    // A tag from the chunk's container may not be valid in the output's; 0 lets the muxer choose.
    stream_->codecpar->codec_tag = 0;
    stream_->time_base = {1, kRate};
    if ((r = av_dict_set(&stream_->metadata, "title", kVoiceTitle, 0)) < 0) return r;
    if (language_ != nullptr && language_[0] != '\0') {
      if ((r = av_dict_set(&stream_->metadata, "language", language_, 0)) < 0) return r;
    }
    if (!(raw->oformat->flags & AVFMT_NOFILE)) {
      const std::string url = FileUrl(out_path_);
      if ((r = avio_open(&raw->pb, url.c_str(), AVIO_FLAG_WRITE)) < 0) return r;
    }
    return avformat_write_header(raw, nullptr);
  }

  // The track has one decoder configuration, held in extradata, so a chunk whose extradata differs
  // by a byte cannot share it. The size test keeps memcmp away from null pointers when both are
  // empty.
  bool Matches(const AVCodecParameters* par) const {
    const AVCodecParameters* own = stream_->codecpar;
    return own->codec_id == AV_CODEC_ID_AAC && own->sample_rate == kRate &&
           par->ch_layout.nb_channels == own->ch_layout.nb_channels &&
           par->extradata_size == own->extradata_size &&
           (par->extradata_size == 0 ||
            std::memcmp(par->extradata, own->extradata, par->extradata_size) == 0);
  }

  // Both strings are borrowed and must outlive the joiner.
  const char* out_path_;
  const char* language_;
  OutputContextPtr out_;
  // Belongs to out_ and is not valid after Close.
  AVStream* stream_ = nullptr;
  int64_t written_ = 0;
};

// Appends the chunks in order and writes the trailer when all succeeded; tail_error, when
// negative, is the result after the chunks (a list that failed to parse further).
int JoinChunks(const std::vector<ChunkEntry>& chunks, const char* out_path,
               const char* language, int tail_error) {
  // Creating the output would truncate a chunk it names.
  for (const auto& chunk : chunks) {
    if (SameFile(chunk.path.c_str(), out_path)) return AVERROR(EINVAL);
  }
  const OutputFileWatch output(out_path);
  ChunkJoiner joiner(out_path, language);
  int r = 0;
  for (const auto& chunk : chunks) {
    if ((r = joiner.Append(chunk.path.c_str(), chunk.skip, chunk.count)) < 0) break;
  }
  // The first failure wins: a chunk's error, then the list's, then the trailer's. The close error
  // counts only when none of these occurred.
  if (r >= 0) r = tail_error;
  if (r >= 0) r = joiner.Finish();
  const int closed = joiner.Close();
  return output.Settle(r < 0 ? r : closed);
}

// The three arrays run in parallel with n entries each. Paths are copied into the entries before
// joining starts.
int ConcatArrays(const char* const* paths, const int64_t* skip, const int64_t* count, int n,
                 const char* out_path, const char* language) {
  if (n <= 0 || paths == nullptr || skip == nullptr || count == nullptr || out_path == nullptr) {
    return AVERROR(EINVAL);
  }
  std::vector<ChunkEntry> chunks;
  for (int i = 0; i < n; ++i) {
    // The chunks before a null path are still joined; the null path then fails.
    if (paths[i] == nullptr) return JoinChunks(chunks, out_path, language, AVERROR(EINVAL));
    chunks.push_back({paths[i], skip[i], count[i]});
  }
  return JoinChunks(chunks, out_path, language, 0);
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Each non-empty line holds a path, skip and count separated by tabs. A malformed line ends the
// parsing; the chunks before it are still joined, and then the call fails.
int ConcatList(const char* list_path, const char* out_path, const char* language) {
  if (list_path == nullptr || out_path == nullptr) return AVERROR(EINVAL);
  std::unique_ptr<FILE, FileCloser> list(std::fopen(list_path, "r"));
  if (!list) return AVERROR(errno);
  std::vector<ChunkEntry> chunks;
  int tail_error = 0;
  char line[8192];
  while (std::fgets(line, sizeof line, list.get()) != nullptr) {
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) line[--length] = '\0';
    if (length == 0) continue;
    char path[7680];
    long long skip = 0;
    long long count = 0;
    // The width 7679 leaves room for the terminator in path. The set stops only at a tab, so
    // spaces in a path are kept: "a b.aac", 2 and 50 parse as three fields.
    if (std::sscanf(line, "%7679[^\t]\t%lld\t%lld", path, &skip, &count) != 3) {
      tail_error = AVERROR_INVALIDDATA;
      break;
    }
    chunks.push_back({path, skip, count});
  }
  // fgets returns null both at the end and on a read error, so the two are told apart here.
  if (tail_error == 0 && std::ferror(list.get())) tail_error = AVERROR(EIO);
  // With nothing to join, this returns before any output is touched.
  if (chunks.empty()) return tail_error < 0 ? tail_error : AVERROR_INVALIDDATA;
  return JoinChunks(chunks, out_path, language, tail_error);
}

}  // namespace
}  // namespace tolvane::media

TOLVANE_VLC_API int libvlc_tolvane_concat_ai_audio_chunk_files(const char* const* paths,
                                                               const int64_t* skip,
                                                               const int64_t* count, int n,
                                                               const char* outPath,
                                                               const char* language) {
  return tolvane::media::ConcatArrays(paths, skip, count, n, outPath, language);
}

TOLVANE_VLC_API int libvlc_tolvane_concat_ai_audio_chunks(const char* listPath,
                                                          const char* outPath,
                                                          const char* language) {
  return tolvane::media::ConcatList(listPath, outPath, language);
}
