// Volume of the AI narrator player, following the film's measured loudness.
#pragma once

#include <cstdint>
#include <optional>

#include "playback/audio/pcm_level_meter.h"

namespace player_core {

// Owned by the narrator presenter; main thread only, not synchronised.
class NarratorVolume {
 public:
  // The film's loudness measured ahead of time, dB; written directly by the owner.
  std::optional<double> filmLevelDb;

  // Preference in dB for a volume setting on a scale of `max`: -6 dB at 0, +9.5 dB at max.
  static double PreferenceDb(double value, double max);

  // A narrator voice with this loudness reference (dB) is attached to the film.
  void configure(double referenceDb);
  // The next volume() jumps the gap instead of smoothing over it.
  void resetFilm();
  // Narrator player volume 0..1000 (100 = unity) for the library's cubic volume scale.
  // filmVolume and narratorVolume are percents 0..200; nowMs is a monotonic clock;
  // frozen while the film is not playing or the meter is off.
  int volume(const PcmLevels& levels, int filmVolume, int narratorVolume, uint64_t nowMs,
             bool frozen);

 private:
  double referenceDb = -20.0;
  double smoothedOffsetDb = 0.0;
  uint64_t lastUpdateMs = 0;  // 0 = none
  bool smoothingStarted = false;
};

}  // namespace player_core
