/*
 * Tables of millisecond inputs pin down how a playback time becomes text on screen. The state
 * query chooses which time to show and works out what remains; the OSD text then formats one of
 * those values or falls back to the clock text it is handed. The rows share no state, so they can
 * be added or reordered freely.
 */
#include "core/time_presentation.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/player_state.h"

namespace player::core::playback_presentation {
namespace {

TEST(FormatDuration, ShortFormBelowAnHourLongFormAfter) {
  struct Case {
    int64_t time, length;
    const wchar_t* text;
  } cases[] = {
      {3599000, 0, L"59:59"},
      {3600000, 0, L"01:00:00"},
      {-5, 0, L"00:00"},
      {61000, 3599999, L"01:01"},
      {61000, 3600000, L"00:01:01"},         // a long media shows every time in hours
      {36000000 + 59000, 0, L"10:00:59"},
      {360000000, 0, L"100:00:00"},
      {999, 0, L"00:00"},                    // seconds are truncated
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.time, c.length), c.text) << c.time << " " << c.length;
  EXPECT_EQ(FormatDurationFull(61000), L"00:01:01");
  EXPECT_EQ(FormatDurationFull(-1), L"00:00:00");
  // INT64_MIN has no positive counterpart in 64 bits, so a negative time has to be clamped to
  // zero, not negated.
  EXPECT_EQ(FormatDurationFull(INT64_MIN), L"00:00:00");
  EXPECT_EQ(FormatDuration(INT64_MIN, INT64_MIN), L"00:00");
}

// An active seek chain outranks a pending resume, which outranks the playing time; a negative
// chain target is passed over. A resume point is capped at the length, while a playing time past
// the end is kept with nothing remaining.
TEST(QueryLabelTimeState, ShowsWhereASeekOrResumeIsGoing) {
  struct Case {
    const char* what;
    TimeInputs in;
    TimeState want;
  } cases[] = {
      {"plain", {10000, 60000}, {10000, 60000, 50000}},
      {"seek chain", {10000, 60000, true, 25000}, {25000, 60000, 35000}},
      {"chain with a negative target", {10000, 60000, true, -1}, {10000, 60000, 50000}},
      {"resume time", {0, 60000, false, 0, true, 30000}, {30000, 60000, 30000}},
      {"resume fraction", {0, 60000, false, 0, true, 0, 0.25f}, {15000, 60000, 45000}},
      {"fraction without length", {0, 0, false, 0, true, 0, 0.25f}, {0, 0, 0}},
      {"the chain wins over a resume", {0, 60000, true, 5000, true, 30000}, {5000, 60000, 55000}},
      {"past the end", {70000, 60000}, {70000, 60000, 0}},
      {"negative length", {5000, -1}, {5000, 0, 0}},
      // Extreme times from the player or a stored resume point saturate.
      {"smallest time", {INT64_MIN, 60000}, {INT64_MIN, 60000, 60000}},
      {"smallest seek target", {0, INT64_MAX, true, INT64_MIN}, {0, INT64_MAX, INT64_MAX}},
      {"largest time, largest length", {INT64_MAX, INT64_MAX}, {INT64_MAX, INT64_MAX, 0}},
      {"resume beyond the end", {0, 60000, false, 0, true, INT64_MAX}, {60000, 60000, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(QueryLabelTimeState(c.in), c.want) << c.what;

  // The overload taking the player state must also prefer the chain target to the time passed in:
  // 42000 replaces 1000, and 60000 - 42000 leaves 18000.
  player_core::PlayerState state;
  state.seek_chain_active = true;
  state.seek_chain_target_ms = 42000;
  EXPECT_EQ(QueryLabelTimeState(state, 1000, 60000), (TimeState{42000, 60000, 18000}));
}

TEST(BuildOsdTimeText, PlaybackAndRemainingNeedALength) {
  const TimeState known{61000, 120000, 59000};
  const TimeState unknown{61000, 0, 0};
  // The OSD keeps the hours field even for a time below an hour, unlike FormatDuration.
  EXPECT_EQ(BuildOsdTimeText(known, 2, L"12:30"), L"00:01:01");
  EXPECT_EQ(BuildOsdTimeText(known, 3, L"12:30"), L"00:00:59");
  EXPECT_EQ(BuildOsdTimeText(known, 1, L"12:30"), L"12:30");
  EXPECT_EQ(BuildOsdTimeText(unknown, 2, L"12:30"), L"12:30");
  EXPECT_EQ(NormalizeTimeDisplayMode(2), 2);
  EXPECT_EQ(NormalizeTimeDisplayMode(3), 0);
  EXPECT_EQ(NormalizeTimeDisplayMode(-1), 0);
}

}  // namespace
}  // namespace player::core::playback_presentation
