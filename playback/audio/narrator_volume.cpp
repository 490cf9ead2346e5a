/*
 * Computes the narrator's player volume from the film's loudness and both volume settings. Each
 * volume() call finds how far the film lies from the voice's reference, smooths that offset over
 * time, adds the preferences and converts the decibels to the player's scale. configure() must
 * come before the owner sets filmLevelDb, since it clears it.
 */
#include "playback/audio/narrator_volume.h"

#include <algorithm>
#include <cmath>

namespace player_core {
namespace {

constexpr double kUnknownFilmDb = -20.0;
constexpr double kNarratorLiftDb = 2.0;
constexpr double kRiseSeconds = 1.0;
constexpr double kFallSeconds = 0.4;
constexpr double kLongestStepSeconds = 0.5;
constexpr double kPercentScale = 200.0;

}  // namespace

double NarratorVolume::PreferenceDb(double value, double max) {
  double a = max > 0.0 ? value / max : 0.0;
  // NaN compares false both ways, so it is caught separately and taken as 0.
  if (!(a >= 0.0)) a = 0.0;
  a = std::min(a, 1.0);
  return 16.5 * a - 6.0 - a * a;
}

void NarratorVolume::configure(double reference_db) {
  filmLevelDb.reset();
  referenceDb = reference_db;
  smoothedOffsetDb = 0.0;
  lastUpdateMs = 0;
  smoothingStarted = false;
}

// The next volume() keeps the offset as it is and only restarts the clock.
void NarratorVolume::resetFilm() { lastUpdateMs = 0; }

int NarratorVolume::volume(const PcmLevels& levels, int filmVolume, int narratorVolume,
                           uint64_t nowMs, bool frozen) {
  if (filmVolume <= 0 || narratorVolume <= 0) {
    // Muted time is thus left out of the next smoothing step.
    lastUpdateMs = nowMs;
    return 0;
  }
  const double film_level =
      filmLevelDb ? *filmLevelDb : (levels.ready ? levels.integratedDb : kUnknownFilmDb);
  double boost = 0.0;
  // Peaks lift the narrator: 3 dB above the average adds nothing, 6 dB adds 1.05.
  if (levels.ready) boost = std::clamp((levels.fastDb - levels.integratedDb - 3.0) * 0.35, 0.0, 2.0);
  double target = film_level - referenceDb + boost;
  // A NaN level or reference would stick in the smoothed offset for good; it counts as no offset.
  target = std::isnan(target) ? 0.0 : std::clamp(target, -60.0, 36.0);

  if (!smoothingStarted) {
    smoothedOffsetDb = target;
    smoothingStarted = true;
  } else if (!frozen && lastUpdateMs != 0 && nowMs >= lastUpdateMs) {
    // After a long gap, a rise covers at most 39% of the distance in one call.
    const double dt = std::min(static_cast<double>(nowMs - lastUpdateMs) / 1000.0, kLongestStepSeconds);
    const double tau = target > smoothedOffsetDb ? kRiseSeconds : kFallSeconds;
    smoothedOffsetDb += (target - smoothedOffsetDb) * (1.0 - std::exp(-dt / tau));
  }
  lastUpdateMs = nowMs;

  const double preference = PreferenceDb(narratorVolume, kPercentScale) + kNarratorLiftDb -
                            PreferenceDb(filmVolume, kPercentScale);
  // Tenfold volume is 60 dB on a cubic scale. Both settings at 100 with no offset leave 2 dB,
  // giving 108.
  const double exponent =
      (60.0 * std::log10(filmVolume / 100.0) + smoothedOffsetDb + preference) / 60.0;
  const double result = std::round(100.0 * std::pow(10.0, exponent));
  return static_cast<int>(std::clamp(result, 0.0, 1000.0));
}

}  // namespace player_core
