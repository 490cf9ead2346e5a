// The playlist and radio panel hosts in the real form user interface on a private X
// server, with web playlists and the radio catalogue served on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/fmx_action_plan.h"
#include "core/player_state.h"
#include "form/main_form_names.h"
#include "form/node.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "host/message_form_names.h"
#include "host/playlist_opener.h"
#include "host/sdl_playlist.h"
#include "host/sdl_radio.h"
#include "platform/posix_next_file_services.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "tests/host/host_fakes.h"
#include "tests/host/shared_fmx_ui_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace tl {
namespace {

namespace main_form = ui::fmx::main_form;
using player_core::PlaylistItem;
namespace fs = std::filesystem;

std::wstring Wide(const std::string& text) { return vlc_lib::platform::Utf8ToWide(text.c_str()); }

// Runs `pass` as the frame loop would until `done` holds, bounded only against a hang.
bool Until(const std::function<void()>& pass, const std::function<bool()>& done) {
  // `pass` runs at least once and `done` is asked only after it, so a condition that already holds
  // still costs one pass. The 5 ms sleep leaves time for background work between passes. Callers
  // must check the result, since a timeout shows only as false.
  const auto end = std::chrono::steady_clock::now() + test::kHangBound;
  while (std::chrono::steady_clock::now() < end) {
    pass();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The radio rows the playlist hands on, recorded.
class RecordingRadioRows final : public RadioRowOpener {
 public:
  bool OpenRow(int row) override {
    rows.push_back(row);
    return true;
  }
  std::vector<int> rows;
};

// The application's side: opens are recorded with their choices and succeed at once; the
// opener, the radio and the playlist are built in that order, as the application builds them.
class ListPanelsTest : public test::SharedFmxUiTest, public PlaylistShell {
 protected:
  void SetUp() override {
    test::SharedFmxUiTest::SetUp();
    // The list panel once loaded, at its first use: what the opener writes into it is looked at.
    ui->loadedScene(SharedUiPanel::PanelList);
    opener = std::make_unique<PlaylistOpener>(state, *ui, *this);
    // The playlist gets the recorder in place of a real radio and this fixture as its shell, so
    // radio rows end in `radioRows` and media opens in OpenPlaylistMedia below.
    playlist = std::make_unique<SdlPlaylist>(state, *ui, nextFiles, FilesystemPlaylistServices::AccessTest(), *opener,
                                             radioRows, *this);
  }
  bool OpenPlaylistMedia(const std::wstring& path, player_core::ResumeChoice resume, player_core::History history,
                         PlaylistOpener::Completion completion) override {
    opened.push_back(path);
    choices.emplace_back(resume, history);
    // Runs before this method returns, so whatever depends on the finished open is already done
    // when the caller gets its true. The check is needed because a caller may pass an empty
    // completion, and calling an empty std::function throws.
    if (completion) completion(true);
    return true;
  }
  void CountdownChanged(const player_core::AfterPlaybackCountdownUpdate&) override {}
  void TearDown() override {
    // Reverse of SetUp: the playlist was built on the opener, and both on the form interface that
    // the base class takes down last. A test may already have reset the playlist itself; a second
    // reset does nothing.
    playlist.reset();
    opener.reset();
    test::SharedFmxUiTest::TearDown();
  }

  std::wstring MessageText() const {
    std::wstring text;
    // A hidden message reads as empty, so comparing with an expected text also proves that the
    // message is showing.
    if (!ui->messageVisible()) return text;
    ui::fmx::get_node_text(ui->scene(SharedUiPanel::GenericMessage), message_form::kMessageText, &text);
    return text;
  }
  std::wstring StatusText() const {
    std::wstring text;
    ui::fmx::get_node_text(ui->scene(SharedUiPanel::PanelOSDText), main_form::kOSDText, &text);
    return text;
  }
  size_t GridRows() const {
    const ui::fmx::detail::Node* grid = ui::fmx::detail::find_scene_node(
        ui->scene(SharedUiPanel::PanelList), ui::fmx::main_form::kPlayListOSD);
    // Zero means either an empty grid or no grid node at all; a test that relies on zero should
    // also see the count rise later.
    return grid == nullptr ? 0 : grid->grid_rows.size();
  }
  // Polls until the import was taken; Poll's last answer.
  bool PollImport() {
    bool replaced = false;
    const size_t before = state.file_playlist.size();
    // Poll's answer alone can't end the wait: it is true for a replaced list but stays false for
    // an append or a failure. Those are noticed by a message, a changed row count or the visible
    // panel. A panel or message left showing from before ends the wait after the first pass, so a
    // test that imports repeatedly must hide the panel and close the message first.
    EXPECT_TRUE(Until([&] { replaced = playlist->Poll(); },
                      [&] { return replaced || ui->messageVisible() || state.file_playlist.size() != before ||
                                   ui->visible(SharedUiPanel::PanelList); }));
    return replaced;
  }

  player_core::PlayerState state;
  player::platform::PosixNextFileServices nextFiles;
  RecordingRadioRows radioRows;
  std::unique_ptr<PlaylistOpener> opener;
  std::unique_ptr<SdlPlaylist> playlist;
  std::vector<std::wstring> opened;
  // Filled together with `opened`, one entry for each open; the indexes match only as long as a
  // test clears both or neither.
  std::vector<std::pair<player_core::ResumeChoice, player_core::History>> choices;
  test::TempDir dir;
};

class PlaylistPanelTest : public ListPanelsTest {
 protected:
  // The path picks the server's behaviour: /list.pls yields two rows, /missing.pls fails,
  // /page.m3u is refused as a playlist and /hang.pls stays unanswered.
  static std::string Url(const std::string& path) { return test::WebPlaylistFake().base_url() + path; }
};

TEST_F(PlaylistPanelTest, ATreeImportAppendsOnlyItsMedia) {
  fs::create_directories(dir.path() / "tree" / "sub");
  dir.Write("tree/a.mp3", "a");
  dir.Write("tree/notes.txt", "n");
  dir.Write("tree/sub/b.mkv", "b");
  // The link's target is relative to sub, so it leads back to tree. A walk that followed it would
  // go tree/sub/loop/sub/loop and meet a.mp3 again; the exact list of two locations below rules
  // that out.
  fs::create_directory_symlink("..", dir.path() / "tree" / "sub" / "loop");
  // An empty selection starts nothing and is no error: the answer is false, yet no message
  // appears.
  EXPECT_FALSE(playlist->Import({}, PlaylistImportMode::Append, true));
  EXPECT_FALSE(ui->messageVisible());

  ASSERT_TRUE(playlist->Import({(dir.path() / "tree").string()}, PlaylistImportMode::Append, true));
  EXPECT_FALSE(PollImport());
  std::vector<std::wstring> locations;
  for (const PlaylistItem& row : state.file_playlist) locations.push_back(row.location);
  // Directory order is unspecified, so the locations are sorted before they are compared.
  std::sort(locations.begin(), locations.end());
  EXPECT_EQ(locations, (std::vector<std::wstring>{Wide((dir.path() / "tree" / "a.mp3").string()),
                                                  Wide((dir.path() / "tree" / "sub" / "b.mkv").string())}));
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelList));
  EXPECT_EQ(GridRows(), 2u);
  EXPECT_FALSE(ui->messageVisible());
  EXPECT_TRUE(opened.empty());
}

// A file whose name is no UTF-8 becomes a row whose title shows U+FFFD and which opens the
// file by its bytes.
TEST_F(PlaylistPanelTest, AFileWhoseNameIsNoUtf8BecomesARowThatOpensItByItsBytes) {
  // The byte 0xFF can't occur in valid UTF-8, so the name has no exact decoding.
  const fs::path media = dir.Write("film\xff.mkv", "m");
  ASSERT_TRUE(playlist->Import({media.string()}, PlaylistImportMode::Append, false));
  PollImport();
  ASSERT_EQ(state.file_playlist.size(), 1u);
  EXPECT_EQ(state.file_playlist[0].title, L"film\uFFFD.mkv");
  // The title is only for display and has lost the byte; the location must convert back to exactly
  // the name on disk, or the row could not be opened.
  EXPECT_EQ(platform::WideToName(state.file_playlist[0].location), media.string());
  EXPECT_EQ(GridRows(), 1u);

  player_core::FmxActionEffect effect;
  effect.type = player_core::FmxActionEffectType::OpenPlaylistRow;
  // The effect's number is the zero-based row in `file_playlist`.
  effect.number = 0;
  EXPECT_TRUE(playlist->Effect(effect));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(platform::WideToName(opened[0]), media.string());
}

TEST_F(PlaylistPanelTest, AWebDocumentReplacesTheRowsAndA404ShowsItsMessage) {
  // The old row makes the replacement visible: an append would leave three rows with old.mp3
  // first, while the replacement leaves two that start with one.mp3.
  state.file_playlist = {{L"", L"old", L"/m/old.mp3"}};
  ASSERT_TRUE(playlist->Import({Url("/list.pls")}, PlaylistImportMode::Replace, false));
  EXPECT_TRUE(PollImport());
  ASSERT_EQ(state.file_playlist.size(), 2u);
  EXPECT_EQ(state.file_playlist[0].location, Wide(Url("/stream/one.mp3")));
  EXPECT_EQ(state.settings.playlist_source_location, Wide(Url("/list.pls")));

  // With the panel still showing, PollImport would stop after its first pass, perhaps before the
  // server has answered.
  ui->setVisible(SharedUiPanel::PanelList, false);
  ASSERT_TRUE(playlist->Import({Url("/missing.pls")}, PlaylistImportMode::Append, false));
  EXPECT_FALSE(PollImport());
  EXPECT_EQ(MessageText(), L"Nie udało się odczytać części playlisty.");
  EXPECT_EQ(state.file_playlist.size(), 2u);
  // An open message would end the next PollImport at once and leave its text to be mistaken for
  // the new one.
  ui->closeMessage();

  ui->setVisible(SharedUiPanel::PanelList, false);
  // A failed replacement must not cost the user the current list: Poll does not report a
  // replacement, the panel stays hidden and both rows remain.
  ASSERT_TRUE(playlist->Import({Url("/page.m3u")}, PlaylistImportMode::Replace, false));
  EXPECT_FALSE(PollImport());
  EXPECT_EQ(MessageText(), L"Nie udało się wczytać playlisty");
  EXPECT_FALSE(ui->visible(SharedUiPanel::PanelList));
  EXPECT_EQ(state.file_playlist.size(), 2u);
}

TEST_F(PlaylistPanelTest, ASecondImportWhileOneRunsIsRefusedWithAMessage) {
  // This download stays unfinished for the whole test, which keeps the import busy. The second one
  // is turned down inside Import itself, so its message is there without a Poll.
  ASSERT_TRUE(playlist->Import({Url("/hang.pls")}, PlaylistImportMode::Append, false));
  EXPECT_FALSE(playlist->Import({Url("/list.pls")}, PlaylistImportMode::Append, false));
  EXPECT_EQ(MessageText(), L"Import playlisty jest zajęty.");
  EXPECT_FALSE(playlist->Poll());
  // Destroying the host cancels the hanging download instead of waiting for the server.
  const auto start = std::chrono::steady_clock::now();
  playlist.reset();
  // The server holds the download for a minute: half of that only a host that waits for it
  // reaches.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(PlaylistPanelTest, TheWorkingPlaylistIsReadAndShownAndEffectsAreTheHostsOwn) {
  const fs::path media = dir.Write("Film.mkv", "f");
  state.file_playlist = {{L"", L"Film", Wide(media.string())}, {L"", L"Radio", Wide(Url("/stream/one.mp3"))}};
  const std::wstring path = Wide((dir.path() / "PlayList.pls").string());
  ASSERT_TRUE(playlist->Services().SaveWorkingPlaylist(path, state.file_playlist));
  const std::vector<PlaylistItem> saved = state.file_playlist;
  // Emptied so that the comparison below can only succeed with rows read back from the file.
  state.file_playlist.clear();
  playlist->ShowWorkingList(SdlPlaylist::ReadWorkingList(playlist->Services(), path));
  EXPECT_EQ(state.file_playlist, saved);
  EXPECT_EQ(GridRows(), 2u);
  // Reading a missing file must leave the rows alone; the list from the step before is still
  // there.
  playlist->ShowWorkingList(SdlPlaylist::ReadWorkingList(playlist->Services(), Wide((dir.path() / "missing.pls").string())));
  EXPECT_EQ(state.file_playlist, saved);

  using Type = player_core::FmxActionEffectType;
  player_core::FmxActionEffect effect;
  // Effect answers whether the host handled the effect. This value and SaveWorkingPlaylist further
  // down get false, which leaves them to the caller.
  effect.type = static_cast<Type>(16);
  EXPECT_FALSE(playlist->Effect(effect));
  effect.type = Type::RefreshListPanel;
  EXPECT_TRUE(playlist->Effect(effect));
  // Remembered rather than assumed, so the toggle check holds whether the refresh left the panel
  // shown or hidden.
  const bool shown = ui->visible(SharedUiPanel::PanelList);
  effect.type = Type::ToggleListPanel;
  EXPECT_TRUE(playlist->Effect(effect));
  EXPECT_NE(ui->visible(SharedUiPanel::PanelList), shown);
  // The list action's save is the root's, on the working playlist's own line.
  effect.type = Type::SaveWorkingPlaylist;
  EXPECT_FALSE(playlist->Effect(effect));

  effect.type = Type::OpenPlaylistRow;
  effect.number = 0;
  EXPECT_TRUE(playlist->Effect(effect));
  EXPECT_EQ(opened, std::vector<std::wstring>{Wide(media.string())});
  // Needs no polling because the fixture completes the open inside the Effect call.
  EXPECT_EQ(state.playlist_playing_row, 0);
}

TEST_F(PlaylistPanelTest, ThePanelToggleLeavesRadioModeAndPreviousSkipsWhatCannotOpen) {
  ui->setVisible(SharedUiPanel::PanelList, false);
  playlist->TogglePanel();
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelList));
  // In radio mode with the panel showing, the toggle switches back to the playlist instead of
  // hiding: the panel stays visible and only `radio_list_shown` drops to 0.
  state.radio_list_shown = 1;
  playlist->TogglePanel();
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelList));
  EXPECT_EQ(state.radio_list_shown, 0);

  const std::wstring earlier = Wide(dir.Write("earlier.mkv", "e").string());
  state.media_path = Wide(dir.Write("current.mkv", "c").string());
  // The newest entry is last. Going back from there, current.mkv is what already plays and
  // gone.mkv was never written to disk, so earlier.mkv is the one opened. All three entries are
  // used up, the opened one included.
  state.settings.playback_history = {earlier, Wide((dir.path() / "gone.mkv").string()), state.media_path};
  playlist->PlayPrevious();
  EXPECT_EQ(opened, std::vector<std::wstring>{earlier});
  EXPECT_TRUE(state.settings.playback_history.empty());
}

// Rows and the previous media open up the application's open road with their resume and
// history choices; the list panel is written by the opener itself, no one above asked.
TEST_F(PlaylistPanelTest, OpensCarryTheirChoicesUpAndTheOpenerWritesThePanel) {
  using player_core::History;
  using player_core::ResumeChoice;
  // The two flags are translated independently: `skipResume` picks kSkip or kResume,
  // `rememberHistory` picks kRemember or kForget.
  const struct {
    bool skipResume, rememberHistory;
    ResumeChoice resume;
    History history;
  } cases[] = {{false, true, ResumeChoice::kResume, History::kRemember},
               {true, false, ResumeChoice::kSkip, History::kForget},
               {true, true, ResumeChoice::kSkip, History::kRemember}};
  for (const auto& c : cases) {
    choices.clear();
    std::vector<bool> outcomes;
    EXPECT_TRUE(opener->OpenMediaAsync(L"/m/a.mkv", c.skipResume, c.rememberHistory,
                                       [&outcomes](bool done) { outcomes.push_back(done); }));
    EXPECT_TRUE(opener->OpenMedia(L"/m/b.mkv", c.skipResume, c.rememberHistory));
    // Two opens for each case, one asynchronous and one not, must carry the same pair. Only the
    // first passes a completion, hence a single outcome.
    EXPECT_EQ(choices, (std::vector<std::pair<ResumeChoice, History>>(2, {c.resume, c.history})));
    EXPECT_EQ(outcomes, std::vector<bool>{true});
  }

  state.file_playlist = {{L"", L"a", L"/m/a.mkv"}, {L"", L"b", L"/m/b.mkv"}, {L"", L"c", L"/m/c.mkv"}};
  // Changing the state does not touch the grid; the three rows appear only once SyncPlaylist
  // writes them.
  EXPECT_EQ(GridRows(), 0u);
  opener->SyncPlaylist();
  EXPECT_EQ(GridRows(), 3u);
  // The services' next row opens through the opener and shows the panel again.
  state.playlist_playing_row = 0;
  opened.clear();
  ASSERT_TRUE(playlist->Playback().TryPlayNextPlaylistItem(true));
  EXPECT_EQ(opened, std::vector<std::wstring>{L"/m/b.mkv"});
  EXPECT_EQ(state.playlist_playing_row, 1);
  state.file_playlist.pop_back();
  playlist->Playback().RefreshPlayback();
  EXPECT_EQ(GridRows(), 2u);
  EXPECT_TRUE(radioRows.rows.empty());
}

class RadioPanelTest : public ListPanelsTest {
 protected:
  void SetUp() override {
    ListPanelsTest::SetUp();
    // The fake is controlled from outside the fixture and another test makes it fail, so good
    // answers are set again for each test.
    test::ControlRadioFake("catalogue=ok&lists=ok");
    const std::wstring folder = Wide(dir.path().string() + "/");
    // wstring::copy writes no terminator, so the next line adds it: a folder of 7 characters fills
    // indexes 0 to 6 and the zero goes to 7. `settings_dir` needs room for that extra character.
    folder.copy(state.settings.settings_dir, folder.size());
    state.settings.settings_dir[folder.size()] = L'\0';
    radio = std::make_unique<SdlRadio>(state, *ui, *opener, test::LoopbackRadioServices(), "pl", [this] { ++saves; });
  }
  void TearDown() override {
    // The radio was built on the opener, which the base TearDown destroys, so it has to go first.
    radio.reset();
    ListPanelsTest::TearDown();
  }
  bool PollUntilIdle() {
    // Both conditions are needed: the tests read the status text right after this, so the loading
    // text must be gone as well as the controller idle.
    return Until([&] { radio->Poll(); }, [&] { return !radio->Controller().IsBusy() && StatusText() != L"Wczytywanie listy…"; });
  }
  std::vector<std::string> CacheNames() const {
    std::vector<std::string> names;
    // Lists whatever is in the folder, so a temporary file left by a download would break the
    // comparison with the expected names. The iterator throws if the folder does not exist.
    for (const auto& entry : fs::directory_iterator(dir.path() / "Radio")) names.push_back(entry.path().filename());
    return names;
  }

  std::unique_ptr<SdlRadio> radio;
  int saves = 0;
};

TEST_F(RadioPanelTest, TheCatalogueFillsTheRowsAndTheCacheWithoutLeftovers) {
  ASSERT_TRUE(radio->Open());
  EXPECT_EQ(StatusText(), L"Wczytywanie listy…");
  EXPECT_FALSE(radio->Open());  // one load at a time
  ASSERT_TRUE(PollUntilIdle());
  ASSERT_EQ(state.radio_rows.size(), 3u);
  EXPECT_EQ(state.radio_rows[0].title, L".");
  EXPECT_EQ(state.radio_selected_row, -1);
  EXPECT_EQ(StatusText(), L"");
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(CacheNames(), std::vector<std::string>{"TOLRadio.pls"});
  // The catalogue's "." row does nothing; a list row loads that list.
  EXPECT_FALSE(radio->OpenRow(0));
  ASSERT_TRUE(radio->OpenRow(1));
  EXPECT_FALSE(radio->OpenRow(1));  // still loading
  ASSERT_TRUE(PollUntilIdle());
  EXPECT_EQ(state.radio_rows[0].title, L"..");
  // The chosen list is remembered by its full address, query included.
  EXPECT_EQ(state.settings.radio_station_list, Wide(test::RadioCatalogueFake().base_url() + "/lists/rock.pls?x=1"));
}

TEST_F(RadioPanelTest, AServerErrorKeepsTheRowsAndShowsTheMessage) {
  // A row from before the load, so that a list cleared too early would show.
  state.radio_rows = {{L"", L"kept", L"http://127.0.0.1:9/kept"}};
  test::ControlRadioFake("catalogue=500");
  // True only says that the load has started; the server's error arrives later through Poll.
  ASSERT_TRUE(radio->Open());
  ASSERT_TRUE(PollUntilIdle());
  EXPECT_EQ(StatusText(), L"Nie udało się pobrać listy radia");
  EXPECT_EQ(state.radio_rows.size(), 1u);
  EXPECT_EQ(saves, 0);
}

TEST_F(RadioPanelTest, AStationWithSpacesOpensWithPercent20AndIsRemembered) {
  // Both openable rows have a space in their location. The web address goes out with "my radio" as
  // "my%20radio", while the file path must stay as it is, or it would name another file.
  state.radio_rows = {{L"", L"..", L"TOLRadio.pls", true, false, true},
                      {L"", L"Stacja", L"http://127.0.0.1:9/my radio/live", true},
                      {L"", L"Plik", L"/music/my radio.mp3", true}};
  state.settings.radio_station_list = L"http://127.0.0.1:9/lists/rock.pls";
  state.radio_list_shown = 1;
  ASSERT_TRUE(radio->OpenRow(1));
  EXPECT_EQ(GridRows(), 3u) << "the radio writes the list panel through the opener";
  ASSERT_TRUE(radio->OpenRow(2));
  EXPECT_EQ(opened, (std::vector<std::wstring>{L"http://127.0.0.1:9/my%20radio/live", L"/music/my radio.mp3"}));
  EXPECT_TRUE(state.opened_from_radio);
  EXPECT_EQ(state.radio_selected_row, 2);
  EXPECT_EQ(state.settings.radio_station, 2);
  EXPECT_EQ(state.media_title, L"Plik");
  // One save for each opened row.
  EXPECT_EQ(saves, 2);
}

}  // namespace
}  // namespace tl
