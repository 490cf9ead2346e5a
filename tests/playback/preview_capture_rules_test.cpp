/*
 * Checks the two decisions behind a preview capture with tables of times: whether a frame is close
 * and new enough for the target, and whether the capture waits, answers or gives up on thumbnails.
 * FrameFitsTarget depends on its argument alone. DecideCapture also updates the timing passed to
 * it, so results depend on the calls before. Its slow count lasts across captures, while the mark
 * that a capture was already counted must be cleared when a new one starts.
 */
#include "playback/preview_capture_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace player_core::preview_capture {
namespace {

TEST(PreviewFrameFit, AcceptsFramesNearTheTargetThatAreNeitherTheOldPictureNorTheLastThumbnail) {
  const struct {
    const char* what;
    FrameTimes times;
    // The times are the frame's and the target's, then a flag with the pre-seek time, then a flag
    // with the last thumbnail's time. A time counts only when its flag is set. A frame matching
    // either old time is refused unless the target is that same time: 3000 is stale for target
    // 3500 but right for target 3000.
    bool fits;
  } kCases[] = {
      {"on target", {3000, 3000}, true},
      {"1500 after", {4500, 3000}, true},
      {"1501 after", {4501, 3000}, false},
      {"1500 before", {1500, 3000}, true},
      {"1501 before", {1499, 3000}, false},
      {"time unknown", {-1, 3000}, false},
      {"time unknown at target 0", {-1, 0}, false},
      {"still the pre-seek picture", {2500, 3000, true, 2500}, false},
      {"pre-seek time but no start time", {2500, 3000, false, 2500}, true},
      {"the target is where the player was", {3000, 3000, true, 3000}, true},
      {"moved on from the pre-seek time", {2540, 3000, true, 2500}, true},
      {"still the last thumbnail", {3000, 3500, false, 0, true, 3000}, false},
      {"the same time asked again", {3000, 3000, false, 0, true, 3000}, true},
      {"after the last thumbnail", {3520, 3500, false, 0, true, 3000}, true},
  };
  for (const auto& c : kCases) EXPECT_EQ(FrameFitsTarget(c.times), c.fits) << c.what;
}

TEST(PreviewCaptureTiming, FourHundredMillisecondsIsStillFastAndFourHundredAndOneIsSlow) {
  // The timing triples hold the slow count, whether this capture was already counted, and whether
  // the media is time-only. With a count of 11, an elapsed 401 makes it 12 and degrades; with 10
  // it makes 11 and the frame is still delivered.
  const struct {
    int64_t elapsed;
    bool accepted;
    CaptureTiming before;
    CaptureOutcome outcome;
    CaptureTiming after;
  } kCases[] = {
      {400, true, {5, false, false}, CaptureOutcome::FrameResult, {0, false, false}},  // fast frame resets
      {401, true, {5, false, false}, CaptureOutcome::FrameResult, {6, true, false}},
      {401, true, {5, true, false}, CaptureOutcome::FrameResult, {5, true, false}},    // counted once
      {400, false, {3, false, false}, CaptureOutcome::Wait, {3, false, false}},
      {401, false, {3, false, false}, CaptureOutcome::Wait, {4, true, false}},
      // The twelfth slow capture degrades, also with a frame in hand.
      {401, true, {11, false, false}, CaptureOutcome::Degrade, {12, true, true}},
      {900, false, {11, false, false}, CaptureOutcome::Degrade, {12, true, true}},
      {401, true, {10, false, false}, CaptureOutcome::FrameResult, {11, true, false}},
      // A fast capture without frame after twelve slow ones still degrades.
      {10, false, {12, false, false}, CaptureOutcome::Degrade, {12, false, true}},
      {10, true, {12, false, false}, CaptureOutcome::FrameResult, {0, false, false}},
      // Without an acceptable frame the capture ends once 4799 ms have passed.
      {4799, false, {0, true, false}, CaptureOutcome::Wait, {0, true, false}},
      {4800, false, {1, true, false}, CaptureOutcome::NoFrameResult, {1, true, false}},
      // Already time-only: a frame-less arrival answers at once.
      {0, false, {0, false, true}, CaptureOutcome::NoFrameResult, {0, false, true}},
      {0, true, {0, false, true}, CaptureOutcome::FrameResult, {0, false, true}},
  };
  for (const auto& c : kCases) {
    // Works on a copy because DecideCapture changes the timing in place; the table's starting
    // state is still needed for the messages.
    CaptureTiming timing = c.before;
    EXPECT_EQ(DecideCapture(c.elapsed, c.accepted, timing), c.outcome) << c.elapsed << " " << c.before.slow_count;
    EXPECT_EQ(timing.slow_count, c.after.slow_count) << c.elapsed << " " << c.before.slow_count;
    EXPECT_EQ(timing.slow_counted, c.after.slow_counted) << c.elapsed << " " << c.before.slow_count;
    EXPECT_EQ(timing.degraded, c.after.degraded) << c.elapsed << " " << c.before.slow_count;
  }
}

TEST(PreviewCaptureTiming, OnlyConsecutiveSlowCapturesDegrade) {
  // Each capture: its frames' elapsed times; the last one is accepted.
  auto run = [](const std::vector<int64_t>& captures) {
    // One timing is shared by all captures of a run, which is how the count carries from one to
    // the next.
    CaptureTiming timing;
    for (const int64_t elapsed : captures) {
      timing.slow_counted = false;  // a new capture
      // A slow capture sees rejected frames before its accepted one; each counts once.
      DecideCapture(elapsed, false, timing);
      if (DecideCapture(elapsed, true, timing) == CaptureOutcome::Degrade) return true;
    }
    return false;
  };
  EXPECT_TRUE(run(std::vector<int64_t>(12, 450)));
  EXPECT_FALSE(run(std::vector<int64_t>(11, 450)));
  std::vector<int64_t> interrupted(11, 450);
  // 22 slow captures in total, but the fast one after the first 11 resets the count to 0, so the
  // second group again ends at 11, one short of degrading.
  interrupted.push_back(120);
  interrupted.insert(interrupted.end(), 11, 450);
  EXPECT_FALSE(run(interrupted)) << "a fast capture with a frame starts the count again";
}

}  // namespace
}  // namespace player_core::preview_capture
