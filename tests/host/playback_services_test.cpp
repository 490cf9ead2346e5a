/*
 * Checks how PlaybackServices turns requests such as a restart, the next row or an enqueue into
 * opens and changes of the shared PlayerState. A test sets the state by hand, calls a service and
 * reads what the fixture recorded; no media is played. An accepted open is not yet a finished one:
 * completions wait in a queue until the test calls FinishOpens with the outcome. Checks that
 * depend on the outcome therefore come after that call, and those on the request itself come
 * before it.
 */
#include "host/playback_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "platform/posix_next_file_services.h"
#include "platform/strict_utf8.h"
#include "tests/support/temp_dir.h"

namespace tl {
namespace {

using player_core::PlaylistItem;

struct OpenCall {
  std::wstring path;
  bool skipResume;
  bool rememberHistory;
  bool keepsPlayingRow;  // opening_playlist_row while the root opened it
};

using Completion = std::function<void(bool opened)>;

// The services' neighbours: the opener answers with `opens`, and completions run later on
// the main thread, as the frame loop does once the open finished; the radio records the
// rows it is asked to open; the application above hears only the countdown.
class PlaybackServicesTest : public ::testing::Test,
                             public player_core::PlaylistOpenServices,
                             public RadioRowOpener,
                             public PlaylistShell {
 protected:
  bool OpenMedia(const std::wstring& path, bool skipResume, bool rememberHistory) override {
    // Shares the recording with the asynchronous form; the empty completion leaves nothing in
    // `pending`.
    return OpenMediaAsync(path, skipResume, rememberHistory, {});
  }
  bool OpenMediaAsync(const std::wstring& path, bool skipResume, bool rememberHistory,
                      Completion completion) override {
    // The row flag has to be copied during the call, because the services clear it again before
    // the test can look. The call is recorded, and its completion queued, even when `accept` makes
    // the answer false.
    opens.push_back({path, skipResume, rememberHistory, state.opening_playlist_row});
    if (completion) pending.push_back(std::move(completion));
    return accept;
  }
  void RefreshPlayback() override { ++refreshes; }
  // Counted together with RefreshPlayback, so `refreshes` tells that the view was updated but not
  // by which of the two.
  void SyncPlaylist() override { ++refreshes; }
  bool OpenRow(int row) override {
    radioRows.push_back(row);
    return true;
  }
  bool OpenPlaylistMedia(const std::wstring& path, player_core::ResumeChoice, player_core::History,
                         Completion) override {
    // The services must open media through the opener, never directly through the application, so
    // a call here fails the test.
    ADD_FAILURE() << "opened past the opener: " << std::string(path.begin(), path.end());
    return false;
  }
  void CountdownChanged(const player_core::AfterPlaybackCountdownUpdate&) override { ++countdowns; }
  void FinishOpens(bool opened) {
    std::vector<Completion> done;
    // The queue is emptied before anything runs: a completion may start another open, which would
    // grow `pending` during the loop. Such a new open waits for the next FinishOpens.
    done.swap(pending);
    for (auto& completion : done) completion(opened);
  }
  void FillPlaylist(int rows) {
    // FillPlaylist(3) appends row0 to row2 with the locations /m/row0.mp3 to /m/row2.mp3, so a
    // path tells which row was opened.
    for (int i = 0; i < rows; ++i)
      state.file_playlist.push_back({L"", L"row" + std::to_wstring(i), L"/m/row" + std::to_wstring(i) + L".mp3"});
  }

  player_core::PlayerState state;
  player::platform::PosixNextFileServices nextFiles;
  std::vector<OpenCall> opens;
  std::vector<Completion> pending;
  std::vector<int> radioRows;
  bool accept = true;
  int refreshes = 0;
  int countdowns = 0;
  // Declared after `state` and `nextFiles`, which it is built on, since members are initialised in
  // order of declaration. The fixture itself fills three roles, and the clock is fixed at 1234.
  PlaybackServices services{state, nextFiles, *this, *this, *this, [] { return uint64_t{1234}; }};
};

TEST_F(PlaybackServicesTest, RestartKeepsThePlayingRowAcrossTheReopen) {
  FillPlaylist(3);
  state.media_path = L"/m/row2.mp3";
  state.playlist_playing_row = 2;
  EXPECT_TRUE(services.RestartCurrentMedia());
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].path, L"/m/row2.mp3");
  EXPECT_TRUE(opens[0].skipResume);
  EXPECT_TRUE(opens[0].rememberHistory);
  EXPECT_TRUE(opens[0].keepsPlayingRow);
  EXPECT_FALSE(state.opening_playlist_row);
  EXPECT_EQ(state.playlist_playing_row, 2);

  // With no playing row there is none to keep, so the flag stays off during the open. The opener's
  // refusal comes back as the result.
  state.playlist_playing_row = -1;
  accept = false;
  EXPECT_FALSE(services.RestartCurrentMedia());
  EXPECT_FALSE(opens[1].keepsPlayingRow);
}

TEST_F(PlaybackServicesTest, FirstFramePauseOnlyAfterASuccessfulReopen) {
  state.media_path = L"/m/film.mkv";
  // Failure comes first, then success, on the same state, hence the reset of `resume_paused` in
  // each round.
  for (const bool opened : {false, true}) {
    state.resume_paused = false;
    services.ShowFirstFrameAndPause();
    EXPECT_FALSE(state.resume_paused);
    // Set between the request and its completion: a failed open must leave the 7000 alone, while a
    // successful one puts 0 there to start from the beginning.
    state.resume_ms = 7000;
    FinishOpens(opened);
    EXPECT_EQ(state.resume_paused, opened);
    // The pause rides on a pending seek to the start; without one it is never applied.
    EXPECT_EQ(state.resume_pending, opened);
    EXPECT_EQ(state.resume_ms, opened ? 0 : 7000);
  }
  EXPECT_EQ(opens.back().path, L"/m/film.mkv");
  EXPECT_TRUE(opens.back().skipResume);
}

TEST_F(PlaybackServicesTest, NextPlaylistItemFollowsTheListAndTheRepeatSetting) {
  EXPECT_FALSE(services.TryPlayNextPlaylistItem(false));  // an empty list
  FillPlaylist(3);
  state.playlist_selected_row = 1;
  // The chain asks only while the list is playing: nothing is touched.
  EXPECT_FALSE(services.TryPlayNextPlaylistItem(true));
  EXPECT_EQ(state.playlist_selected_row, 1);
  EXPECT_TRUE(opens.empty());

  // From playing row 1 the next is row 2; the selected row was also 1 but did not count as playing
  // above.
  state.playlist_playing_row = 1;
  EXPECT_TRUE(services.TryPlayNextPlaylistItem(true));
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].path, L"/m/row2.mp3");
  FinishOpens(true);
  EXPECT_EQ(state.playlist_playing_row, 2);
  EXPECT_EQ(state.media_title, L"row2");
  EXPECT_GE(refreshes, 1);

  // The last row: only "repeat all" (repeat1 and repeat2) starts over.
  EXPECT_FALSE(services.TryPlayNextPlaylistItem(true));
  state.settings.repeat1 = true;
  state.settings.repeat2 = true;
  EXPECT_FALSE(services.IsSingleRepeatEnabled());
  // From the last row, 2, the list wraps to row 0. With `repeat1` alone the setting means
  // repeating a single item instead.
  EXPECT_TRUE(services.TryPlayNextPlaylistItem(true));
  EXPECT_EQ(opens.back().path, L"/m/row0.mp3");
  state.settings.repeat2 = false;
  EXPECT_TRUE(services.IsSingleRepeatEnabled());
  EXPECT_TRUE(radioRows.empty()) << "file rows are never the radio's";
}

TEST_F(PlaybackServicesTest, OpensGoThroughTheOpenerWithTheirResumeAndHistory) {
  // The short form stands for an ordinary open: resume where possible and remember it in the
  // history.
  EXPECT_TRUE(services.OpenMedia(L"/m/a.mp3"));
  EXPECT_FALSE(opens.back().skipResume);
  EXPECT_TRUE(opens.back().rememberHistory);
  accept = false;
  EXPECT_FALSE(services.OpenMedia(L"/m/b.mp3"));
  EXPECT_EQ(opens.back().path, L"/m/b.mp3");
  EXPECT_EQ(services.MonotonicTimeMs(), 1234u);
  // A missing clock is rejected on construction rather than at the first time query.
  EXPECT_THROW(PlaybackServices(state, nextFiles, *this, *this, *this, nullptr), std::invalid_argument);
}

TEST_F(PlaybackServicesTest, EnqueueAppendsRowsAndRefreshesOnlyWhenItDid) {
  EXPECT_EQ(services.Enqueue(std::vector<std::wstring>{}).count, 0u);
  EXPECT_EQ(refreshes, 0);
  const player_core::PlaylistAppendResult appended =
      services.Enqueue(std::vector<std::wstring>{L"http://127.0.0.1:9/radio", L"/m/Film 1.mkv"});
  EXPECT_EQ(appended.count, 2u);
  // The index of the first added row, 0 because the list was empty. Both titles come from the last
  // part of the location, with the extension kept.
  EXPECT_EQ(appended.first_row, 0);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(state.file_playlist,
            (std::vector<PlaylistItem>{{L"", L"radio", L"http://127.0.0.1:9/radio"}, {L"", L"Film 1.mkv", L"/m/Film 1.mkv"}}));
  services.Enqueue(L"/m/x.mp3");
  EXPECT_EQ(state.file_playlist.size(), 3u);
  // One refresh for each call that added something, not for each row: two rows and then one make
  // two.
  EXPECT_EQ(refreshes, 2);
}

TEST_F(PlaybackServicesTest, NextFilesAreFoundThroughTheNextFileServices) {
  test::TempDir dir;
  dir.Write("Show.S01E05.mkv", "5");
  // The only other file in the folder, so the search by episode number and the one by directory
  // must both arrive at it.
  const auto next = dir.Write("Show.S01E06.mkv", "6");
  const std::wstring current =
      vlc_lib::platform::Utf8ToWide((dir.path() / "Show.S01E05.mkv").c_str());
  EXPECT_EQ(services.FindNextEpisode(current).path, vlc_lib::platform::Utf8ToWide(next.c_str()));
  EXPECT_EQ(services.FindNextDirectoryFile(current).path, vlc_lib::platform::Utf8ToWide(next.c_str()));

  services.HandleCountdownUpdate({});
  EXPECT_EQ(countdowns, 1);
  services.ShowNextFileMessage({});
  services.RefreshPlayback();
  // The three calls above cause exactly two refreshes between them.
  EXPECT_EQ(refreshes, 2);
}

}  // namespace
}  // namespace tl
