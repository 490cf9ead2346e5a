/*
 * Checks how answers from the file dialogs are sorted out. The playlist dialogs go to one set of
 * ports and the snapshot and voice sample dialogs to another, and fake ports write down the calls
 * that reach them. A playlist selection is passed in with fresh ports and comes back as handled or
 * left to the caller. The voice sample spans two steps, a request that stores a callback and a
 * later selection that answers it, so those steps share one RootDialogs object.
 */
#include "app/dialog_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tl::FileSelection;
using Purpose = tl::FileSelectionPurpose;
using Paths = std::vector<std::string>;

// Keeps one string per port call in a single list, so a comparison covers the order of the calls
// as well as their arguments.
struct Recorder : tl::app::PlaylistDialogPorts {
  std::vector<std::string> calls;

  // Each wide character is cut to one char, which is right only for ASCII paths; the save cases
  // keep to those.
  void save(const std::wstring& path) override { calls.push_back("save " + std::string(path.begin(), path.end())); }
  void import(const Paths& paths, tl::PlaylistImportMode mode, bool recursive) override {
    std::string call = "import mode " + std::to_string(static_cast<int>(mode)) + (recursive ? " flagged" : "");
    for (const std::string& path : paths) call += " " + path;
    calls.push_back(call);
  }
  void rememberSelectedPath(const std::string& path) override { calls.push_back("remember " + path); }
};

struct RootDialogRecorder : tl::app::RootDialogPorts {
  std::vector<std::string> saved;
  int opened = 0;

  void saveSnapshot(const std::string& path) override { saved.push_back(path); }
  void openVoiceSampleDialog() override { ++opened; }
};

// A chosen file is remembered even when the selection is left to the caller: one video gives
// handled false with "remember /a", while two videos become an import in mode 1. A cancelled save
// is still handled, though it makes no call.
TEST(DialogResults, PlaylistDialogsAreTheRootsAndSeveralChosenFilesAppendAndPlay) {
  struct Case {
    Purpose purpose;
    Paths paths;
    bool handled;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {Purpose::kSavePlaylist, {"/p/list.pls"}, true, {"save /p/list.pls"}},
      // Saved as PLS, so only a name the reader takes for PLS can be loaded back.
      {Purpose::kSavePlaylist, {"/p/saved"}, true, {"save /p/saved.pls"}},
      {Purpose::kSavePlaylist, {"/p/Lista.PLS"}, true, {"save /p/Lista.PLS"}},
      {Purpose::kSavePlaylist, {"/p/mix.m3u"}, true, {"save /p/mix.m3u.pls"}},
      {Purpose::kSavePlaylist, {"/p/v1.0/saved"}, true, {"save /p/v1.0/saved.pls"}},
      {Purpose::kSavePlaylist, {}, true, {}},
      {Purpose::kAddPlaylistFiles, {"/a", "/b"}, true, {"remember /a", "remember /b", "import mode 0 /a /b"}},
      {Purpose::kImportPlaylist, {"/l.m3u"}, true, {"remember /l.m3u", "import mode 0 /l.m3u"}},
      {Purpose::kAddPlaylistFolder, {"/d"}, true, {"remember /d", "import mode 0 /d"}},
      {Purpose::kAddPlaylistFolderFlagged, {"/d"}, true, {"remember /d", "import mode 0 flagged /d"}},
      {Purpose::kOpenVideo, {"/a", "/b"}, true, {"remember /a", "remember /b", "import mode 1 /a /b"}},
      {Purpose::kOpenVideo, {"/a"}, false, {"remember /a"}},
      {Purpose::kOpenSubtitles, {"/s.srt"}, false, {"remember /s.srt"}},
      {Purpose::kOpenAudio, {}, false, {}},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    EXPECT_EQ(tl::app::TakePlaylistDialog(FileSelection{c.purpose, c.paths, {}}, recorder), c.handled)
        << static_cast<int>(c.purpose);
    EXPECT_EQ(recorder.calls, c.calls) << static_cast<int>(c.purpose);
  }
}

// The first selection has no path, as after a cancel, and must leave no trace; only the second is
// saved.
TEST(DialogResults, TheSnapshotDialogSavesOnlyAChosenPath) {
  RootDialogRecorder ports;
  tl::app::RootDialogs dialogs(ports);
  dialogs.Take({Purpose::kSaveSnapshot, {}, {}});
  dialogs.Take({Purpose::kSaveSnapshot, {"/p/shot.jpg"}, {}});
  EXPECT_EQ(ports.saved, Paths{"/p/shot.jpg"});
  EXPECT_EQ(ports.opened, 0);
}

// A new request replaces the callback still waiting, and an answer uses it up. So of four paths
// offered to two requests only "/v/głos.wav" arrives, at the second callback. A cancel answers
// too, with an empty path.
TEST(DialogResults, TheVoiceSampleGetsTheChosenFileOrAnEmptyPathOnce) {
  RootDialogRecorder ports;
  tl::app::RootDialogs dialogs(ports);
  std::vector<std::wstring> answers;
  dialogs.RequestVoiceSample([&](const std::wstring& path) { answers.push_back(L"first " + path); });
  dialogs.RequestVoiceSample([&](const std::wstring& path) { answers.push_back(L"second " + path); });
  dialogs.Take({Purpose::kVoiceSample, {"/v/głos.wav", "/v/other.wav"}, {}});
  dialogs.Take({Purpose::kVoiceSample, {"/v/late.wav"}, {}});
  EXPECT_EQ(ports.opened, 2);
  EXPECT_TRUE(ports.saved.empty());
  EXPECT_EQ(answers, std::vector<std::wstring>{L"second /v/głos.wav"}) << "the replaced request is never answered";

  dialogs.RequestVoiceSample([&](const std::wstring& path) { answers.push_back(L"closed [" + path + L"]"); });
  dialogs.Take({Purpose::kVoiceSample, {}, {}});
  EXPECT_EQ(answers.back(), L"closed []");
}

// The restored path is passed by reference and emptied when another track is chosen. True comes
// back only when something was forgotten, so the third call, with nothing restored any more, gives
// false.
TEST(DialogResults, AnotherSubtitleTrackThanTheRestoredDownloadForgetsIt) {
  std::string restored = "/m/film.srt";
  EXPECT_FALSE(tl::app::SubtitleTrackChosen(L"/m/film.srt", restored));
  EXPECT_EQ(restored, "/m/film.srt");
  EXPECT_TRUE(tl::app::SubtitleTrackChosen(L"", restored));
  EXPECT_EQ(restored, "");
  EXPECT_FALSE(tl::app::SubtitleTrackChosen(L"/m/other.srt", restored)) << "nothing restored, nothing to forget";
}

}  // namespace
