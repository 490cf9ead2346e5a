// Playback commands on the link-time fake of the playback library layer
// (tests/core/fake_vlc_lib.cpp); the same commands on a real player are in
// playback_commands_integration_test.cpp.
#include "core/playback_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "tests/core/fake_vlc_lib.h"
#include "tests/core/locale_guard.h"
#include "tests/core/recording_playback_host.h"

namespace player_core {
namespace {

using Calls = std::vector<std::string>;

// Connects a state to a fake player that writes down its calls, so a test can check both what the
// state became and what the library was asked to do, in order.
class PlaybackCommands : public testing::Test {
 protected:
  PlaybackCommands() {
    state.player = player.handle();
    state.media_path = L"/m/film.mkv";
  }
  // Sends a command the way a key does and keeps the times that the command reports through its
  // seek callback. The result tells whether the command belongs to the core.
  bool Press(MenuCommandKind shortcut) {
    return ApplyPlaybackShortcut(state, host, shortcut, [this](int64_t t) { seeks.push_back(t); });
  }

  PlayerState state;
  test::FakePlayer player;
  test::RecordingPlaybackHost host;
  std::vector<int64_t> seeks;
};

// Runs through every command number instead of a chosen few, so a command added to the enum is
// expected to be refused until it is put into the set below.
TEST_F(PlaybackCommands, OnlyTheCoreShortcutsAreHandledEachWithOneRefresh) {
  using Kind = MenuCommandKind;
  const std::set<Kind> core = {Kind::TogglePause,     Kind::Stop,         Kind::VolumeUp,  Kind::VolumeDown,
                               Kind::SeekForward,     Kind::SeekBackward, Kind::ToggleMute, Kind::NextFrame,
                               Kind::RateDown,        Kind::ToggleRepeatFragment, Kind::RateUp,
                               Kind::SubtitleDelayUp, Kind::SubtitleDelayDown};
  // Goes one past the last command to show that a number outside the enum is refused too.
  for (int value = 0; value <= static_cast<int>(kLastMenuCommandKind) + 1; ++value) {
    const auto command = static_cast<Kind>(value);
    EXPECT_EQ(IsPlaybackCommand(command), core.count(command) == 1) << value;
    // A new state, player and host for each command, since commands such as the repeat key change
    // what the next press does.
    PlayerState fresh;
    test::FakePlayer fake;
    fresh.player = fake.handle();
    test::RecordingPlaybackHost recorder;
    // The null callback also shows that the seek commands work when nobody listens for the target.
    const bool handled = ApplyPlaybackShortcut(fresh, recorder, command, nullptr);
    EXPECT_EQ(handled, core.count(command) == 1) << value;
    const auto refreshes = std::count(recorder.calls.begin(), recorder.calls.end(), "RefreshPlaybackState");
    EXPECT_EQ(refreshes, handled ? 1 : 0) << value;
    // A refused command must leave no trace, because it is for some other handler to carry out.
    if (!handled) {
      EXPECT_TRUE(fake.calls.empty()) << value;
      EXPECT_TRUE(recorder.texts.empty()) << value;
    }
    // A button's command leaves the refresh to its plan.
    PlayerState clicked;
    test::FakePlayer clicked_fake;
    clicked.player = clicked_fake.handle();
    test::RecordingPlaybackHost click_recorder;
    EXPECT_EQ(CarryPlaybackCommand(clicked, click_recorder, command, nullptr), handled) << value;
    EXPECT_EQ(std::count(click_recorder.calls.begin(), click_recorder.calls.end(), "RefreshPlaybackState"), 0)
        << value;
  }
}

TEST_F(PlaybackCommands, HoldingRightAddsUpFromTheLastTargetThenLeftStartsFromNow) {
  // The first press counts from 10000 and the later ones from the stored target: 15000, 20000,
  // 25000. The percentage is cut, not rounded, so 25000 of 60000 is 41.
  player.display_time_ms = 10000;  // the decoded time does not catch up while the key is held
  player.length_ms = 60000;
  state.settings.skip_back_time = 5;
  for (int i = 0; i < 3; ++i) Press(MenuCommandKind::SeekForward);
  EXPECT_EQ(seeks, (std::vector<int64_t>{15000, 20000, 25000}));
  EXPECT_EQ(state.seek_chain_target_ms, 25000);
  EXPECT_TRUE(state.seek_chain_active);
  EXPECT_EQ(state.seek_chain_direction, 1);
  EXPECT_EQ(host.texts, (std::vector<std::wstring>{L"Do przodu 5 s (25%)", L"Do przodu 5 s (33%)",
                                                   L"Do przodu 5 s (41%)"}));
  // Turning round starts a new chain from the player's own time, 10000 - 5000 = 5000. The next
  // press to the left continues that chain and reaches 0.
  Press(MenuCommandKind::SeekBackward);
  EXPECT_EQ(seeks.back(), 5000) << "from the current 10 s, not from the 25 s target";
  EXPECT_EQ(host.LastText(), L"Do tyłu 5 s (8%)");
  Press(MenuCommandKind::SeekBackward);
  EXPECT_EQ(seeks.back(), 0);
  EXPECT_EQ(player.calls.back(), "SetTime 0 precise");
}

TEST_F(PlaybackCommands, SeeksLandOnTheEndsAndTheStepHasAFloorOfOneSecond) {
  // The sums behind the rows: 58000 + 5000 is held at 60000, 2000 - 5000 is held at 0, and with a
  // length of -1 there is no upper limit. The time of -500 is raised to 0 before the step is
  // added, which gives 5000 and not 4500.
  struct Case {
    const char* what;
    int64_t time, length;
    int skip;
    MenuCommandKind key;
    int64_t target;
  } cases[] = {
      {"near the end", 58000, 60000, 5, MenuCommandKind::SeekForward, 60000},
      {"near the start", 2000, 60000, 5, MenuCommandKind::SeekBackward, 0},
      {"unknown length", 58000, -1, 5, MenuCommandKind::SeekForward, 63000},
      {"a zero step counts as one second", 10000, 60000, 0, MenuCommandKind::SeekForward, 11000},
      {"a negative time counts as 0", -500, 60000, 5, MenuCommandKind::SeekForward, 5000},
  };
  for (const auto& c : cases) {
    PlayerState s;
    test::FakePlayer p;
    s.player = p.handle();
    p.display_time_ms = c.time;
    p.length_ms = c.length;
    s.settings.skip_back_time = c.skip;
    test::RecordingPlaybackHost h;
    ApplyPlaybackShortcut(s, h, c.key, nullptr);
    EXPECT_EQ(s.seek_chain_target_ms, c.target) << c.what;
  }
}

// An active chain is planted first to show that the refused seek resets it. Otherwise a later
// press in the same direction could continue from the stale 30000.
TEST_F(PlaybackCommands, ANonSeekablePlayerEndsTheChain) {
  player.seekable = false;
  state.seek_chain_active = true;
  state.seek_chain_target_ms = 30000;
  Press(MenuCommandKind::SeekForward);
  EXPECT_FALSE(state.seek_chain_active);
  EXPECT_EQ(state.seek_chain_target_ms, -1);
  EXPECT_TRUE(host.texts.empty());
  EXPECT_TRUE(seeks.empty());
}

TEST_F(PlaybackCommands, AManualSeekCancelsAWaitingResume) {
  state.resume_pending = true;
  state.resume_ms = 40000;
  // The last argument is the time to seek from, so 1000 + 5000 gives 6000. Had the pending resume
  // stayed, it could later pull playback to 40000, away from where the user went.
  EXPECT_EQ(SeekPlaybackRelative(state, host, 5000, nullptr, 1000), 6000);
  EXPECT_FALSE(state.resume_pending);
}

TEST_F(PlaybackCommands, VolumeStaysInRangeAndOnlyRaisingUnmutes) {
  // The volume runs from 0 to 200: 196 + 8 stops at 200 and 4 - 8 stops at 0. Raising it while
  // muted also brings the sound back, and lowering it leaves the mute on.
  struct Case {
    int start, delta;
    bool muted;
    int volume;
    bool muted_after;
  } cases[] = {
      {150, 8, false, 158, false}, {196, 8, false, 200, false}, {4, -8, false, 0, false},
      {100, 8, true, 108, false},  {100, -8, true, 92, true},
  };
  for (const auto& c : cases) {
    PlayerState s;
    test::FakePlayer p;
    s.player = p.handle();
    s.settings.volume = c.start;
    p.muted = c.muted;
    test::RecordingPlaybackHost h;
    AdjustVolume(&s, h, c.delta);
    EXPECT_EQ(s.settings.volume, c.volume) << c.start << " " << c.delta;
    EXPECT_EQ(p.volume, c.volume);
    EXPECT_EQ(p.muted, c.muted_after) << c.start << " " << c.delta;
    EXPECT_EQ(h.LastText(), L"Głośność: " + std::to_wstring(c.volume) + L"%");
    // AdjustVolume passes the change on to the lector but asks for no refresh. The refresh belongs
    // to ApplyPlaybackShortcut.
    EXPECT_EQ(h.calls, (Calls{"ApplyLectorVolume"}));
  }
  // When the host blocks the volume, the setting stays as it was and a notice takes the place of
  // the new level. The key still counts as handled, so the refresh follows.
  host.volume_blocked = true;
  state.settings.volume = 100;
  Press(MenuCommandKind::VolumeUp);
  EXPECT_EQ(state.settings.volume, 100);
  EXPECT_EQ(host.calls, (Calls{"ShowVolumeControlBlocked", "RefreshPlaybackState"}));
}

TEST_F(PlaybackCommands, RateStepsWithinHalfAndFourUnderAnyLocale) {
  // Polish writes decimals with a comma. The expected texts have a point, so formatting that
  // followed the process locale would fail here.
  test::ProcessLocale polish("pl_PL.UTF-8");
  std::vector<std::wstring> shown;
  // From 0 the first step down shows 0.90, because the step of 0.1 is taken from 1.
  player.rate = 0.0f;  // a rate of 0 counts as 1
  Press(MenuCommandKind::RateDown);
  EXPECT_EQ(host.LastText(), L"Prędkość: 0.90x");
  // Four presses lead from 0.9 to 0.5 and the other six must change nothing.
  for (int i = 0; i < 10; ++i) Press(MenuCommandKind::RateDown);
  EXPECT_EQ(host.LastText(), L"Prędkość: 0.50x");
  EXPECT_FLOAT_EQ(player.rate, 0.5f);
  // 3.95 + 0.1 would be 4.05, so the step is cut to end exactly on the limit, and a further press
  // stays there.
  player.rate = 3.95f;
  Press(MenuCommandKind::RateUp);
  EXPECT_EQ(host.LastText(), L"Prędkość: 4.00x");
  Press(MenuCommandKind::RateUp);
  EXPECT_FLOAT_EQ(player.rate, 4.0f);
}

TEST_F(PlaybackCommands, SubtitleDelayIsSignedAndUnbounded) {
  test::ProcessLocale polish("pl_PL.UTF-8");
  Press(MenuCommandKind::SubtitleDelayUp);
  EXPECT_EQ(host.LastText(), L"Napisy: +1.0 s");
  Press(MenuCommandKind::SubtitleDelayDown);
  EXPECT_EQ(host.LastText(), L"Napisy: +0.0 s");
  Press(MenuCommandKind::SubtitleDelayDown);
  EXPECT_EQ(host.LastText(), L"Napisy: -1.0 s");
  // The player keeps the delay in microseconds while the command counts in seconds: 500000 + 600 *
  // 1000000 = 600500000. Zero and positive delays are shown with a plus sign.
  player.subtitle_delay_us = 500000;
  AdjustSubtitleDelay(&state, host, 600);
  EXPECT_EQ(player.subtitle_delay_us, 600500000);
  EXPECT_EQ(host.LastText(), L"Napisy: +600.5 s");
}

// One key goes through the whole cycle. The two points in the state decide what a press means:
// with no A it sets A, with only A it tries to set B, and with both it clears them.
TEST_F(PlaybackCommands, RepeatAThenInvalidEndThenLoopThenClear) {
  player.display_time_ms = 10000;
  Press(MenuCommandKind::ToggleRepeatFragment);
  EXPECT_EQ(state.repeat_a_ms, 10000);
  EXPECT_EQ(host.LastText(), L"Powtarzanie A: 00:00:10");

  // An end before the start is refused with a message. A is kept, so the user can go further on
  // and press again.
  player.display_time_ms = 5000;
  Press(MenuCommandKind::ToggleRepeatFragment);
  EXPECT_EQ(state.repeat_a_ms, 10000) << "the start point is kept";
  EXPECT_EQ(state.repeat_b_ms, -1);
  EXPECT_EQ(host.LastText(), L"Koniec fragmentu musi być późniejszy niż początek");

  player.display_time_ms = 20000;
  // Cleared so that the check below sees only the calls of the press that closes the loop.
  player.calls.clear();
  Press(MenuCommandKind::ToggleRepeatFragment);
  EXPECT_EQ(state.repeat_b_ms, 20000);
  // The loop is handed to the player first and then playback jumps to A. The jump is also reported
  // through the seek callback, like any other seek.
  EXPECT_EQ(player.calls, (Calls{"SetRepeatFragment 10000 20000", "SetTime 10000 precise"}));
  EXPECT_EQ(seeks, (std::vector<int64_t>{10000}));
  EXPECT_EQ(host.LastText(), L"Powtarzanie A\u2013B: 00:00:10 \u2013 00:00:20");

  Press(MenuCommandKind::ToggleRepeatFragment);
  EXPECT_EQ(state.repeat_a_ms, -1);
  EXPECT_EQ(state.repeat_b_ms, -1);
  EXPECT_EQ(player.repeat_b_ms, -1);
  EXPECT_EQ(host.LastText(), L"Powtarzanie A\u2013B: wyłączone");
}

TEST_F(PlaybackCommands, RepeatIsUnavailableWhenEndedUnseekableOrRefused) {
  // Each row blocks the command in one way only. The time is 5000, later than the A of 1000, so
  // the third row fails because the player refuses the loop and not because of a bad end point.
  struct Case {
    const char* what;
    bool ended, seekable, accepts;
    int64_t a, b;
  } cases[] = {
      {"ended", true, true, true, -1, -1},
      {"not seekable", false, false, true, -1, -1},
      {"loop refused", false, true, false, 1000, -1},
      {"clearing refused", false, true, false, 1000, 3000},
  };
  for (const auto& c : cases) {
    PlayerState s;
    test::FakePlayer p;
    s.player = p.handle();
    s.playback_ended = c.ended;
    s.repeat_a_ms = c.a;
    s.repeat_b_ms = c.b;
    p.seekable = c.seekable;
    p.accepts_repeat = c.accepts;
    p.display_time_ms = 5000;
    test::RecordingPlaybackHost h;
    ToggleRepeatFragment(&s, h, nullptr);
    EXPECT_EQ(h.LastText(), L"Powtarzanie fragmentu jest niedostępne") << c.what;
    // After a refusal the points must stay as they were. If a refused clearing wiped them, the
    // state would show no loop while the player still had one.
    EXPECT_EQ(s.repeat_a_ms, c.a) << c.what;
    EXPECT_EQ(s.repeat_b_ms, c.b) << c.what;
  }
}

TEST_F(PlaybackCommands, PauseToggleAndReopenOfAStoppedMedia) {
  Press(MenuCommandKind::TogglePause);
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(host.LastText(), L"Pauza");
  // The lector is paused along with the picture, before the refresh.
  EXPECT_EQ(host.calls, (Calls{"SetLectorPaused 1", "RefreshPlaybackState"}));
  Press(MenuCommandKind::TogglePause);
  EXPECT_TRUE(player.playing);
  EXPECT_EQ(host.LastText(), L"Odtwarzanie");

  // Both of these player states count as stopped, and a stopped media is opened again instead of
  // being unpaused.
  for (int stopped_state : {4, 6}) {
    test::RecordingPlaybackHost h;
    player.state = stopped_state;
    state.playback_ended = true;
    state.playback_time_ms = 9000;
    TogglePause(&state, h);
    // The ended mark goes away as soon as the reopen is asked for, without waiting for its result.
    EXPECT_FALSE(state.playback_ended);
    ASSERT_EQ(h.reopened, (std::vector<std::wstring>{L"/m/film.mkv"}));
    EXPECT_TRUE(h.texts.empty()) << "nothing until the reopen completes";
    // The recording host keeps the callback and the test calls it by hand, first as a failure and
    // then as a success. Only success resets the time and announces playback.
    h.completion(false);
    EXPECT_TRUE(h.texts.empty());
    EXPECT_EQ(state.playback_time_ms, 9000);
    h.completion(true);
    EXPECT_EQ(state.playback_time_ms, 0);
    EXPECT_EQ(h.texts, (std::vector<std::wstring>{L"Odtwarzanie"}));
    EXPECT_EQ(h.calls.back(), "RefreshPlaybackState");
  }
}

TEST_F(PlaybackCommands, SpaceOnAStoppedPlayerWithoutAPathTogglesPause) {
  // There is nothing to reopen without a path, so the command falls back to the plain pause toggle
  // even in a stopped state.
  state.media_path.clear();
  player.state = 4;
  player.playing = false;
  TogglePause(&state, host);
  EXPECT_TRUE(host.reopened.empty());
  EXPECT_TRUE(player.playing);
  EXPECT_EQ(host.LastText(), L"Odtwarzanie");
}

// A waiting resume, a seek chain and a loop are all planted first, since each of them could move
// playback away from the start after a stop.
TEST_F(PlaybackCommands, StopPausesAtZeroAndDropsResumeChainAndLoop) {
  state.resume_pending = true;
  state.resume_ms = 1000;
  state.resume_fraction = 0.5f;
  state.resume_paused = true;
  state.seek_chain_active = true;
  state.repeat_a_ms = 1000;
  state.repeat_b_ms = 3000;
  Press(MenuCommandKind::Stop);
  // The order matters to the test: the loop goes first, then the pause, then the seek to 0. The
  // seek is a fast one, unlike the precise seeks of the arrow keys.
  EXPECT_EQ(player.calls, (Calls{"ClearRepeatFragment", "SetPause 1", "SetTime 0 fast"}));
  EXPECT_FALSE(state.resume_pending);
  EXPECT_EQ(state.resume_ms, 0);
  EXPECT_EQ(state.resume_fraction, 0.0f);
  EXPECT_FALSE(state.resume_paused);
  EXPECT_FALSE(state.seek_chain_active);
  EXPECT_EQ(state.repeat_a_ms, -1);
  EXPECT_EQ(state.repeat_b_ms, -1);
  EXPECT_TRUE(state.playback_ended);
  EXPECT_EQ(host.calls, (Calls{"StopLector", "RefreshPlaybackState"}));
  EXPECT_EQ(host.LastText(), L"Stop");

  // Without a loop the library's loop is left alone.
  test::FakePlayer other;
  // The first stop already set both repeat points to -1, so this second one has no loop to clear.
  state.player = other.handle();
  StopPlayback(&state, host);
  EXPECT_EQ(other.calls, (Calls{"SetPause 1", "SetTime 0 fast"}));
}

TEST_F(PlaybackCommands, MuteAndFrameStep) {
  Press(MenuCommandKind::ToggleMute);
  EXPECT_TRUE(player.muted);
  EXPECT_EQ(host.LastText(), L"Wyciszono");
  Press(MenuCommandKind::ToggleMute);
  EXPECT_EQ(host.LastText(), L"Dźwięk włączony");
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "ApplyLectorVolume"), 2);
  host.calls.clear();
  Press(MenuCommandKind::NextFrame);
  EXPECT_EQ(player.calls.back(), "NextFrame");
  // Stepping by a frame leaves the picture standing, so the lector is paused as well.
  EXPECT_EQ(host.calls, (Calls{"SetLectorPaused 1", "RefreshPlaybackState"}));
  host.volume_blocked = true;
  Press(MenuCommandKind::ToggleMute);
  // The notice is the last call but one, because the key press itself always adds the refresh
  // after it.
  EXPECT_EQ(host.calls.end()[-2], "ShowVolumeControlBlocked");
}

TEST_F(PlaybackCommands, ResumeSeekIsHeldInsideTheMediaOrGoesByPosition) {
  // A target past the end is held one millisecond before it: 600000 in a media of 300000 becomes
  // 299999. With no known length the fraction is used and held at 0.999, and -1 is reported
  // because there is no time to give.
  struct Case {
    const char* what;
    int64_t resume_ms;
    float fraction;
    bool paused;
    int64_t length;
    Calls calls;
    int64_t notified;
  } cases[] = {
      {"ten minutes into five", 600000, 0.0f, false, 300000, {"SetTime 299999 precise"}, 299999},
      {"unknown length by position", 0, 1.0f, false, -1, {"SetPosition 0.999000 precise"}, -1},
      {"paused first", 5000, 0.0f, true, 300000, {"SetPause 1", "SetTime 5000 precise"}, 5000},
      {"negative time", -5, 0.0f, false, 300000, {"SetTime 0 precise"}, 0},
  };
  for (const auto& c : cases) {
    PlayerState s;
    test::FakePlayer p;
    s.player = p.handle();
    p.length_ms = c.length;
    s.resume_pending = true;
    s.resume_ms = c.resume_ms;
    s.resume_fraction = c.fraction;
    s.resume_paused = c.paused;
    std::vector<int64_t> notified;
    // Each row also has to use up the pending resume. Left in place, it would seek again on the
    // next pass and undo whatever the user did in between.
    EXPECT_TRUE(ApplyPendingResumeSeek(&s, [&](int64_t t) { notified.push_back(t); })) << c.what;
    EXPECT_EQ(p.calls, c.calls) << c.what;
    EXPECT_EQ(notified, (std::vector<int64_t>{c.notified})) << c.what;
    EXPECT_FALSE(s.resume_pending);
    EXPECT_EQ(s.resume_ms, 0);
    EXPECT_FALSE(s.resume_paused);
  }
  // A player that cannot seek yet is not a failure. The function returns false and keeps the
  // target for a later pass.
  PlayerState waiting;
  test::FakePlayer opening;
  opening.seekable = false;
  waiting.player = opening.handle();
  waiting.resume_pending = true;
  waiting.resume_ms = 5000;
  EXPECT_FALSE(ApplyPendingResumeSeek(&waiting, nullptr));
  EXPECT_TRUE(waiting.resume_pending) << "tried again on the next pass";
}

// The state has no player, and one call even gets a null state. Each command has to leave without
// a text, a host call or a change to the settings.
TEST(PlaybackCommandsWithoutAPlayer, DoNothing) {
  PlayerState state;
  state.media_path = L"/m/a.mkv";
  state.resume_pending = true;
  test::RecordingPlaybackHost host;
  TogglePause(&state, host);
  TogglePause(nullptr, host);
  AdjustVolume(&state, host, 8);
  AdjustPlaybackRate(&state, host, 0.1f);
  AdjustSubtitleDelay(&state, host, 1);
  ToggleRepeatFragment(&state, host, nullptr);
  EXPECT_FALSE(ApplyPendingResumeSeek(&state, nullptr));
  // With no player there is no target to return, and -1 says so.
  EXPECT_EQ(SeekPlaybackRelative(state, host, 5000, nullptr, -1), -1);
  EXPECT_TRUE(host.texts.empty());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(state.settings.volume, 150);
  // Stop still forgets the resume target and stops the narrator.
  StopPlayback(&state, host);
  EXPECT_FALSE(state.resume_pending);
  EXPECT_EQ(host.calls, (Calls{"StopLector"}));
  // Nothing was stopped, so the state must not claim that playback ended.
  EXPECT_FALSE(state.playback_ended);
}

}  // namespace
}  // namespace player_core
