// Events, display time and the emulated stop and A-B loop, with the real libvlc on
// generated clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <vlc/vlc.h>

#include "playback/vlc_lib/vlc_lib.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace vlc_lib;
using namespace std::chrono;
using vlc_test::kHang;
using vlc_test::Recorder;
using vlc_test::WaitUntil;

class VlcLibEvents : public vlc_test::PlayerFixture {
 protected:
  bool Open(const std::string& location) {
    return OpenMediaPath(player_, std::wstring(location.begin(), location.end()), nullptr, nullptr, false, false,
                         false, nullptr);
  }
  std::vector<int> States() {
    std::vector<int> states;
    for (const auto& e : recorder_->Events()) {
      if (e.kind == StateChanged) states.push_back(e.state);
    }
    return states;
  }
  size_t Count(int32_t kind) {
    const auto events = recorder_->Events();
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [kind](const auto& e) { return e.kind == kind; }));
  }
};

TEST_F(VlcLibEvents, ShortClipGoesOpeningPlayingStoppedWithOneEnd) {
  ASSERT_TRUE(Open(vlc_test::Clip(2).string()));
  ASSERT_TRUE(recorder_->WaitForKind(EndReached, kHang));
  ASSERT_TRUE(recorder_->WaitForState(4, kHang));
  std::this_thread::sleep_for(milliseconds(300));  // nothing more may follow the end
  EXPECT_EQ(States(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(Count(EndReached), 1u);
  EXPECT_EQ(Count(Error), 0u);
  EXPECT_EQ(GetState(player_), 4);
  EXPECT_TRUE(recorder_->WaitFor([](const PlayerEvent& e) { return e.kind == LengthChanged && std::abs(e.time_ms - 2000) < 100; }, 0));
  EXPECT_GT(Count(TimeChanged), 0u);
  EXPECT_GT(Count(TracksChanged), 0u);
  for (const auto& e : recorder_->Events()) {
    EXPECT_EQ(e.generation, 1u);
    EXPECT_TRUE(IsCurrentPlayerEvent(player_, e));
  }
}

TEST_F(VlcLibEvents, PlayerIdsCountUpAndAreNeverReused) {
  libvlc_media_player_t* second = CreateMediaPlayer(instance_);
  Recorder second_recorder(second);
  libvlc_media_player_t* third = CreateMediaPlayer(instance_);
  Recorder third_recorder(third);
  ASSERT_TRUE(OpenMediaPath(second, vlc_test::Clip(2).wstring(), nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(OpenMediaPath(third, vlc_test::Clip(2).wstring(), nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(second_recorder.WaitForState(1, kHang));
  ASSERT_TRUE(third_recorder.WaitForState(1, kHang));
  EXPECT_EQ(third_recorder.Events().front().player_id, second_recorder.Events().front().player_id + 1);
  ReleaseMediaPlayer(second);
  ReleaseMediaPlayer(third);
}

TEST_F(VlcLibEvents, EventsOfAnEarlierMediaAreDroppedAfterANewOneIsExpected) {
  ASSERT_TRUE(Open(vlc_test::Clip(5).string()));
  ASSERT_TRUE(recorder_->WaitForKind(TimeChanged, kHang));
  const PlayerEvent earlier = recorder_->Events().back();
  EXPECT_TRUE(IsCurrentPlayerEvent(player_, earlier));

  libvlc_media_t* next = CreateMediaForPlayback(instance_, vlc_test::Clip(2).string());
  ASSERT_NE(next, nullptr);
  ExpectPlayerMedia(player_, next);
  EXPECT_FALSE(IsCurrentPlayerEvent(player_, earlier));
  EXPECT_FALSE(TryGetDisplayTime(player_, nullptr));
  DisplayTime none;
  EXPECT_FALSE(TryGetDisplayTime(player_, &none)) << "no time of the new media yet";
  recorder_->Clear();
  // The first media still plays and reports its time; none of it may come through.
  std::this_thread::sleep_for(milliseconds(800));
  EXPECT_TRUE(recorder_->Events().empty());

  libvlc_media_player_set_media(player_, next);
  libvlc_media_release(next);
  ASSERT_TRUE(Play(player_));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  for (const auto& e : recorder_->Events()) {
    EXPECT_EQ(e.generation, earlier.generation + 1);
    EXPECT_TRUE(IsCurrentPlayerEvent(player_, e));
  }
}

TEST_F(VlcLibEvents, DisplayTimeRunsWithTheClockAndHoldsWhilePaused) {
  for (const float rate : {1.0f, 2.0f}) {
    SCOPED_TRACE(rate);
    recorder_->Clear();
    ASSERT_TRUE(Open(vlc_test::Clip(5).string()));
    EXPECT_EQ(GetDisplayTime(player_).time_ms, 0);
    EXPECT_EQ(GetDisplayTime(player_).position, 0.0);
    ASSERT_TRUE(recorder_->WaitForState(2, kHang));
    SetRate(player_, rate);
    // Each read is bracketed by the wall clock before and after it, so that the test thread
    // losing the processor between a read and its wall time cannot look like a clock error.
    DisplayTime t0;
    steady_clock::time_point before0, after0;
    ASSERT_TRUE(WaitUntil([&] {
      before0 = steady_clock::now();
      const bool read = TryGetDisplayTime(player_, &t0);
      after0 = steady_clock::now();
      return read && t0.time_ms > 600;
    }, kHang));
    int64_t last = t0.time_ms;
    int64_t worst = 0;
    while (steady_clock::now() - after0 < milliseconds(1500)) {
      DisplayTime t;
      const auto before = steady_clock::now();
      ASSERT_TRUE(TryGetDisplayTime(player_, &t));
      const auto after = steady_clock::now();
      ASSERT_GE(t.time_ms, last) << "display time went back";
      last = t.time_ms;
      const double shortest = duration<double, std::milli>(before - after0).count() * rate;
      const double longest = duration<double, std::milli>(after - before0).count() * rate;
      const double moved = static_cast<double>(t.time_ms - t0.time_ms);
      const double off = moved < shortest ? shortest - moved : moved > longest ? moved - longest : 0.0;
      worst = std::max<int64_t>(worst, static_cast<int64_t>(off));
      EXPECT_GE(t.position, 0.0);
      EXPECT_LE(t.position, 1.0);
      std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_LE(worst, 150) << "farthest from wall clock x rate, ms";

    SetPause(player_, true);
    ASSERT_TRUE(recorder_->WaitForState(3, kHang));
    const int64_t held = GetDisplayTime(player_).time_ms;
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(GetDisplayTime(player_).time_ms, held);
      std::this_thread::sleep_for(milliseconds(10));
    }
    StopAsync(player_);
    ASSERT_TRUE(WaitUntil([&] { return GetState(player_) == 4; }, kHang));
  }
}

// Seeks made around a pause, then play: the display time must run on from the last seek
// with the clock. It is held against the library's own time, so that a display left behind
// for seconds fails however busy the machine is.
TEST_F(VlcLibEvents, DisplayTimeRunsOnFromTheLastSeekOnceItPlays) {
  constexpr int64_t kLengthMs = 20000;
  struct Case {
    const char* what;
    bool paused;                   // the seeks are made while paused, then it plays
    std::vector<int64_t> targets;  // ms
    bool land_between = false;     // the library reaches each target before the next seek
    bool frame_step = false;       // a frame step after the seeks, still paused
  };
  const Case cases[] = {
      {"paused, back then forward at once", true, {500, 6000}},
      {"paused, back, landed, then forward", true, {500, 6000}, true},
      {"paused, one seek", true, {6000}},
      {"paused, back then forward, then a frame step", true, {500, 6000}, false, true},
      {"playing, back then forward at once", false, {500, 6000}},
      {"paused, past the end", true, {kLengthMs + 10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_->Clear();
    ASSERT_TRUE(Open(vlc_test::Clip(static_cast<int>(kLengthMs / 1000)).string()));
    ASSERT_TRUE(recorder_->WaitForState(2, kHang));
    ASSERT_TRUE(WaitUntil([&] { return GetDisplayTime(player_).time_ms >= 1500; }, kHang));
    if (c.paused) {
      SetPause(player_, true);
      ASSERT_TRUE(recorder_->WaitForState(3, kHang));
    }
    for (const int64_t target : c.targets) {
      SetTime(player_, target, false);
      if (c.land_between) {
        ASSERT_TRUE(WaitUntil([&] { return std::llabs(GetTime(player_) - target) < 500; }, kHang))
            << "the library never reached " << target;
      }
    }
    if (c.frame_step) NextFrame(player_);
    const int64_t last = std::min(c.targets.back(), kLengthMs);
    if (c.paused) {
      EXPECT_LE(std::llabs(GetDisplayTime(player_).time_ms - last), 100) << "at the seek at once";
      // This library reports its time while paused too: the display holds there once it lands.
      ASSERT_TRUE(WaitUntil([&] { return std::llabs(GetTime(player_) - last) < 500; }, kHang))
          << "the library never reached " << last << " while paused";
      EXPECT_LE(std::llabs(GetDisplayTime(player_).time_ms - last), 100) << "held at the seek while paused";
      SetPause(player_, false);
    }
    if (last >= kLengthMs) {
      ASSERT_TRUE(recorder_->WaitForKind(EndReached, kHang));
      EXPECT_GE(GetDisplayTime(player_).time_ms, kLengthMs - 1000) << "the display ends at the end";
    } else {
      const int64_t goal = last + 2000;
      ASSERT_TRUE(WaitUntil([&] {
        return GetDisplayTime(player_).time_ms >= goal || GetTime(player_) >= goal + 3000;
      }, kHang)) << "neither the display nor the library went on";
      EXPECT_GE(GetDisplayTime(player_).time_ms, goal)
          << "the library plays at " << GetTime(player_) << " ms, the display stayed behind";
    }
    StopAsync(player_);
    ASSERT_TRUE(WaitUntil([&] { return GetState(player_) == 4; }, kHang));
  }
}

// A pause counts as asked only while the program's last word for the media was a pause: a
// media started paused by its options is not, and a new media starts unasked.
TEST_F(VlcLibEvents, APauseIsAskedFromSetPauseOnUntilAResumeOrTheNextMedia) {
  libvlc_media_t* paused = CreateMediaForPlayback(instance_, vlc_test::Clip(5).string());
  ASSERT_NE(paused, nullptr);
  AddMediaOption(paused, ":start-paused");
  SetPlayerMedia(player_, paused);
  ASSERT_TRUE(Play(player_));
  ASSERT_TRUE(WaitUntil([&] { return GetState(player_) == 3; }, kHang)) << "started paused";
  EXPECT_FALSE(IsPauseAsked(player_));
  SetPause(player_, false);
  ASSERT_TRUE(WaitUntil([&] { return GetState(player_) == 2; }, kHang));
  SetPause(player_, true);
  EXPECT_TRUE(IsPauseAsked(player_));
  ASSERT_TRUE(WaitUntil([&] { return GetState(player_) == 3; }, kHang));
  EXPECT_TRUE(IsPauseAsked(player_));
  SetPause(player_, false);
  EXPECT_FALSE(IsPauseAsked(player_));
  SetPause(player_, true);
  ASSERT_TRUE(Open(vlc_test::Clip(2).string()));
  EXPECT_FALSE(IsPauseAsked(player_)) << "a new media";
  EXPECT_FALSE(IsPauseAsked(nullptr));
}

TEST_F(VlcLibEvents, RepeatOfOneToTwoSecondsJumpsBack) {
  ASSERT_TRUE(Open(vlc_test::Clip(5).string()));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  ASSERT_TRUE(SetRepeatFragment(player_, 1000, 2000));
  ASSERT_TRUE(WaitUntil([&] { return GetDisplayTime(player_).time_ms >= 1000; }, kHang));
  int jumps = 0;
  int64_t last = GetDisplayTime(player_).time_ms;
  int64_t highest = last;
  int64_t lowest = last;
  const auto start = steady_clock::now();
  while (steady_clock::now() - start < seconds(4)) {
    const int64_t now = GetDisplayTime(player_).time_ms;
    if (now < last - 500) ++jumps;
    highest = std::max(highest, now);
    lowest = std::min(lowest, now);
    last = now;
    std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_GE(jumps, 2);
  EXPECT_LE(highest, 2150);
  EXPECT_GE(lowest, 950);
  EXPECT_NE(GetState(player_), 4) << "the loop keeps the 5 s clip from ending";
  ASSERT_TRUE(ClearRepeatFragment(player_));
  ASSERT_TRUE(WaitUntil([&] { return GetDisplayTime(player_).time_ms > 2300; }, kHang)) << "runs on once cleared";

  EXPECT_FALSE(SetRepeatFragment(player_, 1000, 1000));
  EXPECT_FALSE(SetRepeatFragment(player_, -1, 1000));
}

TEST_F(VlcLibEvents, StopAsyncReturnsAtOnceAndTheStatesFollow) {
  ASSERT_TRUE(Open(vlc_test::Clip(5).string()));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  recorder_->Clear();
  const auto start = steady_clock::now();
  StopAsync(player_);
  const auto took = steady_clock::now() - start;
  EXPECT_LT(duration_cast<milliseconds>(took).count(), 50);
  ASSERT_TRUE(recorder_->WaitForState(4, kHang));
  EXPECT_EQ(States(), (std::vector<int>{5, 4}));
  EXPECT_TRUE(WaitUntil([&] { return GetState(player_) == 4; }, kHang));

  // A start right after a stop happens after the stop, not before it.
  recorder_->Clear();
  StopAsync(player_);
  ASSERT_TRUE(Play(player_));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  EXPECT_TRUE(WaitUntil([&] { return GetState(player_) == 2; }, kHang));
}

// Stopped and played again on its player, after its end or halfway, the same media plays anew
// and ends again: the end or stop of its last play is no end of this one.
TEST_F(VlcLibEvents, AMediaStoppedAndPlayedAgainOnItsPlayerEndsAgain) {
  ASSERT_TRUE(Open(vlc_test::Clip(2).string()));
  ASSERT_TRUE(recorder_->WaitForKind(EndReached, kHang));
  for (const bool ended : {true, false}) {
    SCOPED_TRACE(ended ? "after its end" : "halfway");
    if (!ended) {
      ASSERT_TRUE(WaitUntil([&] { return GetDisplayTime(player_).time_ms > 300; }, kHang));
    }
    recorder_->Clear();
    StopAsync(player_);
    ASSERT_TRUE(Play(player_));
    ASSERT_TRUE(recorder_->WaitForState(2, kHang));
    EXPECT_TRUE(recorder_->WaitForKind(EndReached, kHang)) << "states: " << testing::PrintToString(States());
  }
}

// A media whose header tells a shorter length than it plays, nothing going out once its time
// stands at that length: the end the clock takes from the standing time goes on, and the
// library's own end, when it comes to the end of what it reads, is no second end.
TEST_F(VlcLibEvents, AMediaTheLibraryEndsAfterItsStandingEndEndsOnce) {
  const std::string clip = test::ReadAll(test::GeneratedMedia(
      "tone_7s.mka", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=7", "-c:a", "libvorbis"}));
  // The segment's duration, in milliseconds as an 8-byte float, told as 1 s.
  std::string told = clip;
  const size_t at = told.find("\x44\x89\x88");
  ASSERT_NE(at, std::string::npos);
  const double one_second = 1000.0;
  uint64_t bits = 0;
  std::memcpy(&bits, &one_second, sizeof bits);
  for (int i = 0; i < 8; ++i) told[at + 3 + i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xff);
  test::TempDir dir;
  ASSERT_TRUE(Open(dir.Write("short.mka", told).string()));
  ASSERT_TRUE(recorder_->WaitFor([](const PlayerEvent& e) { return e.kind == LengthChanged && e.time_ms == 1000; }, kHang));
  // The frame loop's notes of a local media while nothing goes out.
  std::atomic<bool> done{false};
  std::thread notes([&] {
    while (!done) {
      NoteOutput(player_, 0, 0, true);
      std::this_thread::sleep_for(milliseconds(50));
    }
  });
  EXPECT_TRUE(recorder_->WaitForKind(EndReached, kHang));
  EXPECT_TRUE(WaitUntil([&] { return libvlc_media_player_get_state(player_) == libvlc_Ended; }, kHang))
      << "the library came to the end of what it reads";
  std::this_thread::sleep_for(milliseconds(300));  // what the library's end sends has come
  done = true;
  notes.join();
  EXPECT_EQ(Count(EndReached), 1u);
  EXPECT_EQ(States(), (std::vector<int>{1, 2, 4}));
}

// A slide show (a picture every 2 s, no sound), which the library ends before its last picture
// is due and is given again for that picture: a pause asked while the library has it again
// holds past where its end was due, with no end, till play; then it ends.
TEST_F(VlcLibEvents, APauseAskedWhileASlideShowIsOpenedAgainForItsLastPictureHolds) {
  const std::string slides = test::GeneratedMedia(
      "slides_10s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=0.5:d=10", "-r", "0.5", "-c:v", "mpeg4", "-q:v", "5"});
  // The library has the media again only for a moment, which a pass of the test may miss: it
  // plays the slide show again then.
  bool paused_in_time = false;
  for (int pass = 0; pass < 5 && !paused_in_time; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    recorder_->Clear();
    ASSERT_TRUE(Open(slides));
    // The frame loop's notes, a picture shown as the time comes to each; the pause is asked as
    // soon as the library, which ended the media, plays it again into a video output (which
    // takes a pause at once, as the program's own output does once it showed a picture).
    std::atomic<bool> done{false};
    std::atomic<bool> paused{false};
    std::thread loop([&] {
      uint64_t shown = 0;
      bool ended = false;
      while (!done) {
        shown = std::max<uint64_t>(shown, static_cast<uint64_t>(GetDisplayTime(player_).time_ms / 2000) + 1);
        NoteOutput(player_, 0, shown, false);
        const libvlc_state_t library = libvlc_media_player_get_state(player_);
        if (library == libvlc_Ended) ended = true;
        if (ended && !paused && (library == libvlc_Opening || library == libvlc_Playing) &&
            libvlc_media_player_has_vout(player_) > 0) {
          SetPause(player_, true);
          paused = true;
        }
        std::this_thread::sleep_for(milliseconds(2));
      }
    });
    // Asked in time, or the media ended without.
    EXPECT_TRUE(WaitUntil([&] { return paused || Count(EndReached) > 0; }, kHang));
    paused_in_time = paused;
    if (paused_in_time) {
      EXPECT_TRUE(WaitUntil([&] { return GetState(player_) == 3 || Count(EndReached) > 0; }, kHang));
      const int64_t held_ms = GetDisplayTime(player_).time_ms;
      std::this_thread::sleep_for(milliseconds(4000));  // past the 10 s the end was due at
      EXPECT_EQ(Count(EndReached), 0u) << "ended while paused";
      EXPECT_EQ(GetState(player_), 3);
      EXPECT_EQ(GetDisplayTime(player_).time_ms, held_ms);
      SetPause(player_, false);
    }
    EXPECT_TRUE(recorder_->WaitForKind(EndReached, kHang)) << "played on to its end";
    done = true;
    loop.join();
  }
  EXPECT_TRUE(paused_in_time) << "opened again for its last picture";
}

TEST_F(VlcLibEvents, BadInputEndsInErrorOrEndAndNeverHangs) {
  test::TempDir dir;
  const auto garbage = dir.Write("garbage.mkv", std::string(300000, '\x5a'));
  const std::string cases[] = {
      (dir.path() / "missing.mkv").string(),
      garbage.string(),
      "http://127.0.0.1:1/refused.mkv",
  };
  for (const auto& location : cases) {
    SCOPED_TRACE(location);
    recorder_->Clear();
    ASSERT_TRUE(Open(location));
    ASSERT_TRUE(recorder_->WaitFor([](const PlayerEvent& e) { return e.kind == Error || e.kind == EndReached; }, kHang));
    ASSERT_TRUE(WaitUntil([&] { const int s = GetState(player_); return s == 4 || s == 6; }, kHang));
    if (Count(Error) > 0) {
      EXPECT_EQ(Count(EndReached), 0u) << "a failed media does not also end";
      EXPECT_EQ(GetState(player_), 6);
    }
  }
}

TEST_F(VlcLibEvents, StalledStreamWaitsForData) {
  // The stream stops within its header: the player cannot start and waits.
  test::FakeServer server("tests/playback/stalling_media_service.py",
                          {"--file", vlc_test::Clip(5).string(), "--stall-after", "3000"});
  ASSERT_TRUE(Open(server.base_url() + "/stall.mkv"));
  EXPECT_TRUE(WaitUntil([&] { return IsWaitingForData(player_, GetState(player_)); }, kHang));
  // It keeps waiting: the server sends nothing more.
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_TRUE(IsWaitingForData(player_, GetState(player_)));
  const auto start = steady_clock::now();
  StopAsync(player_);
  EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - start).count(), 50);
}

TEST_F(VlcLibEvents, LoopbackStreamPlays) {
  test::FakeServer server("tests/playback/stalling_media_service.py", {"--file", vlc_test::Clip(2).string()});
  ASSERT_TRUE(Open(server.base_url() + "/whole.mkv"));
  ASSERT_TRUE(recorder_->WaitForState(2, kHang));
  EXPECT_TRUE(recorder_->WaitForKind(EndReached, kHang));
}

}  // namespace
