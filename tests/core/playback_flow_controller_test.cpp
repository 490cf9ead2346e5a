/*
 * Tests what follows the end of a media: the after-playback countdown, a repeat, the next file, or
 * a pause on the first frame. HandleCompletion goes through the choices in a fixed order and asks
 * a scripted services object, whose call log is then compared. A look for the next file may be
 * handed away, and ContinueCompletion then goes on from its answer. The countdown lives in
 * PlayerState as a deadline and the last second shown: StartCountdown sets it, UpdateCountdown is
 * given the time and CancelCountdown clears it. The choice of startup media and the reset for a
 * new media are tested as well.
 */
#include "core/playback_flow_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/player_state.h"

namespace player_core {
namespace {

using Calls = std::vector<std::string>;

// Answers the chain's questions from a script and records every call in order. Nothing
// here can reach a real power action: the countdown only reports through the services.
class RecordingFlowServices : public PlaybackFlowServices {
 public:
  // The clock stands still until a test moves it, so a countdown's deadline can be worked out
  // exactly.
  uint64_t MonotonicTimeMs() const override { return now_ms; }
  bool IsSingleRepeatEnabled() const override { return single_repeat; }
  bool RestartCurrentMedia() override {
    calls.push_back("RestartCurrentMedia");
    return restart_ok;
  }
  // The path is ignored and the scripted answer is returned. The log shows only that the chain
  // asked, and in which order.
  NextFileSelection FindNextEpisode(const std::wstring&) override {
    calls.push_back("FindNextEpisode");
    return episode;
  }
  NextFileSelection FindNextNumberedPart(const std::wstring&) override {
    calls.push_back("FindNextNumberedPart");
    return part;
  }
  // With `apart`, each look is kept for the test to answer, as the program answers it once
  // found off the window's thread.
  bool LookApart(const NextFileLook& look) override {
    // False leaves the look to the chain, which then calls the find functions itself. True means
    // the look has been taken over, and the chain stops until ContinueCompletion is called with
    // the answer.
    if (!apart) return false;
    handed.push_back(look);
    return true;
  }
  bool TryPlayNextPlaylistItem(bool from_chain) override {
    // The flag goes into the log because the chain has to say that the request came from it and
    // not from the user.
    calls.push_back(from_chain ? "TryPlayNextPlaylistItem chain" : "TryPlayNextPlaylistItem");
    return playlist_ok;
  }
  NextFileSelection FindNextDirectoryFile(const std::wstring&) override {
    calls.push_back("FindNextDirectoryFile");
    return folder_file;
  }
  bool OpenMedia(const std::wstring& path) override {
    // Copies the path character by character, which is enough for the plain ASCII paths used in
    // these tests.
    calls.push_back("OpenMedia " + std::string(path.begin(), path.end()));
    return open_ok;
  }
  void ShowNextFileMessage(const NextFileSelection& selection) override {
    calls.push_back("ShowNextFileMessage " + std::to_string(selection.kind));
  }
  void ShowFirstFrameAndPause() override { calls.push_back("ShowFirstFrameAndPause"); }
  void RefreshPlayback() override { calls.push_back("RefreshPlayback"); }
  void HandleCountdownUpdate(const AfterPlaybackCountdownUpdate& update) override {
    // The log keeps only the fact of the call. The update itself is stored apart, so the tests can
    // compare its kind, action and seconds.
    calls.push_back("HandleCountdownUpdate");
    updates.push_back(update);
  }

  uint64_t now_ms = 100000;
  bool single_repeat = false;
  bool restart_ok = true;
  // A selection left at its default means that nothing was found, and the chain goes on to the
  // next source.
  NextFileSelection episode;
  NextFileSelection part;
  bool playlist_ok = false;
  NextFileSelection folder_file;
  bool open_ok = true;
  bool apart = false;
  std::vector<NextFileLook> handed;
  Calls calls;
  std::vector<AfterPlaybackCountdownUpdate> updates;
};

// The kind ends up in the logged message. The table uses 3 for an episode, 1 for a numbered part
// and 4 for a file from the folder, so the log also shows which source won.
NextFileSelection Found(const wchar_t* path, int32_t kind) {
  NextFileSelection s;
  s.path = path;
  s.kind = kind;
  return s;
}

TEST(HandleCompletion, FollowsTheOrderOfPrecedence) {
  // Most rows leave several sources ready at once, so a wrong order shows up in the calls. A
  // failed restart goes on down the chain, while a failed open ends it with a refresh and no
  // announcement. A request by the user skips the countdown and the repeat, and never pauses on
  // the first frame.
  struct Case {
    const char* what;
    bool user_requested;
    int action;
    bool single_repeat, restart_ok;
    NextFileSelection episode, part;
    bool playlist_ok, next_file_setting;
    NextFileSelection folder_file;
    bool open_ok;
    Calls calls;
  } cases[] = {
      {"countdown first", false, 4, true, true, Found(L"e", 3), {}, false, true, {}, true, {"HandleCountdownUpdate"}},
      {"single repeat", false, 0, true, true, Found(L"e", 3), {}, false, true, {}, true, {"RestartCurrentMedia"}},
      {"failed restart goes on", false, 0, true, false, Found(L"e", 3), {}, false, true, {}, true,
       {"RestartCurrentMedia", "FindNextEpisode", "OpenMedia e", "ShowNextFileMessage 3", "RefreshPlayback"}},
      {"next part", false, 0, false, true, {}, Found(L"p", 1), false, true, {}, true,
       {"FindNextEpisode", "FindNextNumberedPart", "OpenMedia p", "ShowNextFileMessage 1", "RefreshPlayback"}},
      {"playlist row: no refresh from the chain", false, 0, false, true, {}, {}, true, true, {}, true,
       {"FindNextEpisode", "FindNextNumberedPart", "TryPlayNextPlaylistItem chain"}},
      {"folder file", false, 0, false, true, {}, {}, false, true, Found(L"f", 4), true,
       {"FindNextEpisode", "FindNextNumberedPart", "TryPlayNextPlaylistItem chain", "FindNextDirectoryFile",
        "OpenMedia f", "ShowNextFileMessage 4", "RefreshPlayback"}},
      {"folder file with the setting off", false, 0, false, true, {}, {}, false, false, Found(L"f", 4), true,
       {"FindNextEpisode", "FindNextNumberedPart", "TryPlayNextPlaylistItem chain", "ShowFirstFrameAndPause",
        "RefreshPlayback"}},
      {"nothing left", false, 0, false, true, {}, {}, false, true, {}, true,
       {"FindNextEpisode", "FindNextNumberedPart", "TryPlayNextPlaylistItem chain", "FindNextDirectoryFile",
        "ShowFirstFrameAndPause", "RefreshPlayback"}},
      {"failed open: no announcement", false, 0, false, true, Found(L"e", 3), {}, false, true, {}, false,
       {"FindNextEpisode", "OpenMedia e", "RefreshPlayback"}},
      {"next skips countdown and repeat", true, 4, true, true, Found(L"e", 3), {}, false, true, {}, true,
       {"FindNextEpisode", "OpenMedia e", "ShowNextFileMessage 3", "RefreshPlayback"}},
      {"next with nothing left only refreshes", true, 0, false, true, {}, {}, false, true, {}, true,
       {"FindNextEpisode", "FindNextNumberedPart", "TryPlayNextPlaylistItem chain", "FindNextDirectoryFile",
        "RefreshPlayback"}},
  };
  // A chain whose looks are handed away and answered later goes as one that looks at once.
  for (const bool apart : {false, true}) {
    for (const auto& c : cases) {
      // A new state and new services for every row, since a countdown started in one row would
      // otherwise still be running in the next.
      PlayerState state;
      state.media_path = L"/m/Show.S01E05.mkv";
      state.after_playback_action = c.action;
      state.settings.auto_start_next_file = c.next_file_setting;
      RecordingFlowServices services;
      services.single_repeat = c.single_repeat;
      services.restart_ok = c.restart_ok;
      services.episode = c.episode;
      services.part = c.part;
      services.playlist_ok = c.playlist_ok;
      services.folder_file = c.folder_file;
      services.open_ok = c.open_ok;
      services.apart = apart;
      PlaybackFlowController::HandleCompletion(state, c.user_requested, services);
      // Continuing may hand out another look, so this runs until none is left. In the row where
      // nothing is found, the episode, the numbered part and the folder are each looked for in
      // turn.
      while (!services.handed.empty()) {
        // The look is copied and removed before the chain goes on, because ContinueCompletion can
        // add to this same list.
        const NextFileLook look = services.handed.back();
        services.handed.pop_back();
        EXPECT_EQ(look.media_path, L"/m/Show.S01E05.mkv") << c.what;
        // LookFor asks the services the question that the look stands for. It writes the same log
        // entry as a direct look, so both passes can be held to one list of calls.
        PlaybackFlowController::ContinueCompletion(state, services, look,
                                                   PlaybackFlowController::LookFor(services, look));
      }
      EXPECT_EQ(services.calls, c.calls) << c.what << (apart ? ", its looks handed away" : "");
    }
  }
}

// An empty media path stops both the end of a media and a request by the user before any service
// is asked.
TEST(HandleCompletion, NothingOpenNothingDone) {
  PlayerState state;
  RecordingFlowServices services;
  PlaybackFlowController::HandleCompletion(state, false, services);
  PlaybackFlowController::HandleCompletion(state, true, services);
  EXPECT_TRUE(services.calls.empty());
}

TEST(AfterPlaybackCountdown, TicksThirtyDownToOneThenFiresOnce) {
  PlayerState state;
  state.media_path = L"/m/a.mkv";
  state.after_playback_action = static_cast<int32_t>(AfterPlaybackAction::Sleep);
  RecordingFlowServices services;
  // The deadline is 30 seconds after the start, 50000 + 30000 = 80000. The first tick, with 30
  // seconds, is sent by HandleCompletion itself and not by the later updates.
  services.now_ms = 50000;
  PlaybackFlowController::HandleCompletion(state, false, services);
  ASSERT_EQ(services.updates.size(), 1u);
  EXPECT_EQ(services.updates[0], (AfterPlaybackCountdownUpdate{AfterPlaybackCountdownKind::Tick, 4, 30}));
  EXPECT_EQ(state.countdown_deadline_ms, 80000u);

  // A second end-of-media report changes nothing.
  PlaybackFlowController::HandleCompletion(state, false, services);
  EXPECT_EQ(services.updates.size(), 1u);
  EXPECT_EQ(state.countdown_deadline_ms, 80000u);

  std::vector<int32_t> ticks;
  int fires = 0;
  // Asks ten times a second, as a timer would, yet each second may be reported only once. The loop
  // runs a second past the deadline to show that the action does not fire again.
  for (uint64_t now = 50000; now <= 81000; now += 100) {
    const AfterPlaybackCountdownUpdate update = PlaybackFlowController::UpdateCountdown(state, now);
    if (update.kind == AfterPlaybackCountdownKind::Tick) ticks.push_back(update.seconds);
    if (update.kind == AfterPlaybackCountdownKind::Fire) {
      ++fires;
      // The action fires at the deadline itself, not one step after it.
      EXPECT_EQ(now, 80000u);
      EXPECT_EQ(update.action, 4);
      EXPECT_EQ(update.seconds, 0);
    }
  }
  std::vector<int32_t> want;
  for (int s = 29; s >= 1; --s) want.push_back(s);  // 30 was reported at the start
  EXPECT_EQ(ticks, want);
  EXPECT_EQ(fires, 1);
  // A deadline of 0 means that no countdown is running, and -1 means that no second has been
  // shown.
  EXPECT_EQ(state.countdown_deadline_ms, 0u);
  EXPECT_EQ(state.countdown_seconds, -1);
  EXPECT_EQ(state.after_playback_action, 4) << "the root clears it when it carries the action out";
}

TEST(AfterPlaybackCountdown, NextDuringACountdownOpensTheNextFileAndLeavesItRunning) {
  PlayerState state;
  state.media_path = L"/m/Show.S01E05.mkv";
  state.after_playback_action = 1;
  RecordingFlowServices services;
  services.episode = Found(L"/m/Show.S01E06.mkv", 3);
  PlaybackFlowController::HandleCompletion(state, false, services);
  ASSERT_EQ(state.countdown_deadline_ms, services.now_ms + 30000);
  // Drops the calls of the first completion, which started the countdown, so that only those made
  // for the user's request are compared.
  services.calls.clear();
  PlaybackFlowController::HandleCompletion(state, true, services);
  EXPECT_EQ(services.calls, (Calls{"FindNextEpisode", "OpenMedia /m/Show.S01E06.mkv", "ShowNextFileMessage 3",
                                   "RefreshPlayback"}));
  EXPECT_EQ(state.countdown_deadline_ms, services.now_ms + 30000) << "the root's open cancels it, not the chain";
}

TEST(AfterPlaybackCountdown, CancelKeepsTheActionAndTheNextEndStartsAgain) {
  PlayerState state;
  state.after_playback_action = 7;
  EXPECT_EQ(PlaybackFlowController::StartCountdown(state, 1000),
            (AfterPlaybackCountdownUpdate{AfterPlaybackCountdownKind::Tick, 7, 30}));
  // A countdown that is already running is not started again, so the deadline stays at 31000 and
  // does not move to 32000.
  EXPECT_EQ(PlaybackFlowController::StartCountdown(state, 2000).kind, AfterPlaybackCountdownKind::Nothing);
  EXPECT_TRUE(PlaybackFlowController::CancelCountdown(state));
  // The result tells whether there was a countdown to cancel, so a second call returns false.
  EXPECT_FALSE(PlaybackFlowController::CancelCountdown(state));
  EXPECT_EQ(state.countdown_seconds, -1);
  EXPECT_EQ(state.after_playback_action, 7);
  // This time is far beyond the old deadline of 31000. A cancelled countdown must not fire late.
  EXPECT_EQ(PlaybackFlowController::UpdateCountdown(state, 99999).kind, AfterPlaybackCountdownKind::Nothing);
  EXPECT_EQ(PlaybackFlowController::StartCountdown(state, 5000).seconds, 30);

  // A state with no action chosen starts nothing and its deadline stays 0.
  PlayerState none;
  EXPECT_EQ(PlaybackFlowController::StartCountdown(none, 1000).kind, AfterPlaybackCountdownKind::Nothing);
  EXPECT_EQ(none.countdown_deadline_ms, 0u);
}

// The actions run from 1 to 7 and the menu commands from 34 to 40, both in table order. Moving or
// inserting a row shifts the numbers and fails here.
TEST(AfterPlaybackCountdown, TheMenuTable) {
  ASSERT_EQ(std::size(afterPlaybackMenu), 7u);
  for (size_t i = 0; i < std::size(afterPlaybackMenu); ++i) {
    EXPECT_EQ(afterPlaybackMenu[i].action, static_cast<int32_t>(i + 1));
    EXPECT_EQ(afterPlaybackMenu[i].menu_command, static_cast<int32_t>(i + 34));
  }
  // The first two rows share one label key although their actions differ, so a row cannot be found
  // by its label alone.
  EXPECT_STREQ(afterPlaybackMenu[1].label.key, afterPlaybackMenu[0].label.key);
  EXPECT_STREQ(afterPlaybackMenu[6].label.key, "AfterClosePlayerAction");
  EXPECT_EQ(std::wstring(afterPlaybackMenu[3].label.polish), L"Uśpij");
}

// A path from the command line wins even when a remembered media is set. The remembered one needs
// both the setting and the last argument to be true.
TEST(SelectStartupMedia, CommandLineThenRememberedMedia) {
  player_setup::State settings;
  settings.auto_resume = true;
  settings.auto_resume_file = L"/m/last.mkv";
  EXPECT_EQ(PlaybackFlowController::SelectStartupMedia(settings, L"/m/arg.mkv", false), L"/m/arg.mkv");
  EXPECT_EQ(PlaybackFlowController::SelectStartupMedia(settings, L"", true), L"/m/last.mkv");
  EXPECT_EQ(PlaybackFlowController::SelectStartupMedia(settings, L"", false), L"") << "forbidden by the command line";
  settings.auto_resume = false;
  EXPECT_EQ(PlaybackFlowController::SelectStartupMedia(settings, L"", true), L"");
}

// Every member is first given a value unlike the one expected after the reset, so a member that
// the reset forgets shows up as a failure.
TEST(ResetMediaPlaybackState, ClearsThePerMediaMembers) {
  PlayerState state;
  state.external_subtitle_path = L"/m/a.srt";
  state.subtitle_track_id = "s/1";
  state.audio_tracks.resize(2);
  state.subtitle_tracks.resize(1);
  state.video_tracks.resize(1);
  state.video_size = {1920, 1080};
  state.tracks_known = state.resume_pending = state.resume_paused = state.preferred_tracks_applied = true;
  state.resume_ms = 5;
  state.resume_fraction = 0.5f;
  state.seek_chain_active = true;
  state.seek_chain_target_ms = 9;
  state.seek_chain_direction = 1;
  state.subtitles_disabled = state.audio_only = state.opened_from_radio = state.streaming_media = true;
  state.playback_time_ms = state.media_length_ms = 7;
  state.repeat_a_ms = 1;
  state.repeat_b_ms = 2;
  state.playback_ended = true;
  state.playlist_playing_row = 3;
  state.settings.full_screen_start = true;
  state.media_path = L"/m/new.mkv";
  state.local_subtitles.push_back({L"/m/new.srt", L"new.srt"});

  PlaybackFlowController::ResetMediaPlaybackState(state, 4242);
  EXPECT_TRUE(state.external_subtitle_path.empty());
  EXPECT_TRUE(state.subtitle_track_id.empty());
  EXPECT_TRUE(state.audio_tracks.empty() && state.subtitle_tracks.empty() && state.video_tracks.empty());
  EXPECT_EQ(state.video_size, VideoSize{});
  EXPECT_FALSE(state.tracks_known || state.resume_pending || state.resume_paused || state.preferred_tracks_applied);
  EXPECT_EQ(state.resume_ms, 0);
  EXPECT_EQ(state.resume_fraction, 0.0f);
  EXPECT_FALSE(state.seek_chain_active);
  // The reset leaves the target at 0, while a chain ended by an unseekable player leaves -1. Code
  // that reads the target has to look at seek_chain_active first.
  EXPECT_EQ(state.seek_chain_target_ms, 0);
  EXPECT_EQ(state.seek_chain_direction, 0);
  EXPECT_FALSE(state.subtitles_disabled || state.audio_only || state.opened_from_radio || state.streaming_media);
  EXPECT_EQ(state.playback_time_ms, 0);
  EXPECT_EQ(state.media_length_ms, 0);
  // The repeat points go back to -1 and not to 0, because 0 is a valid start of a fragment.
  EXPECT_EQ(state.repeat_a_ms, -1);
  EXPECT_EQ(state.repeat_b_ms, -1);
  EXPECT_FALSE(state.playback_ended);
  EXPECT_EQ(state.playlist_playing_row, -1);
  // The second argument is the moment of opening and is stored as it is given.
  EXPECT_EQ(state.media_opened_ms, 4242u);
  // This one is set and not cleared: it follows the full_screen_start setting, which the test
  // switched on above.
  EXPECT_TRUE(state.fullscreen_on_first_frame);
  EXPECT_EQ(state.media_path, L"/m/new.mkv") << "the open routine's own member";
  EXPECT_EQ(state.local_subtitles.size(), 1u) << "the subtitle scan of the new media may already have landed";

  // The flag says that the open comes from the playlist itself. The row was chosen before the
  // reset ran, and clearing it would lose the place in the list.
  state.opening_playlist_row = true;
  state.playlist_playing_row = 3;
  PlaybackFlowController::ResetMediaPlaybackState(state, 5000);
  EXPECT_EQ(state.playlist_playing_row, 3) << "a playlist-row open keeps its row";
}

}  // namespace
}  // namespace player_core
