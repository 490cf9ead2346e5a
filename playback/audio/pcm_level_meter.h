// Loudness of the playing film, measured on the playback library's audio thread and read
// by the narrator volume on the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace player_core {

// Levels in dB relative to full scale (RMS power: a full-scale square reads 0 dB, a
// full-scale sine about -3 dB); -120 dB is the floor.
struct PcmLevels {
  double integratedDb = -120.0;
  double fastDb = -120.0;
  bool ready = false;  // enough gated audio measured in the current generation
};

// Held by the player state through a shared pointer; lock-free between the two threads.
class PcmLevelMeter {
 public:
  // PCM format codes of consume(), the visualization tap's codes.
  static constexpr int kFormatFloat32 = 1;
  static constexpr int kFormatSigned16 = 2;
  static constexpr int kFormatSigned32 = 3;

  PcmLevelMeter() = default;
  PcmLevelMeter(const PcmLevelMeter&) = delete;
  PcmLevelMeter& operator=(const PcmLevelMeter&) = delete;

  // Main thread. A change of state starts a new measurement; the same state again does nothing.
  void enable(bool on);
  // Main thread. Starts a new measurement (new film, seek, new movie reference).
  void reset();
  // Any thread. Ready only for values published in the current generation while enabled.
  PcmLevels levels() const;
  // Audio thread only; never allocates or locks. `sampleCount` counts samples over all
  // channels, interleaved; `format` is one of the codes above, anything else is ignored.
  void consume(const void* samples, size_t sampleCount, unsigned channels, unsigned rate,
               int format);

 private:
  std::atomic<bool> enabled{false};
  std::atomic<int32_t> generation{1};
  // The generation whose measurement was last published as ready, 0 for none: one value, so
  // that a reader never pairs one block's "ready" with a later block's generation.
  std::atomic<int32_t> readyGeneration{0};
  // The fields below belong to the audio thread alone.
  int32_t accumulatorGeneration = 0;
  uint32_t rate = 0;      // Hz
  uint32_t channels = 0;
  double blockEnergy = 0.0;           // sum of per-frame mean squares in the current block
  double fastMeanSquare = 0.0;        // linear power
  double integratedMeanSquare = 0.0;  // linear power; 0 = no block measured yet
  double gatedSeconds = 0.0;
  uint64_t blockFrames = 0;
  // Published for the main thread.
  std::atomic<double> integratedDb{-120.0};
  std::atomic<double> fastDb{-120.0};
};

}  // namespace player_core
