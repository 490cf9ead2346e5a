/*
 * Measures a fast and a slow loudness from PCM blocks and publishes them through atomics.
 * consume() accumulates on the audio thread, while enable() and reset() never touch its
 * accumulators: they only raise the generation, and the next accepted block sees the change and
 * starts over. levels() reports ready only when the published generation matches the current one,
 * so a reading from before a reset does not pass as current.
 */
#include "playback/audio/pcm_level_meter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace player_core {
namespace {

constexpr double kFloorPower = 1e-12;  // -120 dB
constexpr double kGateDb = -60.0;
constexpr double kGatedBlockSeconds = 0.4;
constexpr double kIntegrationSeconds = 20.0;
constexpr double kReadySeconds = 0.8;
constexpr double kFastRiseSeconds = 0.08;
constexpr double kFastFallSeconds = 0.45;

// The floor keeps silence from reaching log10(0).
double PowerDb(double mean_square) { return 10.0 * std::log10(std::max(mean_square, kFloorPower)); }

// Sum of the squares of the finite samples; the samples may be unaligned.
double SumOfSquares(const void* samples, size_t count, int format) {
  const auto* bytes = static_cast<const unsigned char*>(samples);
  double sum = 0.0;
  switch (format) {
    case PcmLevelMeter::kFormatFloat32:
      for (size_t i = 0; i < count; ++i) {
        float v;
        std::memcpy(&v, bytes + i * sizeof v, sizeof v);
        const double d = v;
        // A skipped sample still counts in the caller's divisor, so it acts as silence.
        if (std::isfinite(d)) sum += d * d;
      }
      break;
    case PcmLevelMeter::kFormatSigned16:
      for (size_t i = 0; i < count; ++i) {
        int16_t v;
        std::memcpy(&v, bytes + i * sizeof v, sizeof v);
        const double d = v * (1.0 / 32768.0);
        sum += d * d;
      }
      break;
    case PcmLevelMeter::kFormatSigned32:
      for (size_t i = 0; i < count; ++i) {
        int32_t v;
        std::memcpy(&v, bytes + i * sizeof v, sizeof v);
        const double d = v * (1.0 / 2147483648.0);
        sum += d * d;
      }
      break;
    default:
      break;
  }
  return sum;
}

}  // namespace

void PcmLevelMeter::enable(bool on) {
  // Switching off raises the generation too, so switching on again cannot revive the old reading.
  if (enabled.exchange(on) != on) generation.fetch_add(1);
}

void PcmLevelMeter::reset() { generation.fetch_add(1); }

PcmLevels PcmLevelMeter::levels() const {
  PcmLevels out;
  out.integratedDb = integratedDb.load();
  out.fastDb = fastDb.load();
  out.ready = enabled.load() && readyGeneration.load() == generation.load();
  return out;
}

void PcmLevelMeter::consume(const void* samples, size_t sampleCount, unsigned channels_in,
                            unsigned rate_in, int format) {
  if (rate_in == 0 || channels_in == 0 || samples == nullptr || !enabled.load()) return;
  const size_t frames = sampleCount / channels_in;
  if (format != kFormatFloat32 && format != kFormatSigned16 && format != kFormatSigned32) return;
  // Samples are interleaved, so a count that is no multiple of the channels would end in a partial
  // frame.
  if (sampleCount % channels_in != 0) return;

  const int32_t g = generation.load();
  // Only a new generation or a new stream format starts the measurement over; zeroing on
  // every block would keep the meter from ever becoming ready.
  if (g != accumulatorGeneration || rate_in != rate || channels_in != channels) {
    accumulatorGeneration = g;
    rate = rate_in;
    channels = channels_in;
    blockEnergy = 0.0;
    fastMeanSquare = 0.0;
    integratedMeanSquare = 0.0;
    gatedSeconds = 0.0;
    blockFrames = 0;
  }

  const double sum = SumOfSquares(samples, sampleCount, format);
  const double mean_square = sampleCount == 0 ? 0.0 : sum / static_cast<double>(sampleCount);

  const double seconds = static_cast<double>(frames) / rate;
  const double fast_tau = mean_square > fastMeanSquare ? kFastRiseSeconds : kFastFallSeconds;
  // Weighting by the block's duration makes the speed independent of block size: 1024 frames at
  // 48000 Hz close 23% of a rise but 5% of a fall. An empty block has weight 0 and changes
  // nothing.
  fastMeanSquare += (mean_square - fastMeanSquare) * (1.0 - std::exp(-seconds / fast_tau));

  blockEnergy += sum / channels;
  blockFrames += frames;

  // Blocks end on call boundaries and may run over: at 48000 Hz with 1024 frames a call, the 19200
  // needed are passed at 19456. The real length is therefore used below.
  if (static_cast<double>(blockFrames) >= kGatedBlockSeconds * rate) {
    const double block_mean_square = blockEnergy / static_cast<double>(blockFrames);
    // Quiet passages neither lower the film's average nor count towards readiness.
    if (PowerDb(block_mean_square) > kGateDb) {
      const double block_seconds = static_cast<double>(blockFrames) / rate;
      // The first block is taken whole, as a 0.4 second block otherwise weighs only about 2%. Any
      // block past the gate has power above zero, so this happens once per measurement.
      if (integratedMeanSquare == 0.0) {
        integratedMeanSquare = block_mean_square;
      } else {
        integratedMeanSquare += (block_mean_square - integratedMeanSquare) *
                                (1.0 - std::exp(-block_seconds / kIntegrationSeconds));
      }
      gatedSeconds += block_seconds;
    }
    blockEnergy = 0.0;
    blockFrames = 0;
  }

  // A reset or switch that arrived during this block must not be overwritten by it.
  if (generation.load() != g || !enabled.load()) return;
  integratedDb.store(PowerDb(integratedMeanSquare));
  fastDb.store(PowerDb(fastMeanSquare));
  // The generation starts at 1, so 0 reads as not ready. Two gated blocks are normally enough; a
  // change of stream format clears gatedSeconds and withdraws readiness until then.
  readyGeneration.store(gatedSeconds >= kReadySeconds ? g : 0);
}

}  // namespace player_core
