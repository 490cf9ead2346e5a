/*
 * Turns measurements of a movie's and a voice's audio into the decisions needed to mix them. Block
 * profiles become a gated level, the two levels become gains, and the gains let the split search
 * predict how loud the mix will be at a given frame, so the steps run in that order. Levels and
 * peaks are in dB, times in microseconds and split positions in frames of 1024 samples at 48 kHz.
 * The functions share no changing state; unusable input comes back as an empty string, false or
 * nullopt.
 */
#include "lector/voice_insertion_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "playback/audio/narrator_volume.h"

namespace player_core {
namespace {

// Kept undivided because a frame lasts 21333.33 µs: multiplying by the frame number first and
// dividing by the sample rate last keeps the error under 1 µs at any position.
constexpr int64_t kFrameTimeNumerator = 1024000000;  // µs × 48000 per frame
constexpr int64_t kSampleRate = 48000;
constexpr int64_t kSplitWindowUs = 120000000;
// 1406 frames last about 29.995 s, so splitting leaves no part much under 30 s.
constexpr int64_t kMinPartFrames = 1406;
constexpr int64_t kProbeStepUs = 21333;
constexpr int64_t kProbeReachUs = 100000;

struct LanguagePair {
  const char* two;
  const char* three;
};
constexpr LanguagePair kLanguages[] = {
    {"ar", "ara"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"}, {"en", "eng"}, {"es", "spa"}, {"fi", "fin"},
    {"fr", "fra"}, {"he", "heb"}, {"iw", "heb"}, {"hi", "hin"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"},
    {"ms", "msa"}, {"nl", "nld"}, {"no", "nor"}, {"pl", "pol"}, {"pt", "por"}, {"sv", "swe"}, {"sw", "swa"},
    {"tr", "tur"}, {"zh", "zho"},
};

// The block whose start is nearest to `time_us` (the earlier on a tie); null when none.
const vlc_lib::AudioProfileBlock* NearestBlock(const std::vector<vlc_lib::AudioProfileBlock>& blocks,
                                               int64_t time_us) {
  // The binary search needs blocks sorted by start. It finds the first block at or after the time;
  // the nearest one is either that or its predecessor.
  auto after = std::lower_bound(blocks.begin(), blocks.end(), time_us,
                                [](const vlc_lib::AudioProfileBlock& b, int64_t t) { return b.start_us < t; });
  const vlc_lib::AudioProfileBlock* best = nullptr;
  if (after != blocks.end()) best = &*after;
  if (after != blocks.begin()) {
    const auto* before = &*std::prev(after);
    if (best == nullptr || time_us - before->start_us <= best->start_us - time_us) best = before;
  }
  return best;
}

// A block counts at a probe inside the file when it starts within 100 ms of it.
const vlc_lib::AudioProfileBlock* BlockAt(const AudioAnalysis& analysis, int64_t time_us) {
  if (time_us < 0 || time_us >= analysis.info.duration_us) return nullptr;
  const auto* block = NearestBlock(analysis.blocks, time_us);
  if (block == nullptr || std::llabs(block->start_us - time_us) > kProbeReachUs) return nullptr;
  return block;
}

// Rates a cut at `frame` by the predicted mix at nine probes, one frame apart and centred on it;
// lower is better. The score is the mean level plus half the highest peak plus a quarter of the
// largest jump between probes. A steady −40 dB with peaks at −30 dB scores −40 − 15 + 0 = −55.
std::optional<double> SplitScore(int64_t frame, const AudioAnalysis& movie, const AudioAnalysis& voice,
                                 const MixGains& gains) {
  int used = 0;
  double sum = 0.0;
  double peak = -120.0;
  double largest_step = 0.0;
  std::optional<double> previous_level;
  for (int j = -4; j <= 4; ++j) {
    const int64_t probe = frame * kFrameTimeNumerator / kSampleRate + j * kProbeStepUs;
    double energy = 0.0;
    double probe_peak = -120.0;
    if (const auto* m = BlockAt(movie, probe)) {
      // The tracks are added as power, not as dB, so two equal levels come out about 3 dB higher.
      energy += std::pow(10.0, (m->level_db + gains.movie_gain_db) / 10.0);
      probe_peak = std::max(probe_peak, m->peak_db + gains.movie_gain_db);
    }
    if (const auto* v = BlockAt(voice, probe)) {
      energy += std::pow(10.0, (v->level_db + gains.voice_gain_db + gains.channel_offset_db) / 10.0);
      probe_peak = std::max(probe_peak, v->peak_db + gains.voice_gain_db);
    }
    // A probe without a block from either track is skipped, not counted as silence, since missing
    // data would otherwise look like an ideal cut. The next jump is then measured from the last
    // usable probe.
    if (!(energy > 0.0)) continue;
    const double level = 10.0 * std::log10(energy);
    if (previous_level) largest_step = std::max(largest_step, std::fabs(level - *previous_level));
    previous_level = level;
    sum += energy;
    peak = std::max(peak, probe_peak);
    ++used;
  }
  // Fewer than five usable probes out of nine say too little about the spot, so it is no
  // candidate.
  if (used < 5) return std::nullopt;
  return 10.0 * std::log10(sum / used) + 0.5 * peak + 0.25 * largest_step;
}

}  // namespace

std::string Iso639_1_To_2_Supported(const std::string& code) {
  const size_t first = code.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const size_t last = code.find_last_not_of(" \t\r\n\f\v");
  std::string trimmed = code.substr(first, last - first + 1);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which
  // non-ASCII bytes can be where char is signed.
  for (char& c : trimmed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& pair : kLanguages) {
    if (trimmed == pair.two) return pair.three;
  }
  return {};
}

// The smallest of the three limits wins, but never less than 1. Ten minutes on 8 threads with 1
// GiB available: 20 pieces, 7 threads, 512 / 96 = 5 by memory, so 5 workers.
unsigned AudioWorkerCount(int64_t duration_us, unsigned hardware_threads, std::optional<uint64_t> available_memory) {
  uint64_t cores = hardware_threads < 3 ? 1 : hardware_threads - 1;
  if (available_memory) {
    constexpr uint64_t kReserve = uint64_t{512} << 20;
    const uint64_t spare = *available_memory > kReserve ? *available_memory - kReserve : 0;
    cores = std::min(cores, std::max<uint64_t>(spare / (uint64_t{96} << 20), 1));
  }
  // Raised to 1 while still signed; a negative duration converted first would become a huge piece
  // count.
  const uint64_t pieces = std::max<int64_t>(duration_us / 30000000, 1);
  return static_cast<unsigned>(std::max<uint64_t>(std::min(pieces, cores), 1));
}

// Averages power within each bucket, then averages the buckets twice, the second time without
// those far below the first result. Buckets at −20, −20 and −50 dB average −21.8 dB, which puts
// the gate at −31.8 dB; the −50 dB bucket drops out and the level is −20 dB. The peak is taken
// over every block, gated or not.
bool FinishAudioProfileLevel(const std::vector<vlc_lib::AudioProfileBlock>& blocks, vlc_lib::AudioLevel* out) {
  if (blocks.empty() || out == nullptr) return false;
  struct Bucket {
    double sum = 0.0;
    int count = 0;
  };
  std::vector<Bucket> buckets;
  int64_t bucket_number = std::numeric_limits<int64_t>::min();
  double peak = -120.0;
  for (const auto& block : blocks) {
    // A block belongs wholly to the bucket its start falls in. Only a change of number opens a
    // bucket, so blocks must arrive in time order.
    const int64_t number = block.start_us / 400000;
    if (buckets.empty() || number != bucket_number) {
      buckets.emplace_back();
      bucket_number = number;
    }
    buckets.back().sum += std::pow(10.0, block.level_db / 10.0);
    ++buckets.back().count;
    peak = std::max(peak, block.peak_db);
  }
  const auto gated_mean = [&](double gate_db, bool inclusive) -> std::optional<double> {
    double sum = 0.0;
    int count = 0;
    for (const auto& b : buckets) {
      const double mean = b.sum / b.count;
      if (!(mean > 0.0)) continue;
      const double level = 10.0 * std::log10(mean);
      if (inclusive ? level >= gate_db : level > gate_db) {
        sum += mean;
        ++count;
      }
    }
    if (count == 0) return std::nullopt;
    return sum / count;
  };
  const auto absolute = gated_mean(-70.0, false);
  if (!absolute || !(peak > -120.0)) return false;
  const double relative_gate = std::max(10.0 * std::log10(*absolute) - 10.0, -70.0);
  const auto relative = gated_mean(relative_gate, true);
  if (!relative) return false;
  out->level_db = 10.0 * std::log10(*relative);
  out->peak_db = peak;
  return true;
}

// A movie louder than −14 dB is lowered towards that level, by 6 dB at most; the voice is then set
// against the lowered movie. In stereo, with a movie at −10 dB, a voice at −23 dB and a preference
// of 0 dB, the movie gets −4 dB and the voice −14 − (−23 + 3.01) = 5.99 dB, a linear gain of about
// 1.99.
MixGains ComputeMixGains(const RozoziZIRequest& request, double movie_level_db, double voice_level_db) {
  MixGains gains;
  gains.channels = request.audio_channels == 6 || request.audio_channels == 8 ? request.audio_channels : 2;
  gains.channel_offset_db = gains.channels == 2 ? 3.010299956639812 : 0.7188200730612544;
  gains.reference_db = movie_level_db;
  gains.movie_gain_db = movie_level_db > -14.0 ? std::max(-14.0 - movie_level_db, -6.0) : 0.0;
  gains.voice_gain_db = NarratorVolume::PreferenceDb(request.ai_volume, request.ai_volume_max) +
                        (movie_level_db + gains.movie_gain_db) - (voice_level_db + gains.channel_offset_db);
  gains.movie_gain = std::pow(10.0, gains.movie_gain_db / 20.0);
  gains.voice_gain = std::pow(10.0, gains.voice_gain_db / 20.0);
  return gains;
}

// Chooses the cuts from left to right, each limited by the one before. With one part the result is
// just 0 and the frame count, which is rounded up so that a partly filled last frame is included.
std::optional<std::vector<int64_t>> MixSplitPoints(const AudioAnalysis& movie, const AudioAnalysis& voice,
                                                   const MixGains& gains, unsigned parts) {
  const int64_t duration = movie.info.duration_us;
  if (duration < 1 || movie.blocks.empty() || parts < 1) return std::nullopt;
  const int64_t samples = (duration * kSampleRate + 999999) / 1000000;
  const int64_t frames = (samples + 1023) / 1024;
  const int64_t n = parts;
  if (frames < n) return std::nullopt;
  std::vector<int64_t> q(static_cast<size_t>(n) + 1, 0);
  q[static_cast<size_t>(n)] = frames;
  for (int64_t i = 1; i < n; ++i) {
    const int64_t nominal = i * frames / n;
    const int64_t t = nominal * kFrameTimeNumerator / kSampleRate;
    // The bounds keep a cut within 120 s of its nominal point and leave at least 1406 frames for
    // the part before it and for each part still to come. For 60 s in two parts there are 2813
    // frames, so only 1406 and 1407 are allowed.
    const int64_t low = std::max((t - kSplitWindowUs) * kSampleRate / kFrameTimeNumerator,
                                 q[static_cast<size_t>(i - 1)] + kMinPartFrames);
    const int64_t high =
        std::min((t + kSplitWindowUs) * kSampleRate / kFrameTimeNumerator, frames - (n - i) * kMinPartFrames);
    if (high <= low) return std::nullopt;
    std::optional<double> best_score;
    int64_t best_frame = 0;
    bool any_block = false;
    for (const auto& block : movie.blocks) {
      if (block.start_us < t - kSplitWindowUs || block.start_us > t + kSplitWindowUs) continue;
      any_block = true;
      // Candidates are the movie's block starts, rounded to the nearest frame; a block at 1 s
      // gives 46.875, so frame 47. Rounding can cross a bound, hence the check that follows.
      const auto y = static_cast<int64_t>(
          std::llround(static_cast<double>(block.start_us) * kSampleRate / static_cast<double>(kFrameTimeNumerator)));
      if (y < low || y > high) continue;
      const auto score = SplitScore(y, movie, voice, gains);
      // The strict comparison keeps the earlier candidate when scores are equal.
      if (score && (!best_score || *score < *best_score)) {
        best_score = score;
        best_frame = y;
      }
    }
    // One point without a usable cut rejects the whole split; no shorter list is returned.
    if (!any_block || !best_score) return std::nullopt;
    q[static_cast<size_t>(i)] = best_frame;
  }
  return q;
}

}  // namespace player_core
