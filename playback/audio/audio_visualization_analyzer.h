// Scope traces, a 64-band spectrum and levels of the last 2048 samples of the playing audio.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "playback/audio/audio_visualization_frame.h"

namespace player_core::audio_visualization {

constexpr int kRingSize = 2048;

// Fed on the audio output thread, read on the main thread. Every consume publishes a new
// complete frame; nothing is smoothed over time here.
class Analyzer {
 public:
  // Makes the shared window, band and transform tables, so the audio thread never does.
  Analyzer();
  Analyzer(const Analyzer&) = delete;
  Analyzer& operator=(const Analyzer&) = delete;

  // One interleaved block each; `sampleCount` counts samples over all channels. Only the
  // first two channels are used; NaN and infinite samples count as 0, others are clamped
  // to -1..1. An empty block, a null pointer, no channels or a count that is not a
  // multiple of the channels is ignored. Audio thread; never allocates.
  void consumeFloatInterleaved(const float* samples, size_t sampleCount, unsigned channels);
  void consumeSigned16Interleaved(const int16_t* samples, size_t sampleCount, unsigned channels);
  void consumeSigned32Interleaved(const int32_t* samples, size_t sampleCount, unsigned channels);

  // A copy of the newest frame; waits at most for one frame copy. Any thread.
  Frame snapshot() const;
  // Back to silent rings and an empty frame; the next frame is sequence 1 again.
  void reset();

 private:
  template <typename Convert>
  void Consume(size_t sampleCount, unsigned channels, Convert convert);

  mutable std::mutex inputMutex;  // serialises the consume operations and reset; guards the rings
  mutable std::mutex frameMutex;  // guards `published` only
  std::array<float, kRingSize> mixRing{};
  std::array<float, kRingSize> leftRing{};
  std::array<float, kRingSize> rightRing{};
  uint64_t writeIndex = 0;  // next ring position, 0..2047; also the oldest sample
  Frame published;
};

}  // namespace player_core::audio_visualization
