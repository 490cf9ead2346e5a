/*
 * Turns blocks of interleaved samples into complete Frame values: scope points, band levels, RMS
 * and peak. The three public consume methods differ in how they scale a sample and all end in
 * Consume, which appends to three ring buffers, analyses the last 2048 frames and publishes the
 * result. inputMutex is held for the whole of that work, frameMutex just for short copies, so
 * snapshot does not wait for a transform. Where both are needed, inputMutex is taken first; the
 * opposite order could deadlock.
 */
#include "playback/audio/audio_visualization_analyzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "playback/audio/audio_visualization_transform.h"

namespace player_core::audio_visualization {
namespace {

// The window and the reversed table have one entry per ring position but fill the transform's
// input, so both lengths must agree.
static_assert(kRingSize == kTransformSize);
// Wrapping with a mask works because 2048 is a power of two.
constexpr int kRingMask = kRingSize - 1;
constexpr int kScopeStep = kRingSize / kScopePoints;
constexpr int kNyquistBin = kRingSize / 2;
constexpr float kFullScaleMagnitude = 512.0f;  // a full-scale sine at a bin centre

// Window and band edges depend on nothing but these constants; made once and shared.
struct Tables {
  std::array<float, kRingSize> window;  // symmetric Hann: the denominator is 2047
  std::array<int, kBandCount> firstBin;
  std::array<int, kBandCount> endBin;   // one past the last bin
  std::array<uint16_t, kRingSize> reversed;  // transform position of each window point

  Tables() {
    for (int j = 0; j < kRingSize; ++j) {
      const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) /
                          static_cast<float>(kRingSize - 1);
      window[j] = 0.5f - 0.5f * std::cos(phase);
    }
    for (int j = 0; j < kRingSize; ++j) reversed[j] = static_cast<uint16_t>(BitReversed(j));
    // Band edges grow by a factor of 2^(10/64), from bin 1 up to 1024; bin 0, the constant offset,
    // is left out. Band 63 covers bins 918 to 1023. At the low end the edges are closer than one
    // bin, so bands 0 to 6 all read bin 1.
    for (int b = 0; b < kBandCount; ++b) {
      const int lo = static_cast<int>(std::floor(std::exp2(10.0f * static_cast<float>(b) / 64.0f)));
      const int hi =
          static_cast<int>(std::floor(std::exp2(10.0f * static_cast<float>(b + 1) / 64.0f)));
      firstBin[b] = std::min(lo, kNyquistBin);
      // Taking at least lo + 1 gives a band one bin where both edges round to the same number, as
      // for band 0 with lo = hi = 1.
      endBin[b] = std::min(std::max(hi, lo + 1), kNyquistBin + 1);
    }
  }
};

const Tables& SharedTables() {
  static const Tables tables;
  return tables;
}

float Sanitize(float v) {
  // The test comes before the clamp because std::clamp passes NaN through, and one NaN in a ring
  // would spoil the spectrum until it is overwritten.
  if (!std::isfinite(v)) return 0.0f;
  return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

Analyzer::Analyzer() { SharedTables(); }

void Analyzer::consumeFloatInterleaved(const float* samples, size_t sampleCount,
                                       unsigned channels) {
  if (samples == nullptr) return;
  Consume(sampleCount, channels, [samples](size_t i) { return samples[i]; });
}

void Analyzer::consumeSigned16Interleaved(const int16_t* samples, size_t sampleCount,
                                          unsigned channels) {
  if (samples == nullptr) return;
  Consume(sampleCount, channels,
          [samples](size_t i) { return static_cast<float>(samples[i]) * (1.0f / 32768.0f); });
}

void Analyzer::consumeSigned32Interleaved(const int32_t* samples, size_t sampleCount,
                                          unsigned channels) {
  if (samples == nullptr) return;
  Consume(sampleCount, channels, [samples](size_t i) {
    return static_cast<float>(static_cast<double>(samples[i]) * (1.0 / 2147483648.0));
  });
}

template <typename Convert>
void Analyzer::Consume(size_t sampleCount, unsigned channels, Convert convert) {
  if (sampleCount == 0 || channels == 0 || sampleCount % channels != 0) return;
  const size_t frames = sampleCount / channels;
  const Tables& tables = SharedTables();

  std::lock_guard input_lock(inputMutex);
  Frame frame;

  double sum_left = 0.0;
  double sum_right = 0.0;
  float peak_left = 0.0f;
  float peak_right = 0.0f;
  // A block longer than the ring overwrites its own start, while RMS and peak still cover the
  // whole block.
  uint64_t w = writeIndex;
  for (size_t f = 0; f < frames; ++f) {
    const size_t first = f * channels;
    const float left = Sanitize(convert(first));
    const float right = channels >= 2 ? Sanitize(convert(first + 1)) : left;
    mixRing[w] = (left + right) * 0.5f;
    leftRing[w] = left;
    rightRing[w] = right;
    w = (w + 1) & kRingMask;
    peak_left = std::max(peak_left, std::fabs(left));
    peak_right = std::max(peak_right, std::fabs(right));
    sum_left += static_cast<double>(left) * left;
    sum_right += static_cast<double>(right) * right;
  }
  writeIndex = w;
  frame.rms[0] = static_cast<float>(std::sqrt(sum_left / static_cast<double>(frames)));
  frame.rms[1] = static_cast<float>(std::sqrt(sum_right / static_cast<double>(frames)));
  frame.peak[0] = peak_left;
  frame.peak[1] = peak_right;

  for (int i = 0; i < kScopePoints; ++i) {
    // After the write, writeIndex is the oldest sample. Every eighth one from there gives 256
    // points over the whole ring; positions not yet filled read as silence.
    const uint64_t at = (writeIndex + static_cast<uint64_t>(kScopeStep) * i) & kRingMask;
    frame.scopeMix[i] = mixRing[at];
    frame.scopeLeft[i] = leftRing[at];
    frame.scopeRight[i] = rightRing[at];
  }

  SplitSpectrum x;
  // Transforming the channels separately and keeping the louder result shows opposite-phase sound
  // that would cancel in the mix.
  for (const auto* ring : {&leftRing, &rightRing}) {
    // Windowed, oldest sample first, stored in the transform's bit-reversed order.
    for (int j = 0; j < kRingSize; ++j) {
      const int at = tables.reversed[j];
      x.re[at] = tables.window[j] * (*ring)[(writeIndex + j) & kRingMask];
      x.im[at] = 0.0f;
    }
    TransformBitReversed(x);
    for (int b = 0; b < kBandCount; ++b) {
      float largest_power = 0.0f;
      for (int k = tables.firstBin[b]; k < tables.endBin[b]; ++k) {
        largest_power = std::max(largest_power, x.re[k] * x.re[k] + x.im[k] * x.im[k]);
      }
      const float m = std::sqrt(largest_power) / kFullScaleMagnitude;
      // Maps -60 dB to 0 and 0 dB to 1: m = 0.1 is -20 dB and gives 40 / 60 = 0.67. The floor of
      // 0.00001 keeps log10 away from zero.
      const float value =
          std::clamp((20.0f * std::log10(std::max(m, 0.00001f)) + 60.0f) / 60.0f, 0.0f, 1.0f);
      frame.bands[b] = std::max(frame.bands[b], value);
    }
  }

  uint64_t last_sequence;
  {
    // The number read here is still current when the frame is published, since both writers of
    // published hold inputMutex.
    std::lock_guard frame_lock(frameMutex);
    last_sequence = published.sequence;
  }
  frame.sequence = last_sequence + 1;
  {
    std::lock_guard frame_lock(frameMutex);
    published = frame;
  }
}

Frame Analyzer::snapshot() const {
  std::lock_guard frame_lock(frameMutex);
  return published;
}

void Analyzer::reset() {
  std::lock_guard input_lock(inputMutex);
  std::lock_guard frame_lock(frameMutex);
  mixRing.fill(0.0f);
  leftRing.fill(0.0f);
  rightRing.fill(0.0f);
  writeIndex = 0;
  published = Frame{};
}

}  // namespace player_core::audio_visualization
