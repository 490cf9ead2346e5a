/*
 * Drives PlaylistController, whose static functions change a state record through the view that
 * Fields() gives and report what the caller should do next. List input and toolbar commands do not
 * open media themselves: they return an open target and a row. OpenFileRow starts the open through
 * a services object and marks the row as playing only when the completion arrives. Going back
 * takes two steps, FindPrevious to pick an entry and CompletePreviousOpen to drop it once it has
 * opened.
 */
#include "core/playlist_controller.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/core/fake_playlist_services.h"
#include "tests/core/playlist_state_record.h"

namespace {

using player_core::PlaylistController;
using player_core::PlaylistInputEvent;
using player_core::PlaylistInputResult;
using player_core::PlaylistOpenTarget;
using player_core::PlaylistToolbarCommand;
using test::PlaylistStateRecord;

constexpr auto kPress = PlaylistInputEvent::Press;
constexpr auto kDouble = PlaylistInputEvent::DoublePress;

std::vector<std::wstring> Titles(const PlaylistStateRecord& s) {
  std::vector<std::wstring> titles;
  for (const auto& row : s.file_playlist) titles.push_back(row.title);
  return titles;
}

// The panel closes only when it was visible and already showed files. If it was visible with the
// radio list, the same toggle switches the contents to files and leaves it open.
TEST(PlaylistController, TheToggleLeavesRadioModeAndKeepsThePanelOpen) {
  struct Case {
    int32_t radio_shown;
    bool visible;
    bool want;
  } cases[] = {{1, true, true}, {1, false, true}, {0, true, false}, {0, false, true}};
  for (const auto& c : cases) {
    PlaylistStateRecord s;
    s.radio_list_shown = c.radio_shown;
    EXPECT_EQ(PlaylistController::ToggleFilePlaylistPanel(s.Fields(), c.visible), c.want);
    EXPECT_EQ(s.radio_list_shown, 0);
  }
}

TEST(PlaylistController, ADocumentReplacesThePlaylistOpenOrFolded) {
  PlaylistStateRecord s;
  s.file_playlist = test::Rows({L"old"});
  s.radio_list_shown = 1;
  // The last argument true selects row 0, marks it as playing and shows the rows. With false, as
  // below, both rows become -1 and the document is folded; the old rows and the radio list go
  // either way.
  PlaylistController::ReplaceSourceItems(s.Fields(), test::Rows({L"a", L"b"}), L"/m/list.pls", true);
  EXPECT_EQ(Titles(s), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(s.playlist_source_location, L"/m/list.pls");
  EXPECT_EQ(s.radio_list_shown, 0);
  EXPECT_EQ(s.playlist_selected_row, 0);
  EXPECT_EQ(s.playlist_playing_row, 0);
  EXPECT_FALSE(s.source_row_open);

  PlaylistController::ReplaceSourceItems(s.Fields(), test::Rows({L"c"}), L"/m/other.m3u", false);
  EXPECT_EQ(s.playlist_selected_row, -1);
  EXPECT_EQ(s.playlist_playing_row, -1);
  // Mind the sense of this flag: true means the document is folded to its header row, false means
  // its file rows are listed.
  EXPECT_TRUE(s.source_row_open);
}

TEST(PlaylistController, RadioRowsOpenOnASinglePress) {
  PlaylistStateRecord s;
  s.radio_list_shown = 1;
  // The result holds a refresh flag, the open target and the row to open, which is -1 when nothing
  // opens.
  EXPECT_EQ(PlaylistController::HandleListInput(s.Fields(), kPress, 3, 1),
            (PlaylistInputResult{true, PlaylistOpenTarget::RadioRow, 3}));
  EXPECT_EQ(s.radio_selected_row, 3);
  // A double press only moves the selection, so it does not ask for the station to be opened
  // again.
  EXPECT_EQ(PlaylistController::HandleListInput(s.Fields(), kDouble, 4, 1),
            (PlaylistInputResult{true, PlaylistOpenTarget::Nothing, -1}));
  EXPECT_EQ(s.radio_selected_row, 4);
}

// A list that came from a document has an extra row 0, "..", and an extra first column. Grid row 3
// is then file row 2, and the check column is 1 instead of 0. Without a source, grid and file
// indexes are the same.
TEST(PlaylistController, GridInputInFileMode) {
  const PlaylistInputResult refresh{true, PlaylistOpenTarget::Nothing, -1};
  struct Case {
    const char* name;
    bool source;
    bool folded;
    PlaylistInputEvent event;
    int row, column;
    PlaylistInputResult want;
    int32_t selected_after;
    bool folded_after;
    int checked_row;  // the file row whose tick flipped, -1 none
  } cases[] = {
      {"press in the check column ticks", false, false, kPress, 1, 0, refresh, 1, false, 1},
      {"press in the title selects", false, false, kPress, 2, 1, refresh, 2, false, -1},
      {"double press opens", false, false, kDouble, 2, 1, {false, PlaylistOpenTarget::FileRow, 2}, 2, false, -1},
      {"double press in the check column only selects", false, false, kDouble, 2, 0, refresh, 2, false, -1},
      {"source: check column is 1", true, false, kPress, 3, 1, refresh, 2, false, 2},
      {"source: double press opens row - 1", true, false, kDouble, 3, 2, {false, PlaylistOpenTarget::FileRow, 2},
       2, false, -1},
      {"source: press on .. folds", true, false, kPress, 0, 2, refresh, -1, true, -1},
      {"source: double press on .. does nothing", true, false, kDouble, 0, 2, refresh, 1, false, -1},
      {"folded: press on the header unfolds", true, true, kPress, 0, 2, refresh, -1, false, -1},
      {"folded: other rows do nothing", true, true, kDouble, 2, 2, refresh, 1, true, -1},
      {"past the end selects without ticking", false, false, kPress, 9, 0, refresh, 9, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaylistStateRecord s;
    s.file_playlist = test::Rows({L"a", L"b", L"c"});
    // Starting on row 1 tells an input that leaves the selection alone (1) from one that clears it
    // (-1), as folding and unfolding do.
    s.playlist_selected_row = 1;
    if (c.source) s.playlist_source_location = L"/m/list.pls";
    s.source_row_open = c.folded;
    EXPECT_EQ(PlaylistController::HandleListInput(s.Fields(), c.event, c.row, c.column), c.want);
    EXPECT_EQ(s.playlist_selected_row, c.selected_after);
    EXPECT_EQ(s.source_row_open, c.folded_after);
    // With checked_row -1 no row may be ticked. The press on row 9 of three leaves 9 as the
    // selection, so code that reads the selected row has to check its range.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(s.file_playlist[r].checked, r == c.checked_row) << r;
  }
}

// Ticked rows take precedence, and the selected row is removed only when none is ticked. The
// remaining indexes move down by the number of removed rows before them: with rows 0 and 2 gone,
// playing row 3 becomes 1 and selected row 1 becomes 0. An index whose own row was removed becomes
// -1.
TEST(PlaylistController, RemovingRows) {
  struct Case {
    const char* name;
    std::vector<int> checked;
    int32_t selected, playing;
    std::vector<std::wstring> left;
    int32_t selected_after, playing_after;
  } cases[] = {
      {"nothing checked or selected keeps every row", {}, -1, 1, {L"a", L"b", L"c", L"d"}, -1, 1},
      {"the selected row goes", {}, 2, 3, {L"a", L"b", L"d"}, -1, 2},
      {"the playing row goes", {}, 1, 1, {L"a", L"c", L"d"}, -1, -1},
      {"ticked rows go before the selection", {0, 2}, 1, 3, {L"b", L"d"}, 0, 1},
      {"a selection out of range removes nothing", {}, 7, 0, {L"a", L"b", L"c", L"d"}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaylistStateRecord s;
    s.file_playlist = test::Rows({L"a", L"b", L"c", L"d"});
    for (int r : c.checked) s.file_playlist[r].checked = true;
    s.playlist_selected_row = c.selected;
    s.playlist_playing_row = c.playing;
    s.playlist_source_location = L"/m/list.pls";
    const auto result = PlaylistController::RemoveSelection(s.Fields());
    // A list that has rows reports a change even when no row was removed, as in the first and last
    // cases.
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(result.source_cleared);
    EXPECT_EQ(Titles(s), c.left);
    EXPECT_EQ(s.playlist_selected_row, c.selected_after);
    EXPECT_EQ(s.playlist_playing_row, c.playing_after);
    for (const auto& row : s.file_playlist) EXPECT_FALSE(row.checked);
    EXPECT_EQ(s.playlist_source_location, L"/m/list.pls");
  }

  // Removing the last row also forgets the source document and its folded flag, since a header
  // without rows would have nothing to unfold. While rows remain, the source location is kept.
  PlaylistStateRecord last;
  last.file_playlist = test::Rows({L"only"});
  last.playlist_selected_row = 0;
  last.playlist_source_location = L"/m/list.pls";
  last.source_row_open = true;
  EXPECT_EQ(PlaylistController::RemoveSelection(last.Fields()), (player_core::PlaylistRemoveResult{true, true}));
  EXPECT_TRUE(last.playlist_source_location.empty());
  EXPECT_FALSE(last.source_row_open);

  // Only a list that is empty beforehand reports no change.
  PlaylistStateRecord empty;
  EXPECT_EQ(PlaylistController::RemoveSelection(empty.Fields()), (player_core::PlaylistRemoveResult{false, false}));
}

// Next counts from the playing row, then from the selection, and otherwise starts at row 0. With
// row 1 playing and row 0 selected it opens 2. After the last row it opens nothing, or row 0 with
// repeat all, but an empty list gives no row even then.
TEST(PlaylistController, ToolbarCommands) {
  using R = player_core::PlaylistToolbarResult;
  constexpr auto kFile = PlaylistOpenTarget::FileRow;
  constexpr auto kNone = PlaylistOpenTarget::Nothing;
  struct Case {
    const char* name;
    size_t rows;
    int32_t selected, playing;
    bool source, folded;
    PlaylistToolbarCommand command;
    bool repeat_all;
    R want;
  } cases[] = {
      {"next after the playing row", 3, 0, 1, false, false, PlaylistToolbarCommand::Next, false,
       {true, false, false, false, kFile, 2}},
      {"next past the end", 3, 0, 2, false, false, PlaylistToolbarCommand::Next, false, {true, false, false, false, kNone, -1}},
      {"next past the end with repeat all", 3, 0, 2, false, false, PlaylistToolbarCommand::Next, true,
       {true, false, false, false, kFile, 0}},
      {"next with nothing playing or selected", 3, -1, -1, false, false, PlaylistToolbarCommand::Next, false,
       {true, false, false, false, kFile, 0}},
      {"next after the selection", 3, 1, -1, false, false, PlaylistToolbarCommand::Next, false,
       {true, false, false, false, kFile, 2}},
      {"next on an empty list", 0, -1, -1, false, false, PlaylistToolbarCommand::Next, true,
       {true, false, false, false, kNone, -1}},
      {"play opens the selection", 3, 1, -1, false, false, PlaylistToolbarCommand::Play, false,
       {true, false, false, false, kFile, 1}},
      {"play passes an out-of-range selection on", 3, -1, -1, false, false, PlaylistToolbarCommand::Play, false,
       {true, false, false, false, kFile, -1}},
      {"play unfolds a folded document", 3, -1, -1, true, true, PlaylistToolbarCommand::Play, false,
       {true, true, false, false, kNone, -1}},
      {"clear", 3, 1, 1, true, false, PlaylistToolbarCommand::Clear, false, {true, true, true, true, kNone, -1}},
      {"remove", 3, 1, -1, false, false, PlaylistToolbarCommand::Remove, false,
       {true, true, false, true, kNone, -1}},
      {"remove on an empty list", 0, -1, -1, false, false, PlaylistToolbarCommand::Remove, false,
       {false, false, false, false, kNone, -1}},
      {"unknown command", 3, 1, -1, false, false, static_cast<PlaylistToolbarCommand>(9), false,
       {true, false, false, false, kNone, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaylistStateRecord s;
    for (size_t i = 0; i < c.rows; ++i) s.file_playlist.push_back({L"", L"t", L"/m/x.mp3"});
    s.playlist_selected_row = c.selected;
    s.playlist_playing_row = c.playing;
    if (c.source) s.playlist_source_location = L"/m/list.pls";
    s.source_row_open = c.folded;
    // Play returns the selected row without checking it, even -1, and relies on OpenFileRow to
    // refuse it. On a folded document it unfolds the list and opens nothing. Only the returned
    // result is compared here.
    EXPECT_EQ(PlaylistController::HandleToolbarCommand(s.Fields(), c.command, c.repeat_all), c.want);
  }
}

TEST(PlaylistController, AppendingRows) {
  PlaylistStateRecord s;
  s.source_row_open = true;
  s.playlist_source_location = L"/m/list.pls";
  // The first row of the result is the list size before the append, here 0 and later 2. Appending
  // unfolds the document but keeps its location.
  auto first = PlaylistController::AppendItems(s.Fields(), test::Rows({L"a", L"b"}));
  EXPECT_EQ(first.first_row, 0);
  EXPECT_EQ(first.count, 2u);
  EXPECT_EQ(s.playlist_selected_row, 0);
  EXPECT_FALSE(s.source_row_open);
  EXPECT_EQ(s.playlist_source_location, L"/m/list.pls");

  // An existing selection survives an append; only a list without one got row 0 selected above.
  s.playlist_selected_row = 1;
  auto second = PlaylistController::AppendItems(s.Fields(), test::Rows({L"c"}));
  EXPECT_EQ(second.first_row, 2);
  EXPECT_EQ(s.playlist_selected_row, 1);

  // An empty append gives -1 as first row, so it can't be mistaken for rows added at the top.
  auto none = PlaylistController::AppendItems(s.Fields(), {});
  EXPECT_EQ(none.first_row, -1);
  EXPECT_EQ(none.count, 0u);
  EXPECT_EQ(s.file_playlist.size(), 3u);
}

// Records the calls; the completion is kept until the test runs it.
struct RecordingOpenServices : player_core::PlaylistOpenServices {
  std::vector<std::string> calls;
  std::function<void(bool)> pending;
  bool start_result = true;
  bool opening_seen = false;
  // Points at the record's opening flag and must be set before the open, or opening_seen stays
  // false.
  bool* opening_flag = nullptr;

  bool OpenMedia(const std::wstring&, bool, bool) override {
    calls.push_back("OpenMedia");
    return true;
  }
  bool OpenMediaAsync(const std::wstring& location, bool skipResume, bool rememberHistory,
                      std::function<void(bool)> completion) override {
    // Copies each wide character into one char, which suits the ASCII paths used here. The
    // suffixes make both flags part of the compared string.
    calls.push_back("OpenMediaAsync " + std::string(location.begin(), location.end()) +
                    (skipResume ? " skip" : " resume") + (rememberHistory ? " remember" : " forget"));
    // The flag has to be read during the call, because OpenFileRow has cleared it again by the
    // time it returns.
    opening_seen = opening_flag != nullptr && *opening_flag;
    pending = std::move(completion);
    return start_result;
  }
  void RefreshPlayback() override { calls.push_back("RefreshPlayback"); }
  void SyncPlaylist() override { calls.push_back("SyncPlaylist"); }
};

TEST(PlaylistController, OpeningARowCompletesLater) {
  PlaylistStateRecord s;
  s.file_playlist = test::Rows({L"a", L"b"});
  RecordingOpenServices services;
  services.opening_flag = &s.opening_playlist_row;
  std::vector<bool> outcomes;
  // Returning true means only that the open has started. The row is selected at once, while the
  // playing row, the title and the callback wait for the completion.
  EXPECT_TRUE(PlaylistController::OpenFileRow(s.Fields(), 1, true, services,
                                              [&](bool opened) { outcomes.push_back(opened); }));
  EXPECT_TRUE(services.opening_seen);
  EXPECT_FALSE(s.opening_playlist_row);
  EXPECT_EQ(s.playlist_selected_row, 1);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"OpenMediaAsync /m/b.mp3 skip remember"}));
  EXPECT_TRUE(outcomes.empty());

  // Stands for the player finishing later. The state is updated first, then playback is refreshed
  // and the playlist synced, in that order.
  services.pending(true);
  EXPECT_EQ(s.playlist_playing_row, 1);
  EXPECT_EQ(s.media_title, L"b");
  EXPECT_EQ(services.calls.back(), "SyncPlaylist");
  EXPECT_EQ(services.calls[1], "RefreshPlayback");
  EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST(PlaylistController, ARowReplacedBeforeTheOpenCompletedIsNotMarkedPlaying) {
  PlaylistStateRecord s;
  s.file_playlist = test::Rows({L"a", L"b"});
  s.playlist_playing_row = 0;
  RecordingOpenServices services;
  ASSERT_TRUE(PlaylistController::OpenFileRow(s.Fields(), 1, false, services, nullptr));
  // The completion has to compare the row's location with the one it opened, because the list can
  // change in between. Index 1 still exists here but names another file, so the playing row
  // becomes -1, not 1 and not the earlier 0. The title is still set, and both refresh calls still
  // run after the open. A null callback is accepted.
  s.file_playlist[1].location = L"/m/replaced.mp3";
  services.pending(true);
  EXPECT_EQ(s.playlist_playing_row, -1);
  EXPECT_EQ(s.media_title, L"b");
  EXPECT_EQ(services.calls.size(), 3u);
}

TEST(PlaylistController, AFailedOpenChangesNothingButStillReports) {
  PlaylistStateRecord s;
  s.file_playlist = test::Rows({L"a", L"b"});
  s.playlist_playing_row = 0;
  s.media_title = L"current";
  RecordingOpenServices services;
  std::vector<bool> outcomes;
  ASSERT_TRUE(PlaylistController::OpenFileRow(s.Fields(), 1, true, services,
                                              [&](bool opened) { outcomes.push_back(opened); }));
  // Failure leaves the former playing row and title in place, because they change only on success,
  // and it makes no refresh calls.
  services.pending(false);
  EXPECT_EQ(s.playlist_playing_row, 0);
  EXPECT_EQ(s.media_title, L"current");
  EXPECT_EQ(services.calls.size(), 1u);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST(PlaylistController, RowsThatCannotOpenAreRefusedAtOnce) {
  // Covers a row before the list, one past its end, and a valid row whose location is empty. The
  // callback gets false before OpenFileRow returns, so a caller hears the outcome by the same
  // route as for an open that started.
  for (int row : {-1, 2, 1}) {
    PlaylistStateRecord s;
    s.file_playlist = test::Rows({L"a", L"b"});
    s.file_playlist[1].location.clear();
    RecordingOpenServices services;
    std::vector<bool> outcomes;
    EXPECT_FALSE(PlaylistController::OpenFileRow(s.Fields(), row, true, services,
                                                 [&](bool opened) { outcomes.push_back(opened); }));
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(s.playlist_selected_row, -1);
  }
}

TEST(PlaylistController, PreviousWalksTheHistoryAndDropsWhatCannotPlay) {
  test::FakePlaylistServices paths;
  paths.files = {L"/m/old.mkv", L"/m/current.mkv"};
  PlaylistStateRecord s;
  s.media_path = L"/m/current.mkv";
  s.file_playlist = test::Rows({L"x"});
  s.file_playlist.push_back({L"", L"old", L"/m/old.mkv"});
  // The search runs from the newest entry at the end. Both current.mkv entries go because that
  // file is already playing, and missing.mkv goes because it does not exist. It stops at old.mkv,
  // so the equally absent gone.mkv before it is not reached.
  s.playback_history = {L"/m/gone.mkv", L"/m/old.mkv", L"/m/missing.mkv", L"/m/current.mkv", L"/m/current.mkv"};

  auto found = PlaylistController::FindPrevious(s.Fields(), paths);
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.path, L"/m/old.mkv");
  // The row is found by matching the path in the playlist, where old.mkv is the second row.
  EXPECT_EQ(found.row, 1);
  EXPECT_EQ(s.playback_history, (std::vector<std::wstring>{L"/m/gone.mkv", L"/m/old.mkv"}));

  // The found entry stays in the history until its open succeeds. A failed open can therefore be
  // tried again, and only success removes the last entry.
  PlaylistController::CompletePreviousOpen(s.Fields(), false);
  EXPECT_EQ(s.playback_history.size(), 2u);
  PlaylistController::CompletePreviousOpen(s.Fields(), true);
  EXPECT_EQ(s.playback_history, std::vector<std::wstring>{L"/m/gone.mkv"});

  // A web address counts as playable without a file check, and row -1 says that no playlist row
  // holds it.
  s.playback_history.push_back(L"http://radio.example/live");
  auto stream = PlaylistController::FindPrevious(s.Fields(), paths);
  EXPECT_TRUE(stream.found);
  EXPECT_EQ(stream.row, -1);

  // When no entry can be played, the search has used up the whole history.
  s.playback_history = {L"/m/gone.mkv"};
  auto none = PlaylistController::FindPrevious(s.Fields(), paths);
  EXPECT_FALSE(none.found);
  EXPECT_TRUE(none.path.empty());
  EXPECT_TRUE(s.playback_history.empty());
}

}  // namespace
