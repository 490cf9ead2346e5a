/*
 * Checks how media locations are classified and looked up on disk, and how playback requests are
 * passed on to the narrator, the panels and the application. The location tests use tables and a
 * temporary folder with links. The playback tests share a fixture that joins one host to fakes and
 * a recording shell. Each drives the host, then reads the player state, a fake or the shell's
 * record to see where the request went.
 */
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "host/filesystem_url_host.h"
#include "host/playback_host.h"
#include "tests/core/fake_osd_host.h"
#include "tests/lector/presenter_fake_host.h"
#include "tests/support/temp_dir.h"

namespace tl {
namespace {

TEST(FilesystemUrlHost, OnlyTheFirstSeparatorAfterASchemeMakesAUri) {
  const struct {
    const wchar_t* text;
    bool uri;
  } cases[] = {
      {L"rtsp://host/x", true}, {L"a+b.c-d://x", true},    {L"RTSP://x", true},    {L"h2://x", true},
      {L"://x", false},         {L"1ftp://x", false},      {L"c:\\movie.mkv", false}, {L"ab", false},
      {L"ft p://x", false},     {L"a_b://x", false},       {L"C:/x://y", false},  {L"http:/x", false},
      {L"", false},             {L"ż://x", false},
  };
  FilesystemUrlHost host;
  for (const auto& c : cases) EXPECT_EQ(host.IsMediaLocationUri(c.text), c.uri) << std::wstring(c.text).size();
}

TEST(FilesystemUrlHost, ExistingFilesAreRegularFilesReachedThroughLinks) {
  test::TempDir folder;
  const auto file = folder.Write("film ł.mkv", "x");
  std::filesystem::create_directory(folder.path() / "dir");
  std::filesystem::create_symlink(file, folder.path() / "to-file");
  std::filesystem::create_symlink(folder.path() / "dir", folder.path() / "to-dir");
  // The target is never created; making a link does not need it to exist, but the lookup follows
  // the link and finds nothing.
  std::filesystem::create_symlink(folder.path() / "gone", folder.path() / "dangling");
  const auto wide = [&](const std::string& name) {
    const std::string utf8 = (folder.path() / name).string();
    return std::wstring(utf8.begin(), utf8.end());  // ASCII names only below
  };
  FilesystemUrlHost host;
  EXPECT_TRUE(host.IsExistingFile(folder.path().wstring() + L"/film \u0142.mkv"));
  EXPECT_TRUE(host.IsExistingFile(wide("to-file")));
  EXPECT_FALSE(host.IsExistingFile(wide("dir")));
  EXPECT_FALSE(host.IsExistingFile(wide("to-dir")));
  EXPECT_FALSE(host.IsExistingFile(wide("dangling")));
  EXPECT_FALSE(host.IsExistingFile(wide("missing")));
  EXPECT_FALSE(host.IsExistingFile(L""));
  // A lone surrogate has no valid UTF-8 form; the answer must be false, and an exception would
  // fail the test.
  EXPECT_FALSE(host.IsExistingFile(std::wstring(L"bad\xD800surrogate")));
}

TEST(FilesystemUrlHost, NormalizingKeepsTheTextAndNeedsAnOutput) {
  FilesystemUrlHost host;
  std::wstring out = L"before";
  // The outer and inner spaces must survive, so normalizing neither trims nor escapes.
  EXPECT_TRUE(host.NormalizeMediaLocation(L" http://x/a b ", &out));
  EXPECT_EQ(out, L" http://x/a b ");
  EXPECT_FALSE(host.NormalizeMediaLocation(L"http://x", nullptr));
}

// Records what the host asks of the application.
class RecordingShell final : public PlaybackShell {
 public:
  bool ReopenMedia(const std::wstring& path, std::function<void(bool)> done) override {
    // Whether a completion was given has to be noted before the move below, which leaves done in
    // an unspecified state.
    calls.push_back(std::string("reopen ") + (done ? "with" : "without") + " completion");
    reopened = path;
    // Kept rather than called, so a test decides when the reopening finishes and with what
    // outcome.
    completion = std::move(done);
    return reopenResult;
  }
  void ShowStatus(const std::wstring& text) override { shown.push_back(text); }

  std::vector<std::string> calls;
  std::vector<std::wstring> shown;
  std::wstring reopened;
  std::function<void(bool)> completion;
  bool reopenResult = true;
};

// Member order matters: the narrator is built on its fake host, the playback host on the four
// members before it, and the references at the end are short names for the shell's fields.
class PlaybackHostTest : public ::testing::Test {
 protected:
  player_core::PlayerState state;
  test::PresenterFakeHost narratorHost;
  player_core::RozoziZIPresenter narrator{narratorHost};
  test::FakeOsdHost panels;
  RecordingShell shell;
  PlaybackHost host{state, narrator, panels, shell};
  std::vector<std::string>& calls = shell.calls;
  std::vector<std::wstring>& shown = shell.shown;
  std::wstring& reopened = shell.reopened;
  std::function<void(bool)>& completion = shell.completion;
  bool& reopenResult = shell.reopenResult;
};

// The narrator and the panels are the host's own to reach; the application hears only the
// status line.
TEST_F(PlaybackHostTest, TheNarratorAndThePanelsAreReachedDirectlyAndTheShellGetsOnlyTheStatus) {
  // A non-zero interval first, so that the zero after StopLector can only come from the stop.
  narratorHost.sync_interval_ms = 200;
  host.StopLector();
  EXPECT_EQ(narratorHost.sync_interval_ms, 0u) << "the narrator's sync stopped";
  host.ApplyLectorVolume();
  host.SetLectorPaused(true);
  host.SetLectorPaused(false);
  // The wake times are compared with this fake clock, so they must be set from it and lie ahead of
  // it.
  panels.now_ms = 50000;
  host.RefreshPlaybackState();
  EXPECT_GT(state.osd.top_wake_until_ms, 50000u);
  EXPECT_GT(state.osd.bottom_wake_until_ms, 50000u);
  host.ShowText(L"Pauza");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(shown, std::vector<std::wstring>{L"Pauza"});
}

TEST_F(PlaybackHostTest, PassthroughBlocksTheVolumeAndSaysSoInTheUiLanguage) {
  const struct {
    bool spdif, hdmi, blocked;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  // Either flag alone blocks the volume. The last row leaves both set for the messages shown
  // below.
  for (const auto& c : cases) {
    state.settings.audio_spdif = c.spdif;
    state.settings.audio_hdmi_passthrough = c.hdmi;
    EXPECT_EQ(host.VolumeControlBlocked(), c.blocked) << c.spdif << c.hdmi;
  }
  // With no translation stored the built-in Polish text appears; once the entry exists the next
  // call shows it, so the text is looked up on each call.
  host.ShowVolumeControlBlocked();
  state.settings.translations["PassthroughVolumeControl"] = L"The receiver controls passthrough volume.";
  host.ShowVolumeControlBlocked();
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"Głośność passthrough reguluje urządzenie odbiorcze.",
                                              L"The receiver controls passthrough volume."}));
}

TEST_F(PlaybackHostTest, ReopeningPassesThePathAndTheAsynchronousOutcomeOnlyThroughItsCompletion) {
  // The shell's refusal must come back as the return value. It stays in force for the asynchronous
  // call, whose outcome is still true because it comes from the completion alone.
  reopenResult = false;
  EXPECT_FALSE(host.ReopenStoppedMedia(state, L"/m/a.mkv"));
  EXPECT_EQ(reopened, L"/m/a.mkv");
  bool outcome = false;
  host.ReopenStoppedMediaAsync(state, L"/m/b.mkv", [&outcome](bool opened) { outcome = opened; });
  EXPECT_EQ(calls, (std::vector<std::string>{"reopen without completion", "reopen with completion"}));
  // Calling an empty std::function throws, so the test stops here if no completion arrived.
  ASSERT_TRUE(completion);
  completion(true);
  EXPECT_TRUE(outcome);
}

}  // namespace
}  // namespace tl
