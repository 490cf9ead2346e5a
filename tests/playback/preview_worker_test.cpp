/*
 * Runs the real preview worker against a scripted player and a fake platform, so no clip is
 * decoded and the platform's clock moves when a test advances it. A test sets the script, sends a
 * media path and requests, waits until the worker's thread has armed a capture, then hands in
 * frames with chosen times and checks what the result callback stored. The test and the worker
 * share the script and the platform, whose logs show the order and number of calls. The worker has
 * to be gone before the results its callback writes to.
 */
#include "playback/preview_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/playback/fake_preview_platform.h"

namespace player_core {
namespace {

using preview_test::FakePlayerDriver;
using preview_test::FakePlayerScript;
using preview_test::FakePreviewPlatform;
using preview_test::Gate;
using preview_test::WaitUntil;

// Any non-null instance: the fake driver never looks into it.
libvlc_instance_t* const kInstance = reinterpret_cast<libvlc_instance_t*>(uintptr_t{0x4000});
// The driver gets this converted to a narrow string, so the script's log shows it as
// "CreateMedia:/media/clip.mkv".
const std::wstring kMedia = L"/media/clip.mkv";

// Keeps the results in the order they arrive. The lock is needed because the callback runs outside
// the test's thread while the test polls the list.
class Results {
 public:
  static void OnResult(void* user, PreviewFrameResult&& result) {
    auto* self = static_cast<Results*>(user);
    std::lock_guard lock(self->mutex_);
    self->results_.push_back(result);
  }
  std::vector<PreviewFrameResult> All() {
    std::lock_guard lock(mutex_);
    return results_;
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return results_.size();
  }
  // Waits for a total number of results, not for a request id: WaitFor(3) needs three answers
  // since the test began, whichever requests they belong to. False means the wait timed out.
  bool WaitFor(size_t n) { return WaitUntil([&] { return Count() >= n; }); }
  // Needs at least one stored result, as back() on an empty vector is undefined; wait for the
  // result first.
  PreviewFrameResult Last() {
    std::lock_guard lock(mutex_);
    return results_.back();
  }

 private:
  std::mutex mutex_;
  std::vector<PreviewFrameResult> results_;
};

// Holds one worker with its two fakes and takes a request through its stages: ArmCapture brings it
// to the armed capture, Frame shows it one picture, and Capture does both and returns the answer.
class PreviewWorkerTest : public ::testing::Test {
 protected:
  // The player is kept however long a test takes, unless the test says otherwise.
  void Start(libvlc_instance_t* instance = kInstance,
             std::chrono::milliseconds idlePlayerKept = std::chrono::hours(1)) {
    // Uses platform_ and script_ as they are now, so a test that swaps the fakes does so before
    // this call. Tests that start several workers reset the old one first, since assignment would
    // build the new worker while the old one still ran.
    worker_ = std::make_unique<PreviewWorker>(instance, platform_, std::make_unique<FakePlayerDriver>(script_),
                                              &Results::OnResult, &results_, idlePlayerKept);
  }
  // Opens the media and serves one request up to the armed capture.
  void ArmCapture(int64_t time_ms, uint32_t id) {
    // Counted before the request goes out, because the worker's thread may arm the capture before
    // RequestFrame returns. The wait is then for one capture more than there were.
    const size_t before = platform_->log.Count("BeginCapture");
    worker_->RequestFrame(time_ms, 0.0, id, 320, 180);
    ASSERT_TRUE(platform_->WaitForCapture(before + 1)) << "request " << id;
  }
  // A frame shown at `now_ms` reaches the armed capture `elapsed_ms` after it began.
  void Frame(int64_t now_ms, int64_t elapsed_ms, uint32_t width = 320, uint32_t height = 240) {
    // Set before the delivery, which is when the worker asks the player for the time of the
    // picture shown.
    script_->frame_time_ms = now_ms;
    // Callers give the time since the capture began, and the clock moves by the difference: frames
    // at 30, 60 and 90 ms advance it by 30 each. Within one capture the values must therefore not
    // go down.
    platform_->Advance(elapsed_ms - elapsed_so_far_);
    elapsed_so_far_ = elapsed_ms;
    // The frame is judged inside this call, on the caller's thread, so tests check discards and
    // arming right after it. The result itself comes later from the worker's thread and has to be
    // waited for.
    platform_->DeliverFrame(width, height);
  }
  // Serves one request with one fitting frame after `elapsed_ms`; returns its result.
  PreviewFrameResult Capture(int64_t time_ms, uint32_t id, int64_t elapsed_ms) {
    const size_t before = results_.Count();
    ArmCapture(time_ms, id);
    // A new capture counts its time from zero. Without this, a capture of 401 ms after one of 400
    // ms would move the clock by 1 ms and pass for a fast one.
    elapsed_so_far_ = 0;
    Frame(time_ms, elapsed_ms);
    EXPECT_TRUE(results_.WaitFor(before + 1)) << "request " << id;
    return results_.Last();
  }

  std::shared_ptr<FakePreviewPlatform> platform_ = std::make_shared<FakePreviewPlatform>();
  // Shared with the driver inside the worker, so its log and its count of live players can still
  // be read after the worker is destroyed.
  std::shared_ptr<FakePlayerScript> script_ = std::make_shared<FakePlayerScript>();
  Results results_;
  // Declared after results_ and so destroyed before it: the worker holds a plain pointer to
  // results_ and must not outlive it.
  std::unique_ptr<PreviewWorker> worker_;
  // How far Frame has moved the clock within the current capture. Tests that arm a further capture
  // without Capture() set it back to 0 themselves.
  int64_t elapsed_so_far_ = 0;
};

TEST_F(PreviewWorkerTest, ARequestBeforeAnyMediaIsAnsweredWithTheTimeOnly) {
  Start();
  // The ratio leaves no trace in the answer: a share needs a media length, and no media is set.
  worker_->RequestFrame(-5, 0.4, 3, 320, 180);
  ASSERT_TRUE(results_.WaitFor(1));
  // The fields of a result, here and below: request id, time in milliseconds, has a frame,
  // degraded, width, height.
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{3, 0, false, false, 0, 0})) << "a negative time counts as 0";
  EXPECT_FALSE(script_->log.Has("CreatePlayer"));
}

TEST_F(PreviewWorkerTest, AMediaThatCannotBeOpenedGivesTimeOnlyResults) {
  const struct {
    const char* what;
    // Two of these are answers, where true means the step works (ensure, convert), and two are
    // faults, where true means it fails. Each row breaks exactly one step of the opening; the last
    // row breaks none of the four and passes a null instance instead.
    bool ensure, create_fails, convert, media_fails;
    libvlc_instance_t* instance;
  } kCases[] = {
      {"no output device", false, false, true, false, kInstance},
      {"no player", true, true, true, false, kInstance},
      {"path refused", true, false, false, false, kInstance},
      {"media refused", true, false, true, true, kInstance},
      {"no instance", true, false, true, false, nullptr},
  };
  for (const auto& c : kCases) {
    platform_ = std::make_shared<FakePreviewPlatform>();
    script_ = std::make_shared<FakePlayerScript>();
    platform_->ensure_answer = c.ensure;
    platform_->convert_answer = c.convert;
    script_->create_fails = c.create_fails;
    script_->media_fails = c.media_fails;
    // Outside the inner block, so that it outlives the worker that writes to it.
    Results results;
    {
      PreviewWorker worker(c.instance, platform_, std::make_unique<FakePlayerDriver>(script_), &Results::OnResult,
                           &results);
      worker.SetMediaPath(kMedia);
      worker.RequestFrame(2500, 0.0, 9, 320, 180);
      ASSERT_TRUE(WaitUntil([&] { return results.Count() == 1; })) << c.what;
      // Not degraded: a media that failed to open differs here from one switched to time only,
      // whose results carry the degraded flag.
      EXPECT_EQ(results.All()[0], (PreviewFrameResult{9, 2500, false, false, 0, 0})) << c.what;
      EXPECT_FALSE(script_->log.Has("Play")) << c.what;
    }
    // Checked after the worker is gone. Where the path or the media is refused, creating a player
    // was not what failed, so one may have existed and must have been released.
    EXPECT_EQ(script_->LivePlayers(), 0u) << c.what;
  }
}

TEST_F(PreviewWorkerTest, OpensEachMediaOnAFreshSilentPlayerWithTheDecodingChoice) {
  for (const bool hardware : {true, false}) {
    platform_ = std::make_shared<FakePreviewPlatform>();
    script_ = std::make_shared<FakePlayerScript>();
    platform_->hardware = hardware;
    Start();
    worker_->SetMediaPath(kMedia);
    // The first opening has to finish before the second path is set, or the new path could replace
    // the old one before anything was opened for it.
    ASSERT_TRUE(WaitUntil([&] { return script_->log.Has("SetMedia"); }));
    worker_->SetMediaPath(L"/media/other.mkv");
    // SetMedia is the last driver call of an opening, so after the second one the log is complete
    // and can be compared as a whole.
    ASSERT_TRUE(WaitUntil([&] { return script_->log.Count("SetMedia") == 2; }));
    const std::string decoding = hardware ? "option :hw-dec=1" : "option :hw-dec=0";
    const std::vector<std::string> one_open = {
        "CreatePlayer", "CreateMedia:/media/clip.mkv", "option :no-audio", "option :no-sub-autodetect-file",
        "option :sub-autodetect-fuzzy=0", "option :no-input-fast-seek", decoding, "option :video-title=0",
        "SetMedia"};
    std::vector<std::string> want = one_open;
    want.push_back("StopAndRelease");  // the old player goes before the new one comes
    want.insert(want.end(), one_open.begin(), one_open.end());
    // The list holds 9 + 1 + 9 = 19 calls, so this is index 11, the CreateMedia of the second
    // opening. Adding or removing an option after CreateMedia shifts it, and the 8 must follow.
    want[want.size() - 8] = "CreateMedia:/media/other.mkv";
    // Comparing the whole log also shows that setting a media does not start it: without a request
    // there is no Play.
    EXPECT_EQ(script_->log.Calls(), want);
    // The platform adds its options after ours, to the same media, before it is set.
    const auto calls = platform_->log.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ConfigureMediaOptions"), 2);
    EXPECT_NE(platform_->ConfiguredMedia(), nullptr);
    worker_.reset();
    EXPECT_EQ(script_->LivePlayers(), 0u);
    EXPECT_TRUE(platform_->log.Has("ClearVideoOutputCallbacks"));
  }
}

TEST_F(PreviewWorkerTest, AFittingFrameAnswersTheRequestAndThePlayerIsPausedAfterwards) {
  Start();
  worker_->SetMediaPath(kMedia);
  // The player stands away from the requested 3000, so the frame at 3000 cannot pass for the
  // picture from before the seek.
  script_->time_ms = 800;
  const PreviewFrameResult result = Capture(3000, 7, 120);
  EXPECT_EQ(result, (PreviewFrameResult{7, 3000, true, false, 320, 240}));
  EXPECT_TRUE(platform_->HasAccepted()) << "the frame waits in the accepted slot";
  EXPECT_TRUE(platform_->log.Has("ReportTargetSize:320x180"));
  // Waited for, since the callback may deliver the result before the second pause is logged.
  ASSERT_TRUE(WaitUntil([&] { return script_->log.Count("Pause") == 2; }))
      << "paused for the seek, and again once the result was stored";
  const auto calls = script_->log.Calls();
  const auto seek = std::find(calls.begin(), calls.end(), "SeekTime:3000");
  ASSERT_NE(seek, calls.end()) << "a precise seek in milliseconds";
  EXPECT_EQ(*std::prev(seek), "Pause") << "seeks while paused";
  EXPECT_EQ(*std::next(seek), "Resume") << "resumes once the capture is armed";
  EXPECT_EQ(results_.Count(), 1u);
}

// A paused player of the library still shows its picture again a dozen times a second: one
// that rested without a request is let go, never while a capture waits for its frame or before
// it played, and the next request opens the media anew on a fresh player. A media answered
// with the time only opens nothing again.
TEST_F(PreviewWorkerTest, APlayerRestingWithoutARequestIsLetGoAndTheNextRequestOpensTheMediaAgain) {
  // A short idle time, so that each 200 ms sleep below spans six of them.
  Start(kInstance, std::chrono::milliseconds(30));
  worker_->SetMediaPath(kMedia);
  ASSERT_TRUE(WaitUntil([&] { return script_->log.Has("SetMedia"); }));
  // Several idle times pass before the player ever played, and while a capture waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(script_->log.Has("StopAndRelease")) << "let go before it played";
  ArmCapture(3000, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(script_->log.Has("StopAndRelease")) << "let go while a capture waited";
  Frame(3000, 120);
  ASSERT_TRUE(results_.WaitFor(1));
  EXPECT_TRUE(results_.Last().hasFrame);
  ASSERT_TRUE(WaitUntil([&] { return script_->log.Has("StopAndRelease"); })) << "the resting player was kept";
  EXPECT_EQ(script_->LivePlayers(), 0u);
  EXPECT_EQ(script_->log.Count("CreatePlayer"), 1u);

  // Marks the end of the log so far; the calls after it belong to the reopening.
  const size_t callsBefore = script_->log.Calls().size();
  const PreviewFrameResult again = Capture(5000, 2, 90);
  EXPECT_EQ(again, (PreviewFrameResult{2, 5000, true, false, 320, 240}));
  const auto calls = script_->log.Calls();
  const std::vector<std::string> reopened(calls.begin() + static_cast<std::ptrdiff_t>(callsBefore), calls.end());
  const std::vector<std::string> opening = {"CreatePlayer", "CreateMedia:/media/clip.mkv"};
  ASSERT_GE(reopened.size(), 2u);
  // The path was not set again: the worker kept it from the first SetMediaPath and opens it on a
  // new player.
  EXPECT_EQ(std::vector<std::string>(reopened.begin(), reopened.begin() + 2), opening);
  EXPECT_NE(std::find(reopened.begin(), reopened.end(), "Play"), reopened.end());
  EXPECT_NE(std::find(reopened.begin(), reopened.end(), "SeekTime:5000"), reopened.end());

  // Time only from now on: nothing is opened for the requests that follow.
  ASSERT_TRUE(WaitUntil([&] { return script_->log.Count("StopAndRelease") == 2; }));
  worker_->FallBackToTimeOnly();
  worker_->RequestFrame(7000, 0.0, 3, 320, 180);
  ASSERT_TRUE(results_.WaitFor(3));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{3, 7000, false, true, 0, 0}));
  EXPECT_EQ(script_->log.Count("CreatePlayer"), 2u);
}

TEST_F(PreviewWorkerTest, WithoutATimeThePositionIsSeekedAndTheTargetIsThatShareOfTheLength) {
  Start();
  worker_->SetMediaPath(kMedia);
  script_->length_ms = 10000;
  // Shown times differ from case to case, since the previous thumbnail's time is refused.
  const struct { double ratio; const char* seek; int64_t target, shown; } kCases[] = {
      {0.25, "SeekPosition:0.250000", 2500, 2520}, {1.7, "SeekPosition:1.000000", 10000, 9960},
      {-3.0, "SeekPosition:0.000000", 0, 20},      {std::nan(""), "SeekPosition:0.000000", 0, 40}};
  uint32_t id = 20;
  for (const auto& c : kCases) {
    const size_t before = results_.Count();
    const size_t armed = platform_->log.Count("BeginCapture");
    // The time of 0 is what makes the worker seek by position.
    worker_->RequestFrame(0, c.ratio, ++id, 320, 180);
    ASSERT_TRUE(platform_->WaitForCapture(armed + 1));
    // Checked without waiting, which relies on the seek being logged before the capture is armed.
    EXPECT_TRUE(script_->log.Has(c.seek)) << c.ratio;
    elapsed_so_far_ = 0;
    // A frame 1600 ms past the target is refused, so the capture goes on to the next one. In the
    // first case the shown 2520 fits the target 2500 but would be too far from the request's own
    // time of 0.
    Frame(c.target + 1600, 30);  // exact target: frames are tested against it
    Frame(c.shown, 50);
    ASSERT_TRUE(results_.WaitFor(before + 1));
    // The result carries the time of the frame shown, such as 2520, and not the target of 2500.
    EXPECT_EQ(results_.Last(), (PreviewFrameResult{id, c.shown, true, false, 320, 240})) << c.ratio;
  }
}

TEST_F(PreviewWorkerTest, ThePictureFromBeforeTheSeekAndThePreviousThumbnailAreSkipped) {
  Start();
  worker_->SetMediaPath(kMedia);
  script_->time_ms = 2500;  // where the player stood before the seek
  ArmCapture(3000, 1);
  // Refused for being the picture the player stood at, although it is 500 ms from the target, much
  // nearer than the 4600 refused below for its distance.
  Frame(2500, 30);  // the decoder still shows the old picture
  EXPECT_EQ(platform_->log.Count("DiscardOutputFrame"), 1u);
  EXPECT_TRUE(platform_->Armed()) << "the capture waits for the next frame";
  Frame(-1, 60);  // no time report since the seek
  Frame(4600, 90);  // too far from the target
  // One discard each for the old picture, the frame without a time and the distant one; none of
  // them ends the capture.
  EXPECT_EQ(platform_->log.Count("DiscardOutputFrame"), 3u);
  EXPECT_EQ(results_.Count(), 0u);
  Frame(3040, 120);
  ASSERT_TRUE(results_.WaitFor(1));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{1, 3040, true, false, 320, 240}));

  ArmCapture(3500, 2);
  // The first capture ended at 120 ms; without the reset the next frame, at 20 ms, would turn the
  // clock back by 100.
  elapsed_so_far_ = 0;
  Frame(3040, 20);  // still the thumbnail of the previous request
  EXPECT_EQ(platform_->log.Count("DiscardOutputFrame"), 4u);
  Frame(3520, 60);
  ASSERT_TRUE(results_.WaitFor(2));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{2, 3520, true, false, 320, 240}));
}

TEST_F(PreviewWorkerTest, AfterWaitingLongerThan4799MsTheFirstFrameEndsTheCaptureWithoutFrame) {
  Start();
  worker_->SetMediaPath(kMedia);
  ArmCapture(3000, 4);
  // At 9000 the frame is 6000 ms from the target, so it can never be accepted, and what ends the
  // capture has to be the waiting time. At 4799 ms the frame is discarded and the capture stays
  // armed; at 4800 it ends.
  Frame(9000, 4799, 640, 360);
  EXPECT_TRUE(platform_->Armed());
  Frame(9000, 4800, 640, 360);
  ASSERT_TRUE(results_.WaitFor(1));
  // Without an accepted frame the result gives the requested time, 3000, and not the 9000 of the
  // frame.
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{4, 3000, false, false, 640, 360}))
      << "the size of the frame the capture ended on";
  EXPECT_FALSE(platform_->HasAccepted());
}

TEST_F(PreviewWorkerTest, AnEmptyFrameIsNeitherTestedNorAccepted) {
  Start();
  worker_->SetMediaPath(kMedia);
  ArmCapture(3000, 4);
  // The time fits exactly, so the zero width alone keeps this frame from being accepted. It is not
  // discarded either.
  Frame(3000, 100, 0, 240);
  EXPECT_FALSE(platform_->log.Has("AcceptOutputFrame"));
  EXPECT_FALSE(platform_->log.Has("DiscardOutputFrame"));
  // An empty frame still ends a capture that has waited 4800 ms, but lends the result no size: 0
  // by 0, not 320 by 0.
  Frame(3000, 4800, 320, 0);
  ASSERT_TRUE(results_.WaitFor(1));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{4, 3000, false, false, 0, 0}));
}

TEST_F(PreviewWorkerTest, TheTwelfthSlowCaptureSwitchesTheMediaToTimeOnlyUntilTheMediaIsSetAgain) {
  Start();
  worker_->SetMediaPath(kMedia);
  for (uint32_t id = 1; id <= 11; ++id) {
    // A capture counts as slow above 400 ms, so the first one, at exactly 400, is fast. Requests 2
    // to 12 make eleven slow ones, and request 13 is the twelfth.
    const PreviewFrameResult result = Capture(1000 * id, id, id == 1 ? 400 : 401);
    EXPECT_EQ(result, (PreviewFrameResult{id, 1000 * id, true, false, 320, 240})) << id;
  }
  // The first capture took exactly 400 ms and was fast: eleven slow so far would need twelve.
  PreviewFrameResult result = Capture(12000, 12, 401);
  EXPECT_EQ(result, (PreviewFrameResult{12, 12000, true, false, 320, 240}));
  result = Capture(13000, 13, 401);
  EXPECT_EQ(result, (PreviewFrameResult{13, 13000, false, true, 0, 0})) << "degraded although a frame came";

  // The count must stay the same over the next request, which shows that time-only answers come
  // without arming a capture.
  const size_t armed = platform_->log.Count("BeginCapture");
  worker_->RequestFrame(14000, 0.0, 14, 320, 180);
  ASSERT_TRUE(results_.WaitFor(14));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{14, 14000, false, true, 0, 0})) << "answered at once";
  EXPECT_EQ(platform_->log.Count("BeginCapture"), armed);

  // Setting the media again, even with the same path, opens a new player and ends the time-only
  // mode.
  worker_->SetMediaPath(kMedia);  // the same media again
  result = Capture(15000, 15, 100);
  EXPECT_EQ(result, (PreviewFrameResult{15, 15000, true, false, 320, 240}));
  EXPECT_EQ(script_->log.Count("CreatePlayer"), 2u);
}

TEST_F(PreviewWorkerTest, OnlyTheNewestOfRequestsMadeWhileTheWorkerIsBusyIsServedAndNoCallerWaits) {
  Gate play;
  // The hook runs inside the fake driver's call, so a closed gate holds the worker's thread in
  // Play as a slow library would. It is set and closed before Start, so the first Play is already
  // caught.
  script_->hook = [&](const std::string& call) {
    if (call == "Play") play.Pass();
  };
  play.Close();
  Start();
  worker_->SetMediaPath(kMedia);
  worker_->RequestFrame(1000, 0.0, 1, 320, 180);
  ASSERT_TRUE(WaitUntil([&] { return play.Entered(); }));
  // The worker is held inside the library; none of these may wait for it.
  for (uint32_t id = 2; id <= 60; ++id) {
    // The last of these is request 60 at 1000 + 600 = 1600 ms, the time the frame below is shown
    // at.
    worker_->RequestFrame(1000 + id * 10, 0.0, id, 320, 180);
    worker_->SetInteractiveActive(true);
  }
  EXPECT_FALSE(platform_->Armed());
  EXPECT_EQ(results_.Count(), 0u);
  play.Open();
  ASSERT_TRUE(platform_->WaitForCapture(1));
  elapsed_so_far_ = 0;
  Frame(1600, 80);
  ASSERT_TRUE(results_.WaitFor(1));
  // Requests 1 to 59 leave no result at all, not even one with the time only.
  EXPECT_EQ(results_.All(), (std::vector<PreviewFrameResult>{{60, 1600, true, false, 320, 240}}));
  EXPECT_EQ(platform_->log.Count("BeginCapture"), 1u) << "the stale requests were never captured";
}

// A request that waits before its seek gives way to a newer one, which then seeks alone. The
// library may want time before another seek: that wait is spent paused. The open or the
// previous seek may have yet to show its first picture, and a seek then could not be told
// apart from it: that wait is spent playing, since a paused start never ends.
TEST_F(PreviewWorkerTest, ARequestWaitingBeforeItsSeekIsOvertakenByANewerOne) {
  const struct {
    const char* name;
    // A pointer to the script's field, so both kinds of delay run through the same steps. The
    // field is atomic because the test changes it while the worker's thread reads it.
    std::atomic<int64_t> FakePlayerScript::*delay;
    bool paused;
  } kCases[] = {
      {"the library takes the seek late", &FakePlayerScript::seek_delay_ms, true},
      {"the previous start shows its picture late", &FakePlayerScript::start_delay_ms, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    script_ = std::make_shared<FakePlayerScript>();
    platform_ = std::make_shared<FakePreviewPlatform>();
    (*script_).*(c.delay) = 60000;
    Start();
    worker_->SetMediaPath(kMedia);
    worker_->RequestFrame(1000, 0.0, 1, 320, 180);
    // The first request must be under way before the second is made; otherwise it would be
    // replaced while still queued and its wait would go untested.
    ASSERT_TRUE(WaitUntil([&] { return script_->log.Has("Play"); }));
    worker_->RequestFrame(2000, 0.0, 2, 320, 180);
    ASSERT_TRUE(WaitUntil([&] { return script_->log.Count("Play") == 2; })) << "the first request gave way";
    // Read while the delay still holds, so a pause seen here belongs to the waiting and not to the
    // seek that follows.
    EXPECT_EQ(script_->log.Has("Pause"), c.paused);
    EXPECT_FALSE(script_->log.Has("SeekTime:1000"));
    (*script_).*(c.delay) = 0;
    ASSERT_TRUE(platform_->WaitForCapture(1));
    const auto calls = script_->log.Calls();
    // Matches the start of the call, so it counts SeekTime and SeekPosition alike.
    const auto seeks = std::count_if(calls.begin(), calls.end(),
                                     [](const std::string& call) { return call.rfind("Seek", 0) == 0; });
    EXPECT_EQ(seeks, 1);
    const auto seek = std::find(calls.begin(), calls.end(), "SeekTime:2000");
    ASSERT_NE(seek, calls.end());
    EXPECT_EQ(*std::prev(seek), "Pause") << "the seek itself is made paused";
    worker_.reset();
  }
}


TEST_F(PreviewWorkerTest, AResultStoredBeforeANewerRequestNeverReachesTheCallback) {
  // Holds the worker's thread in Resume, which comes after the capture is armed. A frame can then
  // complete the capture while the thread that would deliver its result is stuck.
  Gate resume;
  script_->hook = [&](const std::string& call) {
    if (call == "Resume") resume.Pass();
  };
  resume.Close();
  Start();
  worker_->SetMediaPath(kMedia);
  ArmCapture(2000, 1);
  ASSERT_TRUE(WaitUntil([&] { return resume.Entered(); }));
  elapsed_so_far_ = 0;
  Frame(2000, 50);  // the result is stored while the worker thread is still busy
  EXPECT_FALSE(platform_->Armed());
  // Makes the stored result of request 1 stale before the worker's thread gets to deliver it.
  worker_->RequestFrame(5000, 0.0, 2, 320, 180);
  resume.Open();
  ASSERT_TRUE(platform_->WaitForCapture(2));
  elapsed_so_far_ = 0;
  Frame(5000, 50);
  ASSERT_TRUE(results_.WaitFor(1));
  EXPECT_EQ(results_.All(), (std::vector<PreviewFrameResult>{{2, 5000, true, false, 320, 240}}));
}

TEST_F(PreviewWorkerTest, SwitchingPreviewsOffDisarmsAtOncePausesAndDeliversNothing) {
  Start();
  worker_->SetMediaPath(kMedia);
  ArmCapture(3000, 1);
  // The seek has already paused the player, so the pause for switching off is looked for as one
  // more than now.
  const size_t pauses = script_->log.Count("Pause");
  worker_->SetInteractiveActive(false);
  EXPECT_FALSE(platform_->Armed()) << "disarmed before the call returns";
  ASSERT_TRUE(WaitUntil([&] { return script_->log.Count("Pause") == pauses + 1; }));
  // A frame that comes after the disarming must not answer request 1.
  Frame(3000, 100);
  worker_->RequestFrame(4000, 0.0, 2, 320, 180);  // kept until previews are wanted again
  EXPECT_EQ(results_.Count(), 0u);
  worker_->SetInteractiveActive(true);
  ASSERT_TRUE(platform_->WaitForCapture(2));
  elapsed_so_far_ = 0;
  Frame(4000, 100);
  ASSERT_TRUE(results_.WaitFor(1));
  // Request 1 was dropped for good, while request 2, made when previews were off, is served once
  // they are on again.
  EXPECT_EQ(results_.All(), (std::vector<PreviewFrameResult>{{2, 4000, true, false, 320, 240}}));
}

TEST_F(PreviewWorkerTest, AMediaWhoseLengthStaysUnknownForThreeSecondsGetsATimeOnlyResult) {
  // Both -1 and the 0 set below count as an unknown length.
  script_->length_ms = -1;
  Start();
  worker_->SetMediaPath(kMedia);
  worker_->RequestFrame(3000, 0.0, 5, 320, 180);
  ASSERT_TRUE(WaitUntil([&] { return script_->log.Has("Play"); }));
  platform_->Advance(2999);
  script_->length_ms = 0;
  // Gives the worker 50 ms of real time to answer too early; the platform's clock stands at 2999
  // and one more millisecond completes the three seconds.
  EXPECT_FALSE(WaitUntil([&] { return results_.Count() > 0; }, 50));
  platform_->Advance(1);
  ASSERT_TRUE(results_.WaitFor(1));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{5, 3000, false, false, 0, 0}));
  EXPECT_TRUE(WaitUntil([&] { return script_->log.Has("Pause"); }));
  EXPECT_FALSE(platform_->log.Has("BeginCapture"));
}

TEST_F(PreviewWorkerTest, AMediaChangeOrCloseDropsTheRunningCaptureAndItsRequest) {
  for (const bool close : {false, true}) {
    platform_ = std::make_shared<FakePreviewPlatform>();
    script_ = std::make_shared<FakePlayerScript>();
    Results results;
    {
      PreviewWorker worker(kInstance, platform_, std::make_unique<FakePlayerDriver>(script_), &Results::OnResult,
                           &results);
      worker.SetMediaPath(kMedia);
      worker.RequestFrame(3000, 0.0, 1, 320, 180);
      ASSERT_TRUE(platform_->WaitForCapture(1));
      if (close) {
        worker.CloseMedia();
      } else {
        worker.SetMediaPath(L"/media/next.mkv");
      }
      // Checked without waiting: the capture is disarmed before either call returns, while the
      // player is released later on the worker's thread.
      EXPECT_FALSE(platform_->Armed());
      ASSERT_TRUE(WaitUntil([&] { return script_->log.Has("StopAndRelease"); }));
      // Stands for a late frame of the old output. With the capture disarmed it must not bring a
      // result for request 1.
      platform_->DeliverFrame(320, 240);
      worker.RequestFrame(4000, 0.0, 2, 320, 180);
      if (close) {
        ASSERT_TRUE(WaitUntil([&] { return results.Count() == 1; }));
        EXPECT_EQ(results.All()[0], (PreviewFrameResult{2, 4000, false, false, 0, 0})) << "no media: time only";
        // Closing releases the player while the worker still runs, not just at its destruction.
        EXPECT_EQ(script_->LivePlayers(), 0u);
      } else {
        ASSERT_TRUE(platform_->WaitForCapture(2));
        // The new media's capture for request 2 is armed and awaits a frame, so a result here
        // could come only from the dropped request.
        EXPECT_EQ(results.Count(), 0u);
      }
    }
    EXPECT_EQ(script_->LivePlayers(), 0u);
  }
}

TEST_F(PreviewWorkerTest, AFailedOutputAnswersTheRunningCaptureAndLaterRequestsWithTheTimeOnly) {
  Start();
  worker_->SetMediaPath(kMedia);
  ArmCapture(3000, 1);
  const size_t pauses = script_->log.Count("Pause");
  worker_->FallBackToTimeOnly();
  EXPECT_FALSE(platform_->Armed());
  // Unlike switching previews off, a fallback answers the request whose capture was running, and
  // marks the result degraded.
  ASSERT_TRUE(results_.WaitFor(1));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{1, 3000, false, true, 0, 0}));
  EXPECT_TRUE(WaitUntil([&] { return script_->log.Count("Pause") == pauses + 1; })) << "the player rests";
  worker_->RequestFrame(4000, 0.0, 2, 320, 180);
  ASSERT_TRUE(results_.WaitFor(2));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{2, 4000, false, true, 0, 0}));
  worker_->SetMediaPath(kMedia);
  EXPECT_EQ(Capture(5000, 3, 100), (PreviewFrameResult{3, 5000, true, false, 320, 240}));
}

TEST_F(PreviewWorkerTest, AFailureWhileARequestIsOnItsWayAnswersItWithTheTimeOnly) {
  // Without a length the request stays waiting after Play, which leaves room for the fallback
  // before a capture is armed.
  script_->length_ms = -1;
  Start();
  worker_->SetMediaPath(kMedia);
  worker_->RequestFrame(3000, 0.0, 1, 320, 180);
  ASSERT_TRUE(WaitUntil([&] { return script_->log.Has("Play"); }));
  worker_->FallBackToTimeOnly();  // no capture armed yet
  // Ends the wait for the length, so the request could go on to its seek; it has to be answered
  // with the time only all the same.
  script_->length_ms = 60000;
  ASSERT_TRUE(results_.WaitFor(1));
  EXPECT_EQ(results_.Last(), (PreviewFrameResult{1, 3000, false, true, 0, 0}));
  EXPECT_FALSE(platform_->log.Has("BeginCapture"));
  EXPECT_FALSE(script_->log.Has("Resume")) << "the player rests";
}

TEST_F(PreviewWorkerTest, DestructionWhileWaitingForTheLengthIsPromptAndReleasesEverything) {
  for (const bool initialized : {false, true}) {
    platform_ = std::make_shared<FakePreviewPlatform>();
    script_ = std::make_shared<FakePlayerScript>();
    platform_->initialize_answer = initialized;
    // The request waits for a length that does not come, and the platform's clock is not advanced,
    // so the three-second limit cannot end the wait. Destruction has to.
    script_->length_ms = -1;
    Start();
    worker_->SetMediaPath(kMedia);
    worker_->RequestFrame(3000, 0.0, 1, 320, 180);
    ASSERT_TRUE(WaitUntil([&] { return script_->log.Has("Play"); }));
    worker_.reset();
    EXPECT_EQ(results_.Count(), 0u);
    EXPECT_EQ(script_->LivePlayers(), 0u);
    EXPECT_FALSE(platform_->HasWake());
    // The worker runs whether or not the thread's initialization succeeded, but undoes it only
    // where it did.
    EXPECT_EQ(platform_->log.Has("UninitializeThread"), initialized);
  }
}

}  // namespace
}  // namespace player_core
