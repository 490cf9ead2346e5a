// Audio track extraction and Matroska remux: packets are copied between files without
// decoding; both tools share one body.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <vlc/libvlc.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include "libvlc-additions/ffmpeg_handles.h"
#include "libvlc-additions/matroska_check.h"
#include "libvlc-additions/media_file_checks.h"
#include "libvlc-additions/tolvane_media_tools.h"

namespace tolvane::media {
namespace {

// Copies packets without re-encoding into a new Matroska file, either one audio track of a movie
// or the whole movie with an external audio file added. RunRemux checks the arguments, has
// RemuxBody open the inputs and lay out the output streams, and only then opens the destination,
// writes the header and lets CopyPackets merge the packets by time up to the trailer. One
// RemuxCallbacks object serves the whole run, and FFmpeg keeps its address as interrupt argument,
// so it has to outlive the contexts. The steps pass negative FFmpeg codes upward, and RunRemux
// turns them into the result for the caller.
constexpr int kRemuxFailed = -1;
constexpr int kRemuxCancelled = -2;
constexpr char kRefusedMatroskaText[] =
    "Tolvane remux: unsupported Matroska metadata (editions, linking, nested chapters/tags "
    "or track encodings); source unchanged";

// Progress and cancellation of one call. A cancel answer is kept, so a request that an
// FFmpeg call swallowed (stream probing treats an interrupted read as the end) still ends
// the run at the next check.
struct RemuxCallbacks {
  libvlc_tolvane_progress_cb progress = nullptr;
  libvlc_tolvane_cancel_cb cancel = nullptr;
  void* user = nullptr;
  // Largest percentage WritePacket has reported so far; a lower value is not sent after it.
  int highest = 0;
  bool cancelled = false;

  // Asks the callback until it first answers nonzero, then returns the kept answer without calling
  // it again. With a null callback the run cannot be cancelled.
  bool Cancelled() {
    if (!cancelled && cancel != nullptr && cancel(user) != 0) cancelled = true;
    return cancelled;
  }
  void Report(int percent) {
    if (progress != nullptr) progress(user, percent);
  }
};

// FFmpeg polls this during blocking input and output and gives up the operation on a nonzero
// result. opaque must point to a RemuxCallbacks.
int InterruptCallback(void* opaque) {
  return static_cast<RemuxCallbacks*>(opaque)->Cancelled() ? 1 : 0;
}

// One opened source with a single packet of lookahead, which CopyPackets compares with the packet
// of the other source. CopyStream fills the map.
struct RemuxInput {
  InputContextPtr ctx;
  std::vector<int> map;  // output stream index per input stream, -1 = not copied
  PacketPtr packet;
  bool has_packet = false;
  bool ended = false;
  // Microseconds added to the timestamps of this input as they are written; it stays 0 for the
  // movie.
  int64_t offset_us = 0;
};

int OpenRemuxInput(const char* path, RemuxCallbacks& cb, RemuxInput* input) {
  AVFormatContext* raw = avformat_alloc_context();
  if (raw == nullptr) return AVERROR(ENOMEM);
  // Set before the open, so that a slow open or probe can already be cancelled.
  raw->interrupt_callback = {InterruptCallback, &cb};
  const std::string url = FileUrl(path);
  int r = avformat_open_input(&raw, url.c_str(), nullptr, nullptr);
  if (r < 0) return r;  // the context is freed by FFmpeg on failure
  // From here on the input owns the context, so the later error returns need no cleanup of their
  // own.
  input->ctx.reset(raw);
  r = avformat_find_stream_info(raw, nullptr);
  if (r < 0) return r;
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 19, 100)
  if (raw->nb_stream_groups > 0) return AVERROR(ENOTSUP);
#endif
  // Sized only after probing, which can still add streams.
  input->map.assign(raw->nb_streams, -1);
  input->packet.reset(av_packet_alloc());
  if (!input->packet) return AVERROR(ENOMEM);
  return 0;
}

// Drops packets of streams that are not copied; sets the end flag at the end of input.
int ReadPacket(RemuxInput& in, RemuxCallbacks& cb) {
  in.has_packet = false;
  for (;;) {
    if (cb.Cancelled()) return AVERROR_EXIT;
    const int r = av_read_frame(in.ctx.get(), in.packet.get());
    if (r == AVERROR_EOF) {
      in.ended = true;
      return 0;
    }
    if (r < 0) return r;
    const int index = in.packet->stream_index;
    // Some demuxers announce streams while reading, so an index can lie beyond the map; such a
    // packet is dropped as well.
    if (index < 0 || index >= static_cast<int>(in.map.size()) || in.map[index] < 0) {
      // The same packet is read into again, so its data has to be released first or it would leak.
      av_packet_unref(in.packet.get());
      continue;
    }
    in.has_packet = true;
    return 0;
  }
}

// Time of the waiting packet on the scale both inputs share: pts, else dts, in microseconds plus
// the input's offset. With a time base of 1/48000, a pts of 96000 and an offset of 500000 this
// gives 2500000. It must be called before WritePacket changes the packet's timestamps and stream
// index.
int64_t PacketTimeUs(const RemuxInput& in) {
  const AVPacket* p = in.packet.get();
  const int64_t t = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
  if (t == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  const AVRational tb = in.ctx->streams[p->stream_index]->time_base;
  return av_rescale_q(t, tb, AV_TIME_BASE_Q) + in.offset_us;
}

// Adds an output stream that mirrors input stream index and records its number in the map, which
// is what makes ReadPacket let its packets through. Other kinds of stream, such as data, fail with
// ENOTSUP, so a movie that holds one is refused as a whole instead of losing it silently.
int CopyStream(AVFormatContext* out, RemuxInput& in, int index) {
  const AVStream* ist = in.ctx->streams[index];
  switch (ist->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
    case AVMEDIA_TYPE_AUDIO:
    case AVMEDIA_TYPE_SUBTITLE:
    case AVMEDIA_TYPE_ATTACHMENT:
      break;
    default:
      return AVERROR(ENOTSUP);
  }
  AVStream* ost = avformat_new_stream(out, nullptr);
  if (ost == nullptr) return AVERROR(ENOMEM);
  int r = avcodec_parameters_copy(ost->codecpar, ist->codecpar);
  if (r < 0) return r;
  // The tag belongs to the source container and may mean nothing in Matroska; zero lets the muxer
  // choose its own.
  ost->codecpar->codec_tag = 0;
  ost->time_base = ist->time_base;
  ost->avg_frame_rate = ist->avg_frame_rate;
  ost->sample_aspect_ratio = ist->sample_aspect_ratio;
  if (ist->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    // The muxer refuses a container aspect that differs from the bitstream's; one aspect is
    // written, the container's when it has one, as a plain stream copy does.
    const AVRational sar =
        ist->sample_aspect_ratio.num > 0 ? ist->sample_aspect_ratio : ist->codecpar->sample_aspect_ratio;
    ost->sample_aspect_ratio = sar;
    ost->codecpar->sample_aspect_ratio = sar;
  }
  ost->disposition = ist->disposition;
  r = av_dict_copy(&ost->metadata, ist->metadata, 0);
  if (r < 0) return r;
  if (ist->attached_pic.size > 0) {
    r = av_packet_ref(&ost->attached_pic, &ist->attached_pic);
    if (r < 0) return r;
  }
  in.map[index] = ost->index;
  return 0;
}

// Fills the output's chapter list by hand with deep copies, so that each context frees its own
// chapters.
int CopyChapters(AVFormatContext* out, const AVFormatContext* in) {
  if (in->nb_chapters == 0) return 0;
  AVChapter** list = static_cast<AVChapter**>(av_calloc(in->nb_chapters, sizeof(AVChapter*)));
  if (list == nullptr) return AVERROR(ENOMEM);
  out->chapters = list;
  for (unsigned i = 0; i < in->nb_chapters; ++i) {
    const AVChapter* ich = in->chapters[i];
    AVChapter* och = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (och == nullptr) return AVERROR(ENOMEM);
    // Counted as soon as it is stored, so that freeing the output context after a later failure
    // also frees this chapter.
    out->chapters[out->nb_chapters++] = och;
    och->id = ich->id;
    och->time_base = ich->time_base;
    och->start = ich->start;
    och->end = ich->end;
    const int r = av_dict_copy(&och->metadata, ich->metadata, 0);
    if (r < 0) return r;
  }
  return 0;
}

// Shifts the waiting packet by the input's offset, converts it to the output stream's time base
// and hands it to the muxer. Only movie packets (is_src) drive the progress.
int WritePacket(AVFormatContext* out, RemuxInput& in, RemuxCallbacks& cb, int64_t src_start_us,
                int64_t src_duration_us, bool is_src) {
  AVPacket* p = in.packet.get();
  // Taken first, because the steps below overwrite the timestamps and the write empties the
  // packet.
  const int64_t time_us = PacketTimeUs(in);
  const AVStream* ist = in.ctx->streams[p->stream_index];
  const int out_index = in.map[p->stream_index];
  if (in.offset_us != 0) {
    const int64_t offset = av_rescale_q(in.offset_us, AV_TIME_BASE_Q, ist->time_base);
    if (p->pts != AV_NOPTS_VALUE) p->pts += offset;
    if (p->dts != AV_NOPTS_VALUE) p->dts += offset;
  }
  // The output time base is read here and not remembered from CopyStream, since writing the header
  // may have changed it.
  av_packet_rescale_ts(p, ist->time_base, out->streams[out_index]->time_base);
  p->stream_index = out_index;
  // The byte position referred to the input file and is unknown in the output.
  p->pos = -1;
  // The muxer takes over the packet's data, even on failure, and leaves the packet blank for the
  // next ReadPacket.
  const int r = av_interleaved_write_frame(out, p);
  if (r < 0) return r;
  if (is_src && time_us != AV_NOPTS_VALUE && src_duration_us > 0) {
    const int64_t from = src_start_us == AV_NOPTS_VALUE ? 0 : src_start_us;
    // For a movie that starts at 1 s and lasts 10 s, a packet at 6 s gives (6 - 1) * 100 / 10 =
    // 50. The cap of 99 leaves 100 to RunRemux, which reports it once the file is closed.
    const int64_t percent = std::min<int64_t>(
        99, std::llround(static_cast<double>(time_us - from) * 100.0 /
                         static_cast<double>(src_duration_us)));
    // Packet times can step back, as with reordered video frames or interleaved streams, so only a
    // new maximum is reported.
    if (percent > cb.highest) {
      cb.highest = static_cast<int>(percent);
      cb.Report(cb.highest);
    }
  }
  return 0;
}

// Steps up to the end of the copy; returns 0 or a negative code. *output_opened tells
// the caller that dst was opened and must be closed.
int RemuxBody(const char* src, const char* audio_file, AVFormatContext** out_ctx,
              RemuxInput& movie, RemuxInput& audio, int audio_index, int64_t* start_us,
              int64_t offset_us, const char* title, const char* language, RemuxCallbacks& cb,
              bool* matroska_refused) {
  if (cb.Cancelled()) return AVERROR_EXIT;

  int r = OpenRemuxInput(src, cb, &movie);
  if (r < 0) return r;

  if (audio_file != nullptr) {
    const char* format_name = movie.ctx->iformat->name;
    // Only muxing runs this check, as only it carries the movie's chapters and metadata over.
    // FFmpeg names its demuxer "matroska,webm", hence the substring search.
    if (std::strstr(format_name, "matroska") != nullptr ||
        std::strstr(format_name, "webm") != nullptr) {
      const AVIOInterruptCB interrupt = {InterruptCallback, &cb};
      const std::string url = FileUrl(src);
      r = CheckMatroskaMetadata(url.c_str(), &interrupt, [&cb] { return cb.Cancelled(); });
      // Other steps return ENOTSUP too; the flag lets RunRemux print the Matroska text for this
      // refusal alone.
      if (r == AVERROR(ENOTSUP)) *matroska_refused = true;
      if (r < 0) return r;
    }
  }

  AVFormatContext* out = nullptr;
  r = avformat_alloc_output_context2(&out, nullptr, "matroska", nullptr);
  if (r < 0) return r;
  *out_ctx = out;
  out->interrupt_callback = {InterruptCallback, &cb};
  // Otherwise the muxer could shift the timestamps to get rid of negative ones, and the copied
  // times would no longer match the source.
  out->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;

  if (audio_file == nullptr) {
    if (audio_index < 0) return AVERROR(EINVAL);
    int found = -1;
    int seen = 0;
    for (unsigned i = 0; i < movie.ctx->nb_streams; ++i) {
      if (movie.ctx->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
      // audio_index counts audio streams only: with video, audio, subtitle, audio, index 1 selects
      // container stream 3.
      if (seen++ == audio_index) {
        found = static_cast<int>(i);
        break;
      }
    }
    if (found < 0) return AVERROR_STREAM_NOT_FOUND;
    // The copied timestamps are not moved to zero, so the caller learns here where the track
    // begins in the movie.
    if (start_us != nullptr) {
      const AVStream* st = movie.ctx->streams[found];
      *start_us = st->start_time == AV_NOPTS_VALUE
                      ? 0
                      : av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q);
    }
    r = CopyStream(out, movie, found);
    if (r < 0) return r;
  } else {
    r = OpenRemuxInput(audio_file, cb, &audio);
    if (r < 0) return r;
    int found = -1;
    for (unsigned i = 0; i < audio.ctx->nb_streams; ++i) {
      if (audio.ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        found = static_cast<int>(i);
        break;
      }
    }
    if (found < 0) return AVERROR_STREAM_NOT_FOUND;
    // Tested after the search, so a file without audio reports a missing stream, and one with
    // anything beside its audio is refused.
    if (audio.ctx->nb_streams != 1) return AVERROR(ENOTSUP);
    const AVStream* ast = audio.ctx->streams[found];
    const int64_t audio_start_us =
        ast->start_time == AV_NOPTS_VALUE
            ? 0
            : av_rescale_q(ast->start_time, ast->time_base, AV_TIME_BASE_Q);
    // Makes the track begin at offset_us whatever its own first timestamp is: with offset_us
    // 500000 and a start of 20000 the shift is 480000, and 20000 lands on 500000.
    audio.offset_us = offset_us - audio_start_us;
    // Copied before the movie's streams, so the new track becomes output stream 0 and movie stream
    // i becomes i + 1.
    r = CopyStream(out, audio, found);
    if (r < 0) return r;
    AVStream* added = out->streams[audio.map[found]];
    added->disposition |= AV_DISPOSITION_DEFAULT;
    if ((r = av_dict_set(&added->metadata, "title", title, 0)) < 0) return r;
    if ((r = av_dict_set(&added->metadata, "language", language, 0)) < 0) return r;
    for (unsigned i = 0; i < movie.ctx->nb_streams; ++i) {
      r = CopyStream(out, movie, static_cast<int>(i));
      if (r < 0) return r;
      AVStream* copied = out->streams[movie.map[i]];
      if (copied->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        // The added track is to be the only default audio; the default flags of video and
        // subtitles stay as they were.
        copied->disposition &= ~AV_DISPOSITION_DEFAULT;
      }
    }
    if ((r = av_dict_copy(&out->metadata, movie.ctx->metadata, 0)) < 0) return r;
    if ((r = CopyChapters(out, movie.ctx.get())) < 0) return r;
  }

  return 0;
}

// Streams that are not copied are discarded in the demuxer, which then skips their data
// instead of building packets that would only be dropped.
void DiscardUncopiedStreams(RemuxInput& in) {
  if (!in.ctx) return;
  for (unsigned i = 0; i < in.ctx->nb_streams; ++i) {
    if (in.map[i] < 0) in.ctx->streams[i]->discard = AVDISCARD_ALL;
  }
}

int CopyPackets(AVFormatContext* out, RemuxInput& movie, RemuxInput& audio, bool with_audio,
                RemuxCallbacks& cb) {
  // Has to follow RemuxBody, which fills the maps, and come before the first read.
  DiscardUncopiedStreams(movie);
  DiscardUncopiedStreams(audio);
  // Each source holds one packet before the loop starts, so the first comparison has both times.
  int r = ReadPacket(movie, cb);
  if (r < 0) return r;
  if (with_audio) {
    r = ReadPacket(audio, cb);
    if (r < 0) return r;
  } else {
    audio.ended = true;
  }
  const int64_t src_start = movie.ctx->start_time;
  const int64_t src_duration = movie.ctx->duration;
  for (;;) {
    if (movie.ended && audio.ended) {
      if (cb.Cancelled()) return AVERROR_EXIT;
      // Also writes out the packets the muxer still holds back for interleaving.
      return av_write_trailer(out);
    }
    if (cb.Cancelled()) return AVERROR_EXIT;
    bool take_audio = false;
    if (!audio.ended && movie.ended) {
      take_audio = true;
    } else if (!audio.ended && !movie.ended) {
      const int64_t ta = PacketTimeUs(audio);
      const int64_t tm = PacketTimeUs(movie);
      // The earlier packet goes first; on a tie, or when either time is unknown, the movie's does.
      take_audio = ta != AV_NOPTS_VALUE && tm != AV_NOPTS_VALUE && ta < tm;
    }
    RemuxInput& in = take_audio ? audio : movie;
    r = WritePacket(out, in, cb, src_start, src_duration, !take_audio);
    if (r < 0) return r;
    // Only the source just written is refilled; the other keeps its waiting packet for the next
    // comparison.
    r = ReadPacket(in, cb);
    if (r < 0) return r;
  }
}

void SetRemuxErrorText(int code) {
  char text[64];
  av_strerror(code, text, sizeof text);
  libvlc_printerr("Tolvane remux: %s", text);
}

// Shared body of both tools: a null audio_file selects extraction, which uses audio_index and
// start_us, while muxing uses offset_us, title and language. Returns 0, kRemuxFailed or
// kRemuxCancelled.
int RunRemux(const char* src, const char* audio_file, const char* dst, int audio_index,
             int64_t* start_us, int64_t offset_us, const char* title, const char* language,
             libvlc_tolvane_progress_cb progress, libvlc_tolvane_cancel_cb cancel, void* user) {
  RemuxCallbacks cb;
  cb.progress = progress;
  cb.cancel = cancel;
  cb.user = user;

  int r = 0;
  // The destination must differ from both inputs, since opening it for writing would destroy the
  // file being read.
  if (src == nullptr || dst == nullptr || *src == '\0' || *dst == '\0' || SameFile(src, dst) ||
      (audio_file != nullptr && (*audio_file == '\0' || SameFile(audio_file, dst)))) {
    r = AVERROR(EINVAL);
  } else if ((r = CheckInputFile(src)) == 0 && audio_file != nullptr) {
    r = CheckInputFile(audio_file);
  }

  RemuxInput movie;
  RemuxInput audio;
  AVFormatContext* out_raw = nullptr;
  bool matroska_refused = false;
  bool opened = false;
  if (r == 0) {
    r = RemuxBody(src, audio_file, &out_raw, movie, audio, audio_index, start_us, offset_us,
                  title, language, cb, &matroska_refused);
  }
  // Takes ownership even when RemuxBody failed halfway; the pointer is null if it never got as far
  // as the output.
  OutputContextPtr out(out_raw);
  if (r == 0) {
    const std::string url = FileUrl(dst);
    // Opened only once the inputs are accepted, so a refused input leaves an existing destination
    // untouched.
    r = avio_open2(&out->pb, url.c_str(), AVIO_FLAG_WRITE, &out->interrupt_callback, nullptr);
    opened = r >= 0;
  }
  // Tested with >= 0 from here on, because FFmpeg may report success with a positive value.
  if (r >= 0) r = avformat_write_header(out.get(), nullptr);
  if (r >= 0) {
    cb.Report(0);
    r = CopyPackets(out.get(), movie, audio, audio_file != nullptr, cb);
  }
  if (opened) {
    const int close_result = avio_closep(&out->pb);
    // Closing writes the last buffered bytes, so its failure spoils a good copy, but it does not
    // replace an earlier error.
    if (r >= 0 && close_result < 0) r = close_result;
  }
  out.reset();
  movie.ctx.reset();
  audio.ctx.reset();

  // An interrupted FFmpeg call can return another error or even succeed, so the kept answer counts
  // as well as the code.
  if (r == AVERROR_EXIT || cb.cancelled) return kRemuxCancelled;
  if (r < 0) {
    if (matroska_refused) {
      libvlc_printerr("%s", kRefusedMatroskaText);
    } else {
      SetRemuxErrorText(r);
    }
    return kRemuxFailed;
  }
  cb.Report(100);
  return 0;
}

}  // namespace
}  // namespace tolvane::media

TOLVANE_VLC_API int libvlc_tolvane_extract_audio_track(const char* src, int audioIndex,
                                                       const char* dst, int64_t* startUs,
                                                       libvlc_tolvane_progress_cb progress,
                                                       libvlc_tolvane_cancel_cb cancel,
                                                       void* user) {
  // Built before the run starts; the result of the run passes through its Settle before it reaches
  // the caller.
  const tolvane::media::OutputFileWatch output(dst);
  return output.Settle(tolvane::media::RunRemux(src, nullptr, dst, audioIndex, startUs, 0, nullptr,
                                                nullptr, progress, cancel, user));
}

TOLVANE_VLC_API int libvlc_tolvane_mux_audio_track(const char* src, const char* audioFile,
                                                   const char* dst, int64_t offsetUs,
                                                   const char* title, const char* language,
                                                   libvlc_tolvane_progress_cb progress,
                                                   libvlc_tolvane_cancel_cb cancel, void* user) {
  // Returns before anything is opened. A null audioFile would otherwise make RunRemux extract
  // instead of mux.
  if (audioFile == nullptr || title == nullptr || language == nullptr) return -1;
  const tolvane::media::OutputFileWatch output(dst);
  return output.Settle(tolvane::media::RunRemux(src, audioFile, dst, -1, nullptr, offsetUs, title,
                                                language, progress, cancel, user));
}
