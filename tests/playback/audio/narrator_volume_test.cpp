/*
 * Exercises the path from a film loudness to an integer player volume. The film level comes from
 * filmLevelDb, else from a ready meter, else from an assumed -20 dB. Its distance from the
 * configured reference, plus a boost for loud passages, is the target offset, which volume()
 * approaches over the times passed in. The offset is seen only through the returned volume, so the
 * tests convert their expected decibels with the same formula. Calls on one object depend on the
 * calls before them.
 */
#include "playback/audio/narrator_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using player_core::NarratorVolume;
using player_core::PcmLevels;

// With ready false the meter's numbers are ignored, so a test using this steers the level through
// filmLevelDb alone.
const PcmLevels kNotReady{-120.0, -120.0, false};

// The volume the player should get for a smoothed offset, on the cubic volume scale.
int Expected(double offset_db, int film, int narrator) {
  // The narrator's preference counts relative to the film's, so equal settings cancel and leave
  // the fixed 2 dB lift.
  const double preference = NarratorVolume::PreferenceDb(narrator, 200) + 2.0 -
                            NarratorVolume::PreferenceDb(film, 200);
  // Volume is cubic in amplitude, hence 60 rather than 20 per decade. With both volumes at 100 and
  // no offset, 100 * 10^(2 / 60) = 107.98, which rounds to 108.
  const double v = 100.0 * std::pow(10.0, (60.0 * std::log10(film / 100.0) + offset_db + preference) / 60.0);
  return static_cast<int>(std::clamp(std::round(v), 0.0, 1000.0));
}

TEST(NarratorVolume, PreferenceCurve) {
  struct Case {
    double value, max, want;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The curve depends on the ratio of value to max, so 150 of 300 equals 100 of 200. Values beyond
  // either end are held at that end, and a NaN value or a max of zero or less gives the lowest
  // preference.
  const Case cases[] = {{100, 200, 2.0},   {0, 200, -6.0},  {400, 200, 9.5}, {200, 200, 9.5},
                        {50, 0, -6.0},     {50, -10, -6.0}, {-30, 200, -6.0}, {nan, 200, -6.0},
                        {150, 300, 2.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(NarratorVolume::PreferenceDb(c.value, c.max), c.want)
        << c.value << " of " << c.max;
  }
}

TEST(NarratorVolume, NewObjectStartsWithoutFilmLevelAtMinusTwentyReference) {
  NarratorVolume v;
  EXPECT_FALSE(v.filmLevelDb.has_value());
  // Unknown film level (-20 dB) against the -20 dB reference: no offset.
  EXPECT_EQ(v.volume(kNotReady, 100, 100, 1000, false), Expected(0.0, 100, 100));
}

TEST(NarratorVolume, FollowsTheFilmLevelWithCappedAsymmetricSmoothing) {
  NarratorVolume v;
  v.configure(-23.0);
  v.filmLevelDb = -13.0;  // target +10 dB
  struct Step {
    const char* what;
    std::optional<double> film_db;
    uint64_t now_ms;
    bool frozen;
    double offset_db;  // expected smoothed offset after the call
  };
  // Each step covers 1 - e^(-dt / tau) of the remaining distance. Rising from 0 towards 10 dB, 100
  // ms gives 0.95 dB, a further 500 ms gives 4.51 dB, and falling towards 0 for 200 ms at the
  // faster rate leaves 2.74 dB.
  const double rise_100ms = 10.0 * (1.0 - std::exp(-0.1 / 1.0));
  const double after_rise = rise_100ms + (10.0 - rise_100ms) * (1.0 - std::exp(-0.5 / 1.0));
  const double after_fall = after_rise + (0.0 - after_rise) * (1.0 - std::exp(-0.2 / 0.4));
  // The steps run in order on one object, each starting from the offset the last one left. The
  // target is the film level plus 23.
  const Step steps[] = {
      {"first call jumps to the target", -13.0, 1000, false, 10.0},
      {"target 0, frozen: offset kept", -23.0, 1100, true, 10.0},
      {"target 10 after 100 ms: nothing to do", -13.0, 1200, false, 10.0},
      {"target 20 after 100 ms rises with 1 s", -3.0, 1300, false, 10.0 + rise_100ms},
      {"clock went back: no smoothing", -100.0, 1250, false, 10.0 + rise_100ms},
  };
  for (const auto& s : steps) {
    v.filmLevelDb = s.film_db;
    EXPECT_EQ(v.volume(kNotReady, 100, 100, s.now_ms, s.frozen), Expected(s.offset_db, 100, 100))
        << s.what;
  }

  // A fresh object starts at offset 0, so both the cap on elapsed time and the faster fall can be
  // traced from a known point.
  NarratorVolume w;
  w.configure(-20.0);
  w.filmLevelDb = -20.0;
  EXPECT_EQ(w.volume(kNotReady, 100, 100, 1000, false), Expected(0.0, 100, 100));
  w.filmLevelDb = -10.0;
  EXPECT_EQ(w.volume(kNotReady, 100, 100, 1100, false), Expected(rise_100ms, 100, 100));
  // Five seconds later: at most half a second of progress.
  EXPECT_EQ(w.volume(kNotReady, 100, 100, 6100, false), Expected(after_rise, 100, 100));
  // Falling is faster (0.4 s).
  w.filmLevelDb = -20.0;
  EXPECT_EQ(w.volume(kNotReady, 100, 100, 6300, false), Expected(after_fall, 100, 100));
}

TEST(NarratorVolume, ZeroVolumeGivesZeroAndStillRecordsTheTime) {
  for (const auto& [film, narrator] : {std::pair{0, 100}, {100, 0}, {-5, 100}, {100, -1}}) {
    NarratorVolume v;
    v.configure(-20.0);
    v.filmLevelDb = -20.0;
    ASSERT_EQ(v.volume(kNotReady, 100, 100, 1000, false), Expected(0.0, 100, 100));
    v.filmLevelDb = -10.0;
    // The target is already +10 dB here, but a silent call must not move the offset. The next call
    // then steps 100 ms to 0.95 dB; counting from 1000 it would step 500 ms to 3.93 dB.
    EXPECT_EQ(v.volume(kNotReady, film, narrator, 1400, false), 0);
    // The step is measured from 1400, not from 1000.
    EXPECT_EQ(v.volume(kNotReady, 100, 100, 1500, false),
              Expected(10.0 * (1.0 - std::exp(-0.1)), 100, 100))
        << film << "/" << narrator;
  }
}

TEST(NarratorVolume, ResetFilmSkipsTheGapButKeepsTheOffset) {
  NarratorVolume v;
  v.configure(-20.0);
  v.filmLevelDb = -14.0;
  EXPECT_EQ(v.volume(kNotReady, 100, 100, 1000, false), Expected(6.0, 100, 100));
  // After resetFilm the next call only restarts the clock: the target is now -6 dB, yet +6 is
  // kept. The call 100 ms later falls from there to about 3.35 dB. A configure, by contrast, makes
  // the next call jump.
  v.resetFilm();
  v.filmLevelDb = -26.0;
  EXPECT_EQ(v.volume(kNotReady, 100, 100, 1100, false), Expected(6.0, 100, 100));
  EXPECT_EQ(v.volume(kNotReady, 100, 100, 1200, false),
            Expected(6.0 - 12.0 * (1.0 - std::exp(-0.1 / 0.4)), 100, 100));
}

TEST(NarratorVolume, ConfigureClearsTheFilmLevelAndRestartsSmoothing) {
  NarratorVolume v;
  v.configure(-20.0);
  v.filmLevelDb = 0.0;
  v.volume(kNotReady, 100, 100, 1000, false);
  // The offset stood at +20 dB. Had it survived, the call below would be smoothed down from there
  // instead of landing on +6.
  v.configure(-30.0);
  EXPECT_FALSE(v.filmLevelDb.has_value());
  // The meter's level now counts, and the first call jumps: -24 - (-30) = +6.
  const PcmLevels ready{-24.0, -24.0, true};
  EXPECT_EQ(v.volume(ready, 100, 100, 1100, false), Expected(6.0, 100, 100));
}

TEST(NarratorVolume, TargetFromLevelsBoostAndClamp) {
  struct Case {
    const char* what;
    std::optional<double> film_db;
    PcmLevels levels;
    double reference_db;
    double offset_db;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each case gets a new object, so the first call jumps and shows the target unsmoothed. In the
  // first row the fast level is 5 dB above the integrated one but adds no boost, since the meter
  // is not ready. With a film level of -10, the offset is +10 plus the capped 2 dB from the meter,
  // which makes 12.
  const Case cases[] = {
      {"not ready: -20 dB assumed", std::nullopt, {-5.0, 0.0, false}, -30.0, 10.0},
      {"ready: integrated level", std::nullopt, {-25.0, -25.0, true}, -20.0, -5.0},
      {"boost from a loud passage", std::nullopt, {-25.0, -19.0, true}, -20.0, -5.0 + 1.05},
      {"boost is capped at 2 dB", std::nullopt, {-25.0, 0.0, true}, -20.0, -3.0},
      {"no boost when quieter", std::nullopt, {-25.0, -40.0, true}, -20.0, -5.0},
      {"boost uses the meter, film level wins", -10.0, {-30.0, -20.0, true}, -20.0, 12.0},
      {"clamped at +36", 40.0, {-120.0, -120.0, false}, -20.0, 36.0},
      {"clamped at -60", -200.0, {-120.0, -120.0, false}, -20.0, -60.0},
      {"NaN film level counts as no offset", nan, {-120.0, -120.0, false}, -20.0, 0.0},
  };
  for (const auto& c : cases) {
    NarratorVolume v;
    v.configure(c.reference_db);
    v.filmLevelDb = c.film_db;
    EXPECT_EQ(v.volume(c.levels, 100, 100, 1000, false), Expected(c.offset_db, 100, 100)) << c.what;
  }
}

TEST(NarratorVolume, ResultFollowsTheVolumesAndStaysWithinRange) {
  struct Case {
    int film, narrator;
    double film_db;
    int want;
  };
  // -20 reference: film_db is the offset.
  const Case cases[] = {
      {100, 100, -20.0, 108},   // +2 dB lift over unity on the cubic scale
      {50, 100, -20.0, Expected(0.0, 50, 100)},
      {200, 200, 16.0, Expected(36.0, 200, 200)},
      {1000, 200, 16.0, 1000},  // a caller that forgot to clamp still gets at most 1000
      {1, 1, -80.0, 0},
  };
  for (const auto& c : cases) {
    NarratorVolume v;
    v.configure(-20.0);
    v.filmLevelDb = c.film_db;
    const int got = v.volume(kNotReady, c.film, c.narrator, 1000, false);
    EXPECT_EQ(got, c.want) << c.film << "/" << c.narrator;
    EXPECT_GE(got, 0);
    EXPECT_LE(got, 1000);
  }
}

}  // namespace
