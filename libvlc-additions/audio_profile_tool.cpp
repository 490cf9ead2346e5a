// Level and peak per fixed-length block of a time range of one audio stream.
#include <algorithm>
#include <cerrno>
#include <cmath>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include "libvlc-additions/audio_input.h"
#include "libvlc-additions/audio_sample_energy.h"
#include "libvlc-additions/tolvane_media_tools.h"

namespace tolvane::media {
namespace {

constexpr float kSilentDb = -120;
// Positive, so DecodePacket returns it at once and AnalyzeProfile can tell it from an error.
constexpr int kFinished = 1;

// Callers pass factor 10 for a mean square and 20 for a peak amplitude. Zero, negative and
// non-finite values become -120, but that is no lower limit: a mean square of 1e-13 still gives
// -130.
float DbOr120(double value, double factor) {
  const double db = factor * std::log10(value);
  return std::isfinite(value) && value > 0 && std::isfinite(db) ? static_cast<float>(db)
                                                                  : kSilentDb;
}

// Cuts the samples between start_us and end_us into blocks and writes each to the caller's array.
// Begin comes first, Measure takes the frames in stream order, and Finish writes the last partial
// block and the count. A block may span several frames, so its fill, energy and peak live in
// members between calls.
class ProfileAnalysis {
 public:
  ProfileAnalysis(int64_t start_us, int64_t end_us, int64_t block_us,
                  libvlc_tolvane_audio_profile_block* blocks, int capacity,
                  libvlc_tolvane_progress_cb progress, void* user)
      : start_us_(start_us), end_us_(end_us), block_us_(block_us), blocks_(blocks),
        capacity_(capacity), progress_(progress), user_(user) {
    weights_.vector_path = true;
  }

  void Begin() {
    if (progress_ != nullptr) progress_(user_, 0);
  }

  // 0 to go on, kFinished when the range is covered, or a negative code.
  int Measure(const AVStream* stream, AVFrame* frame) {
    int64_t ts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE || frame->sample_rate <= 0) return AVERROR_INVALIDDATA;
    const int rate = frame->sample_rate;
    const int64_t t = StreamRelativeUs(stream, ts);
    const int n = frame->nb_samples;
    const int64_t d = av_rescale(n, 1000000, rate);
    // The end is exclusive: a frame starting exactly at end_us ends the analysis without being
    // measured.
    if (t >= end_us_) return kFinished;

    int64_t skip = 0;
    if (t < start_us_) {
      // Rounded up so that no sample before the range is counted. A frame starting 10000
      // microseconds early at 48000 Hz skips 480 samples; one lying wholly before the range skips
      // all n, and the loop below does not run.
      skip = std::min<int64_t>(n, av_rescale_rnd(start_us_ - t, rate, 1000000, AV_ROUND_UP));
    }
    int64_t use = n;
    if (t + d > end_us_) {
      // Rounded down so that no sample crosses the end of the range; the limits keep the count
      // within the frame.
      use = std::min<int64_t>(
          n, std::max<int64_t>(0, av_rescale_rnd(end_us_ - t, rate, 1000000, AV_ROUND_DOWN)));
    }
    // Worked out from each frame's own rate: 10000 microseconds at 44100 Hz is 441 samples. The
    // minimum of 1 keeps the loop moving when block_us is shorter than a sample.
    const int64_t block_length = std::max<int64_t>(1, av_rescale(block_us_, rate, 1000000));
    while (skip < use) {
      // The start comes from the timestamp of the block's first sample, not from a multiple of
      // block_us, so after a gap in the audio the reported times still match the stream.
      if (filled_ == 0) block_start_us_ = t + av_rescale(skip, 1000000, rate);
      const int64_t take = std::min(use - skip, block_length - filled_);
      energy_ += AudioRangeEnergy(weights_, frame, static_cast<int>(skip),
                                  static_cast<int>(take), &peak_);
      filled_ += take;
      skip += take;
      if (filled_ >= block_length) {
        const int r = WriteBlock();
        if (r < 0) return r;
      }
    }
    if (progress_ != nullptr) {
      // Progress is the frame's start within the requested range, not within the file. The
      // constructor's caller guarantees end_us above start_us, so the divisor is positive.
      const int percent = static_cast<int>(std::clamp<int64_t>(
          (std::max(t, start_us_) - start_us_) * 100 / (end_us_ - start_us_), 0, 100));
      if (percent != last_percent_) {
        last_percent_ = percent;
        progress_(user_, percent);
      }
    }
    // Stops as soon as a frame reaches the end of the range, which saves decoding another one.
    return t + d >= end_us_ ? kFinished : 0;
  }

  int Finish(int* count) {
    // A range whose length is no multiple of the block, or a file ending early, leaves a partial
    // block. If no sample fell in the range, the result is success with a count of 0.
    if (filled_ > 0) {
      const int r = WriteBlock();
      if (r < 0) return r;
    }
    *count = written_;
    if (progress_ != nullptr) progress_(user_, 100);
    return 0;
  }

 private:
  int WriteBlock() {
    // Running out of room is an error, not a silent cut: ENOSPC passes through Measure and
    // DecodePacket to the caller, whose count stays 0 even though earlier entries were filled.
    if (written_ >= capacity_) return AVERROR(ENOSPC);
    libvlc_tolvane_audio_profile_block& b = blocks_[written_++];
    b.startUs = block_start_us_;
    // Divides by the samples actually gathered, so a short last block is not made quieter by its
    // missing part.
    b.levelDb = DbOr120(energy_ / static_cast<double>(filled_), 10);
    b.peakDb = DbOr120(peak_, 20);
    // Fill, energy and peak restart together; filled_ at 0 also tells Measure to take a new start
    // time.
    filled_ = 0;
    energy_ = 0;
    peak_ = 0;
    return 0;
  }

  const int64_t start_us_;
  const int64_t end_us_;
  const int64_t block_us_;
  libvlc_tolvane_audio_profile_block* const blocks_;
  const int capacity_;
  const libvlc_tolvane_progress_cb progress_;
  void* const user_;
  ChannelWeights weights_;
  int64_t block_start_us_ = 0;
  int64_t filled_ = 0;
  double energy_ = 0;
  double peak_ = 0;
  int written_ = 0;
  int last_percent_ = 0;
};

// The stream whose time base a seek uses: the container's default stream when that is a
// video stream without an attached picture, else the audio stream.
int SeekStreamIndex(const AudioInput& input) {
  // The result indexes the container's streams, and the caller must convert its target to that
  // stream's time base.
  const int def = av_find_default_stream_index(input.format.get());
  if (def >= 0) {
    const AVStream* s = input.format->streams[def];
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      return def;
    }
  }
  return input.stream_index;
}

int AnalyzeProfile(const char* path, int audio_index, int64_t start_us, int64_t end_us,
                   int64_t block_us, libvlc_tolvane_audio_profile_block* blocks, int capacity,
                   int* count, libvlc_tolvane_progress_cb progress, void* user) {
  if (path == nullptr || start_us < 0 || end_us <= start_us || block_us < 1 ||
      blocks == nullptr || count == nullptr || capacity < 1) {
    return AVERROR(EINVAL);
  }
  *count = 0;
  AudioInput input;
  int r = OpenAudioInput(path, audio_index, DecoderFormat::MustBeKnown, &input);
  if (r < 0) return r;
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (!packet || !frame) return AVERROR(ENOMEM);

  if (start_us > 0) {
    int64_t target = av_rescale_q(start_us, AV_TIME_BASE_Q, input.stream->time_base);
    // start_us counts from the stream's start, while a seek uses the container's timestamps. With
    // time base 1/1000 and start_time 500, a start of 2 seconds becomes 2500.
    if (input.stream->start_time != AV_NOPTS_VALUE) target += input.stream->start_time;
    const int seek_index = SeekStreamIndex(input);
    target = av_rescale_q(target, input.stream->time_base,
                          input.format->streams[seek_index]->time_base);
    // A failed seek only costs time: frames before the range are skipped anyway.
    av_seek_frame(input.format.get(), seek_index, target, AVSEEK_FLAG_BACKWARD);
    // Drops anything buffered from before the jump, so that decoding begins afresh at the new
    // position.
    avcodec_flush_buffers(input.decoder.get());
  }

  ProfileAnalysis analysis(start_us, end_us, block_us, blocks, capacity, progress, user);
  analysis.Begin();
  const auto measure = [&](AVFrame* f) { return analysis.Measure(input.stream, f); };
  for (;;) {
    r = av_read_frame(input.format.get(), packet.get());
    if (r == AVERROR_EOF) {
      // Draining delivers the frames the decoder still holds; kFinished may come back here too and
      // is treated like a plain end.
      r = DecodePacket(input.decoder.get(), nullptr, frame.get(), measure);
      if (r < 0) return r;
      break;
    }
    if (r < 0) return r;
    if (packet->stream_index != input.stream_index) {
      av_packet_unref(packet.get());
      continue;
    }
    r = DecodePacket(input.decoder.get(), packet.get(), frame.get(), measure);
    // Released before the result is examined, so the packet is empty on each path out of this
    // step.
    av_packet_unref(packet.get());
    if (r < 0) return r;
    if (r == kFinished) break;
  }
  return analysis.Finish(count);
}

int AudioInfo(const char* path, int audio_index, int64_t* duration_us, int* sample_rate,
              int* channels) {
  if (duration_us == nullptr || sample_rate == nullptr || channels == nullptr) {
    return AVERROR(EINVAL);
  }
  *duration_us = 0;
  *sample_rate = 0;
  *channels = 0;
  if (path == nullptr) return AVERROR(EINVAL);
  AudioInput input;
  const int r = OpenAudioInput(path, audio_index, DecoderFormat::MustBeKnown, &input);
  if (r < 0) return r;
  // The container's duration is already in microseconds. An unknown one is AV_NOPTS_VALUE, which
  // is negative, so the same test as for zero leads to the stream's own duration, converted from
  // its time base.
  int64_t duration = input.format->duration;
  if (duration <= 0 && input.stream->duration > 0) {
    duration = av_rescale_q(input.stream->duration, input.stream->time_base, AV_TIME_BASE_Q);
  }
  // Without a usable duration the call fails and the three outputs keep their zeros, even though
  // rate and channels are known.
  if (duration <= 0) return AVERROR_INVALIDDATA;
  *duration_us = duration;
  *sample_rate = input.decoder->sample_rate;
  *channels = input.decoder->ch_layout.nb_channels;
  return 0;
}

}  // namespace
}  // namespace tolvane::media

TOLVANE_VLC_API int libvlc_tolvane_analyze_audio_profile_segment(
    const char* path, int audioIndex, int64_t startUs, int64_t endUs, int64_t blockUs,
    libvlc_tolvane_audio_profile_block* blocks, int capacity, int* count,
    libvlc_tolvane_progress_cb progress, void* user) {
  return tolvane::media::AnalyzeProfile(path, audioIndex, startUs, endUs, blockUs, blocks,
                                        capacity, count, progress, user);
}

TOLVANE_VLC_API int libvlc_tolvane_get_audio_info(const char* path, int audioIndex,
                                                  int64_t* durationUs, int* sampleRate,
                                                  int* channels) {
  return tolvane::media::AudioInfo(path, audioIndex, durationUs, sampleRate, channels);
}
