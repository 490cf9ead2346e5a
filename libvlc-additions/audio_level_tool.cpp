// Loudness and peak of a file's first audio stream: gated over the whole file, or the
// median of periodic windows; 400 ms blocks of channel-weighted mean squares.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include "libvlc-additions/audio_input.h"
#include "libvlc-additions/audio_sample_energy.h"
#include "libvlc-additions/tolvane_media_tools.h"

namespace tolvane::media {
namespace {

constexpr int kBlockMs = 400;
// An exclusive limit used twice: for the blocks counted towards an early stop and for the windows
// admitted to the median.
constexpr double kLoudBlockDb = -60;
constexpr double kAbsoluteGateDb = -70;
constexpr double kRelativeGateDb = -10;
// Positive, so DecodePacket hands it back as a stop while the r < 0 error tests let it pass.
constexpr int kEarlyStop = 1;

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0; }
double Db(double mean_square) { return 10 * std::log10(mean_square); }

// Running state of one measurement. Measure adds samples to the current block, CloseBlock stores
// its mean and, in windowed mode, adds it to the current window, and Finish turns the stored means
// into decibels. Means stay linear mean squares until then, because decibels cannot be averaged as
// energy.
struct LevelAnalysis {
  ChannelWeights weights;
  int64_t block_samples = 0;
  double block_sum = 0;
  int64_t block_count = 0;
  std::vector<double> blocks;
  int64_t loud_blocks = 0;
  double peak = 0;
  bool windowed = false;
  double window_sum = 0;
  int64_t window_count = 0;
  std::vector<double> windows;
  int max_loud_blocks = 0;

  LevelAnalysis() {
    weights.vector_path = true;
    blocks.reserve(64);
    windows.reserve(64);
  }

  // Divides by block_count, so callers close a block only when it holds samples. A block of
  // digital silence has mean 0 and is stored nowhere, nor does it count towards its window.
  void CloseBlock() {
    const double mean = block_sum / static_cast<double>(block_count);
    if (PositiveFinite(mean)) {
      blocks.push_back(mean);
      if (windowed) {
        // Sums and sample counts are kept instead of block means, so a shorter block weighs less
        // in the window's mean.
        window_sum += block_sum;
        window_count += block_count;
      }
      if (Db(mean) > kLoudBlockDb) ++loud_blocks;
    }
    block_sum = 0;
    block_count = 0;
  }

  void CloseWindow() {
    // A window without a stored block adds no entry, which also avoids dividing by zero.
    if (window_count > 0) {
      const double mean = window_sum / static_cast<double>(window_count);
      if (PositiveFinite(mean)) windows.push_back(mean);
    }
    window_sum = 0;
    window_count = 0;
  }

  void DiscardBlock() {
    block_sum = 0;
    block_count = 0;
  }

  // 0, kEarlyStop once enough loud blocks were seen, or AVERROR(EINVAL).
  int Measure(const AVFrame* frame) {
    if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 ||
        frame->extended_data == nullptr || frame->extended_data[0] == nullptr ||
        !IsMeasuredSampleFormat(frame->format)) {
      return AVERROR(EINVAL);
    }
    // Fixed by the first frame's rate: 48000 Hz gives 19200 samples. The minimum of 1 matters for
    // rates of 1 or 2 Hz, where the division gives 0 and the loop below would never advance.
    if (block_samples == 0) block_samples = std::max<int64_t>(1, frame->sample_rate * kBlockMs / 1000);
    int offset = 0;
    while (offset < frame->nb_samples) {
      // Cuts the frame at the block boundary. With 19200-sample blocks and 1024-sample frames, the
      // 19th frame gives 768 samples to the first block and 256 to the next.
      const int take = static_cast<int>(
          std::min<int64_t>(frame->nb_samples - offset, block_samples - block_count));
      block_sum += AudioRangeEnergy(weights, frame, offset, take, &peak);
      block_count += take;
      offset += take;
      if (block_count == block_samples) {
        CloseBlock();
        // The rest of the frame is left unmeasured; Finish works with the blocks closed so far.
        if (max_loud_blocks > 0 && loud_blocks >= max_loud_blocks) return kEarlyStop;
      }
    }
    return 0;
  }

  int Finish(float out[2]) {
    // The last block is usually short; its mean is taken over the samples it really has. It must
    // be closed before the window, which takes its sum from it.
    if (block_count > 0) CloseBlock();
    if (windowed) CloseWindow();
    // Written as !(peak > 0) so that a NaN peak is rejected along with zero.
    if (blocks.empty() || !(peak > 0)) return AVERROR_INVALIDDATA;
    double level;
    if (!windowed) {
      double sum = 0;
      int64_t n = 0;
      for (double b : blocks) {
        if (Db(b) > kAbsoluteGateDb) {
          sum += b;
          ++n;
        }
      }
      if (n == 0) return AVERROR_INVALIDDATA;
      // The second gate lies 10 dB under the mean of the blocks that passed the first, but not
      // under -70 dB. Blocks at -20 and -40 dB average 0.00505, about -23 dB, so the threshold is
      // about -33 dB; the second pass drops the -40 dB block and the level is -20 dB.
      const double threshold =
          std::max(kAbsoluteGateDb, Db(sum / static_cast<double>(n)) + kRelativeGateDb);
      sum = 0;
      n = 0;
      for (double b : blocks) {
        if (Db(b) >= threshold) {
          sum += b;
          ++n;
        }
      }
      if (n == 0) return AVERROR_INVALIDDATA;
      level = Db(sum / static_cast<double>(n));
    } else {
      std::vector<double> loud;
      for (double w : windows) {
        if (Db(w) > kLoudBlockDb) loud.push_back(w);
      }
      if (loud.empty()) return AVERROR_INVALIDDATA;
      std::sort(loud.begin(), loud.end());
      const size_t m = loud.size() / 2;
      // An even count averages the two middle mean squares, not their decibels: 0.01 and 0.0001
      // give about -23 dB, not -30 dB.
      const double median = loud.size() % 2 == 1 ? loud[m] : (loud[m - 1] + loud[m]) / 2;
      level = Db(median);
    }
    out[0] = static_cast<float>(level);
    // The peak is an amplitude, hence the factor 20: 0.5 gives about -6 dB.
    out[1] = static_cast<float>(20 * std::log10(peak));
    return 0;
  }
};

int AnalyzeLevel(const char* path, int window_ms, int period_ms, int max_loud_blocks,
                 float out[2], libvlc_tolvane_progress_cb progress, void* user) {
  // A period_ms of 0 selects the whole-file measurement and leaves window_ms without effect; a
  // max_loud_blocks of 0 turns the early stop off.
  if (window_ms < 0 || period_ms < 0 || max_loud_blocks < 0 || path == nullptr ||
      out == nullptr || (period_ms > 0 && (window_ms < 1 || window_ms > period_ms))) {
    return AVERROR(EINVAL);
  }
  AudioInput input;
  int r = OpenAudioInput(path, 0, DecoderFormat::Unchecked, &input);
  if (r < 0) return r;
  PacketPtr packet(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (!packet || !frame) return AVERROR(ENOMEM);

  LevelAnalysis analysis;
  analysis.windowed = period_ms > 0;
  analysis.max_loud_blocks = max_loud_blocks;
  const auto measure = [&analysis](AVFrame* f) { return analysis.Measure(f); };

  if (progress != nullptr) progress(user, 0);
  int last_percent = 0;
  const int64_t duration_ms =
      input.format->duration > 0 ? input.format->duration / 1000 : 0;
  bool inside = false;
  bool stopped = false;
  while (!stopped) {
    r = av_read_frame(input.format.get(), packet.get());
    if (r == AVERROR_EOF) {
      // Outside a window the decoder has been flushed or was never fed, so there is nothing to
      // drain.
      if (inside) {
        r = DecodePacket(input.decoder.get(), nullptr, frame.get(), measure);
        if (r < 0) return r;
      }
      break;
    }
    if (r < 0) return r;
    if (packet->stream_index != input.stream_index) {
      av_packet_unref(packet.get());
      continue;
    }
    const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    const int64_t time_ms = ts == AV_NOPTS_VALUE
                                ? AV_NOPTS_VALUE
                                : av_rescale_q(ts, input.stream->time_base, {1, 1000});
    // A packet without any timestamp cannot be placed in a period and is measured.
    bool now_inside = true;
    if (analysis.windowed && time_ms != AV_NOPTS_VALUE) {
      // With period_ms 60000 and window_ms 5000, a packet at 61000 ms has phase 1000 and is
      // decoded; one at 66000 ms has phase 6000 and is skipped.
      int64_t phase = time_ms % period_ms;
      // The C++ remainder keeps the sign: -500 ms gives -500, which becomes 59500 and falls
      // outside the window instead of passing the comparison.
      if (phase < 0) phase += period_ms;
      now_inside = phase < window_ms;
    }
    if (now_inside != inside) {
      // Packets between windows are never decoded, so the decoder's state and the unfinished block
      // must not carry over into the next window. The first measured packet also comes through
      // here, with nothing yet to discard.
      avcodec_flush_buffers(input.decoder.get());
      analysis.DiscardBlock();
      if (inside && analysis.windowed) analysis.CloseWindow();
      inside = now_inside;
    }
    if (inside) {
      r = DecodePacket(input.decoder.get(), packet.get(), frame.get(), measure);
      if (r < 0) return r;
      // An early stop ends reading, but the unref and progress steps below still run for this
      // packet.
      stopped = r == kEarlyStop;
    }
    av_packet_unref(packet.get());
    if (progress != nullptr && time_ms != AV_NOPTS_VALUE && time_ms >= 0 && duration_ms > 0) {
      // The clamp covers packets timed past the container's stated duration; 90000 ms of 120000 ms
      // reports 75.
      const int percent = static_cast<int>(std::clamp<int64_t>(time_ms * 100 / duration_ms, 0, 100));
      if (percent != last_percent) {
        last_percent = percent;
        progress(user, percent);
      }
    }
  }
  // The two results are written only on success, and 100 percent is reported only after that.
  r = analysis.Finish(out);
  if (r < 0) return r;
  if (progress != nullptr) progress(user, 100);
  return 0;
}

}  // namespace
}  // namespace tolvane::media

TOLVANE_VLC_API int libvlc_tolvane_analyze_audio_level(const char* path, int windowMs,
                                                       int periodMs, int maxLoudBlocks,
                                                       float out[2],
                                                       libvlc_tolvane_progress_cb progress,
                                                       void* user) {
  return tolvane::media::AnalyzeLevel(path, windowMs, periodMs, maxLoudBlocks, out, progress,
                                      user);
}
