// The playlist and radio panels' decisions, end to end through the real import worker,
// the real radio loader and services, and fakes on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "core/radio_controller.h"
#include "host/playlist_import_apply.h"
#include "host/playlist_import_worker.h"
#include "host/radio_panel_logic.h"
#include "host/text_keys.h"
#include "platform/strict_utf8.h"
#include "tests/host/host_fakes.h"
#include "tests/support/temp_dir.h"

namespace tl {
namespace {

using player_core::PlaylistItem;
namespace fs = std::filesystem;

// Both panels are tested along the same path: a background loader fetches the rows, an apply
// function writes them to the PlayerState, and its return value tells the panel what to show.
// ImportNow and the radio fixture's Load each wait for one such result, so the tests can treat a
// load as a plain call. Rows and settings stay in the state between calls, and later steps of a
// test build on earlier ones. Requests to open media end in RecordingOpens, which plays nothing.
// Paths and addresses are widened here because the state holds wide strings.
std::wstring Wide(const std::string& text) { return vlc_lib::platform::Utf8ToWide(text.c_str()); }

// Opens succeed unless told otherwise; every request is kept.
class RecordingOpens : public player_core::PlaylistOpenServices {
 public:
  bool OpenMedia(const std::wstring& location, bool skipResume, bool rememberHistory) override {
    // Recorded before the outcome is decided, so a refused open is counted too.
    opened.push_back(location);
    last_skip_resume = skipResume;
    last_remember_history = rememberHistory;
    return accept;
  }
  bool OpenMediaAsync(const std::wstring& location, bool skipResume, bool rememberHistory,
                      std::function<void(bool)> completion) override {
    const bool ok = OpenMedia(location, skipResume, rememberHistory);
    // The completion runs inside the call, with the same result that is returned, so the tests
    // need not wait for it.
    if (completion) completion(ok);
    return ok;
  }
  void RefreshPlayback() override {}
  void SyncPlaylist() override {}

  std::vector<std::wstring> opened;
  bool accept = true;
  bool last_skip_resume = false;
  bool last_remember_history = false;
};

// Each call uses a worker of its own. If no result comes within 10 seconds, the default one is
// returned and it is left to the caller's checks to fail.
PlaylistImportResult ImportNow(const std::vector<std::wstring>& locations, PlaylistImportMode mode) {
  PlaylistImportWorker worker{FilesystemPlaylistServices()};
  EXPECT_TRUE(worker.RequestImport(locations, false, mode));
  PlaylistImportResult result;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!worker.Poll(&result) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return result;
}

class PlaylistImportApplyTest : public ::testing::Test {
 protected:
  static std::wstring Url(const std::string& path) { return Wide(test::WebPlaylistFake().base_url() + path); }

  // One row is there from the start, so replacing shows by its loss, and appended rows begin at
  // index 1.
  void SetUp() override { state.file_playlist = {{L"", L"old", L"/m/old.mp3"}}; }

  player_core::PlayerState state;
  RecordingOpens opens;
};

TEST_F(PlaylistImportApplyTest, AWebDocumentInReplaceModeReplacesTheRowsUnderItsSource) {
  const PlaylistImportApplied applied =
      ApplyPlaylistImport(state, ImportNow({Url("/list.pls")}, PlaylistImportMode::Replace), opens);
  EXPECT_TRUE(applied.replaced);
  EXPECT_TRUE(applied.showPanel);
  EXPECT_EQ(applied.message, nullptr);
  EXPECT_EQ(state.file_playlist, (std::vector<PlaylistItem>{{L"", L"Pierwsza", Url("/stream/one.mp3")},
                                                            {L"", L"Druga", Url("/streams/two.ogg")}}));
  EXPECT_EQ(state.settings.playlist_source_location, Url("/list.pls"));
  // Replacing the rows does not start playback; that is left to the modes that also play.
  EXPECT_TRUE(opens.opened.empty());
}

TEST_F(PlaylistImportApplyTest, AFailedDocumentShowsItsMessageAndKeepsOrAppendsRows) {
  // Replace mode: nothing changes and the panel stays as it was.
  for (const char* path : {"/missing.pls", "/page.m3u"}) {
    const PlaylistImportApplied applied =
        ApplyPlaylistImport(state, ImportNow({Url(path)}, PlaylistImportMode::Replace), opens);
    // Compares addresses: the message is one of the shared text entries, so its identity says
    // which one was chosen.
    ASSERT_EQ(applied.message, &text_keys::kPlaylistLoadError) << path;
    EXPECT_FALSE(applied.showPanel);
    EXPECT_FALSE(applied.replaced);
    EXPECT_EQ(state.file_playlist.size(), 1u);
  }
  // Append mode: the message, and what was read is still appended.
  const PlaylistImportApplied applied = ApplyPlaylistImport(
      state, ImportNow({Url("/missing.pls"), Url("/list.pls")}, PlaylistImportMode::Append), opens);
  ASSERT_NE(applied.message, nullptr);
  EXPECT_EQ(applied.message->polish, std::wstring_view(L"Nie udało się odczytać części playlisty."));
  EXPECT_TRUE(applied.showPanel);
  EXPECT_FALSE(applied.replaced);
  // The old row and the two of list.pls make three; the missing document adds none but does not
  // hold the others back.
  EXPECT_EQ(state.file_playlist.size(), 3u);
}

TEST_F(PlaylistImportApplyTest, PlayModeOpensTheFirstNewRowOnly) {
  test::TempDir dir;
  const std::wstring media = Wide(dir.Write("a.mp3", "a").string());
  const std::wstring text = Wide(dir.Write("notes.txt", "n").string());
  ApplyPlaylistImport(state, ImportNow({text}, PlaylistImportMode::AppendAndPlay), opens);
  // The text file yields no row that could be played, so nothing is opened even in a mode that
  // plays.
  EXPECT_TRUE(opens.opened.empty());
  const PlaylistImportApplied applied =
      ApplyPlaylistImport(state, ImportNow({media}, PlaylistImportMode::AppendAndPlay), opens);
  EXPECT_TRUE(applied.showPanel);
  EXPECT_EQ(opens.opened, std::vector<std::wstring>{media});
  // Row 0 is the old one, so the first new row is 1.
  EXPECT_EQ(state.playlist_playing_row, 1);
}

// A list given at every start adds only the rows the playlist lacks, and its first row plays
// wherever the playlist holds it.
TEST_F(PlaylistImportApplyTest, AStartupListAddsOnlyTheRowsThePlaylistLacks) {
  test::TempDir dir;
  const std::wstring a = Wide(dir.Write("a.mp3", "a").string()), b = Wide(dir.Write("b.mp3", "b").string());
  // The names are relative, and the expected rows show them resolved against the list's own
  // folder.
  const std::wstring list = Wide(dir.Write("list.m3u", "a.mp3\nb.mp3\na.mp3\n").string());
  ApplyPlaylistImport(state, ImportNow({list}, PlaylistImportMode::AppendNewAndPlay), opens);
  // A row counts as known only if the playlist held it before the import. The second a.mp3 is
  // therefore kept, although the same list has just brought the first.
  const std::vector<PlaylistItem> once = {
      {L"", L"old", L"/m/old.mp3"}, {L"", L"a.mp3", a}, {L"", L"b.mp3", b}, {L"", L"a.mp3", a}};
  EXPECT_EQ(state.file_playlist, once) << "the list as it is, its own repeated row too";
  EXPECT_EQ(opens.opened, std::vector<std::wstring>{a});

  // The same rows in another order: none is new, but the list now starts with b.mp3, so that is
  // what must play.
  dir.Write("list.m3u", "b.mp3\na.mp3\n");
  const PlaylistImportApplied applied =
      ApplyPlaylistImport(state, ImportNow({list}, PlaylistImportMode::AppendNewAndPlay), opens);
  EXPECT_TRUE(applied.showPanel);
  EXPECT_EQ(state.file_playlist, once) << "given again: nothing added";
  EXPECT_EQ(opens.opened, (std::vector<std::wstring>{a, b}));
  // The rows are old, a, b, a, so b.mp3 is found at index 2.
  EXPECT_EQ(state.playlist_playing_row, 2) << "its first row plays where the playlist has it";
}

class RadioPanelLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake keeps its settings from one test to the next, and the server error test ends with
    // it failing, so each test starts by restoring good replies.
    test::ControlRadioFake("catalogue=ok&lists=ok");
    const std::wstring folder = Wide(dir.path().string() + "/");
    // The setting is a fixed array and `copy` writes no terminator, so the next line adds it. The
    // folder's path must be shorter than the array.
    folder.copy(state.settings.settings_dir, folder.size());
    state.settings.settings_dir[folder.size()] = L'\0';
  }
  // One load as the host runs it: request from the settings, wait, take the result.
  RadioLoadApplied Load(int32_t today) {
    // `today` is the day number that a successful download stores as the last update. The id 7 is
    // only a marker, checked below to show that the result answers this request.
    player_core::RadioController controller(test::LoopbackRadioServices());
    EXPECT_TRUE(controller.RequestLoad(BuildRadioLoadRequest(state, "pl", 7, today), {}));
    player_core::RadioLoadResult result;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!controller.Poll(&result) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(result.request_id, 7u);
    return ApplyRadioLoad(state, std::move(result));
  }
  fs::path RadioFolder() const { return dir.path() / "Radio"; }

  test::TempDir dir;
  player_core::PlayerState state;
};

TEST_F(RadioPanelLogicTest, TheCatalogueFillsTheRowsAndIsCachedWithoutLeftovers) {
  // Set to a row beforehand, so that the -1 below proves the selection was cleared when the rows
  // changed.
  state.radio_selected_row = 3;
  const RadioLoadApplied applied = Load(14);
  EXPECT_TRUE(applied.loaded);
  EXPECT_EQ(applied.status, nullptr);
  ASSERT_EQ(state.radio_rows.size(), 3u);  // "." and the two network lists
  EXPECT_EQ(state.radio_rows[0].title, L".");
  EXPECT_EQ(state.radio_rows[1].location, Wide(test::RadioCatalogueFake().base_url() + "/lists/rock.pls?x=1"));
  EXPECT_EQ(state.radio_selected_row, -1);
  EXPECT_EQ(state.settings.radio_station_list, L"TOLRadio.pls");
  EXPECT_EQ(state.settings.radio_last_update, 14);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(RadioFolder())) names.push_back(entry.path().filename());
  // The comparison covers the whole folder, so a partly written or temporary file left beside the
  // cache would fail it.
  EXPECT_EQ(names, std::vector<std::string>{"TOLRadio.pls"});
  EXPECT_NE(test::ReadAll(RadioFolder() / "TOLRadio.pls").find("Rock stations"), std::string::npos);
}

TEST_F(RadioPanelLogicTest, AServerErrorKeepsTheRowsAndNamesTheDownloadError) {
  state.radio_rows = {{L"", L"kept", L"http://127.0.0.1:9/kept"}};
  test::ControlRadioFake("catalogue=500");
  // No cache: the rows stay as they were.
  RadioLoadApplied applied = Load(14);
  EXPECT_FALSE(applied.loaded);
  ASSERT_EQ(applied.status, &text_keys::kRadioDownloadError);
  EXPECT_EQ(applied.status->polish, std::wstring_view(L"Nie udało się pobrać listy radia"));
  EXPECT_EQ(state.radio_rows, (std::vector<PlaylistItem>{{L"", L"kept", L"http://127.0.0.1:9/kept"}}));

  // A stale cache: its rows are shown, with the same message.
  test::ControlRadioFake("catalogue=ok");
  ASSERT_TRUE(Load(14).loaded);
  const std::vector<PlaylistItem> cached = state.radio_rows;
  // Dating the file back 30 hours makes the load go to the server again, where it meets the error
  // and falls back on the file.
  fs::last_write_time(RadioFolder() / "TOLRadio.pls", fs::file_time_type::clock::now() - std::chrono::hours(30));
  test::ControlRadioFake("catalogue=500");
  applied = Load(15);
  EXPECT_TRUE(applied.loaded);
  // A load can succeed and still carry a status: the rows come from the cache while the message
  // reports the failed download. Callers must handle both.
  EXPECT_EQ(applied.status, &text_keys::kRadioDownloadError);
  EXPECT_EQ(state.radio_rows, cached);
  // The rows came from the cache, so the day stays 14 and does not become 15.
  EXPECT_EQ(state.settings.radio_last_update, 14);
}

TEST(RadioStation, AStationUriGetsPercent20ForSpacesAndALocalPathStaysAsItIs) {
  struct Case {
    std::wstring location;
    std::wstring opened;
  };
  const Case cases[] = {
      {L"http://127.0.0.1:9/my radio/live stream", L"http://127.0.0.1:9/my%20radio/live%20stream"},
      {L"/music/my radio.pls", L"/music/my radio.pls"},
  };
  for (const Case& c : cases) {
    player_core::PlayerState state;
    RecordingOpens opens;
    state.media_title = L"before";
    // The 4 is the row, which must reach both the selection and the stored station, and the last
    // value becomes the title. The title was set to something else above, so that the change can
    // be seen.
    const player_core::RadioRowAction action{2, 4, c.location, L"Stacja"};
    ASSERT_TRUE(OpenRadioStation(state, opens, action)) << c.location;
    EXPECT_EQ(opens.opened, std::vector<std::wstring>{c.opened});
    EXPECT_TRUE(opens.last_skip_resume);
    EXPECT_TRUE(opens.last_remember_history);
    EXPECT_TRUE(state.opened_from_radio);
    EXPECT_EQ(state.radio_selected_row, 4);
    EXPECT_EQ(state.media_title, L"Stacja");
    EXPECT_EQ(state.settings.radio_station, 4);
    EXPECT_EQ(state.settings.radio_station_list, L"TOLRadio.pls");
  }
  // A failed open, or a row that is no station, changes nothing.
  player_core::PlayerState state;
  RecordingOpens opens;
  opens.accept = false;
  EXPECT_FALSE(OpenRadioStation(state, opens, {2, 4, L"http://127.0.0.1:9/a", L"A"}));
  EXPECT_FALSE(OpenRadioStation(state, opens, {1, -1, L"TOLRadio.pls", L""}));
  EXPECT_FALSE(state.opened_from_radio);
  EXPECT_EQ(state.settings.radio_station, 0);
  // Only the first call got as far as OpenMedia, where it was refused. The row numbered -1 is
  // turned down before any open is tried.
  EXPECT_EQ(opens.opened.size(), 1u);
}

}  // namespace
}  // namespace tl
