#include "app/dialog_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tl::FileSelection;
using Purpose = tl::FileSelectionPurpose;
using Paths = std::vector<std::string>;

struct Recorder {
  std::vector<std::string> calls;

  tl::app::PlaylistDialogPorts Ports() {
    tl::app::PlaylistDialogPorts ports;
    ports.save = [this](const std::wstring& path) { calls.push_back("save " + std::string(path.begin(), path.end())); };
    ports.import = [this](const Paths& paths, tl::PlaylistImportMode mode, bool recursive) {
      std::string call = "import mode " + std::to_string(static_cast<int>(mode)) + (recursive ? " flagged" : "");
      for (const std::string& path : paths) call += " " + path;
      calls.push_back(call);
    };
    ports.rememberSelectedPath = [this](const std::string& path) { calls.push_back("remember " + path); };
    return ports;
  }
};

TEST(DialogResults, PlaylistDialogsAreTheRootsAndSeveralChosenFilesAppendAndPlay) {
  struct Case {
    Purpose purpose;
    Paths paths;
    bool handled;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {Purpose::kSavePlaylist, {"/p/list.pls"}, true, {"save /p/list.pls"}},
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
    EXPECT_EQ(tl::app::TakePlaylistDialog(FileSelection{c.purpose, c.paths, {}}, recorder.Ports()), c.handled)
        << static_cast<int>(c.purpose);
    EXPECT_EQ(recorder.calls, c.calls) << static_cast<int>(c.purpose);
  }
}

TEST(DialogResults, TheSnapshotDialogSavesOnlyAChosenPath) {
  std::vector<std::string> saved;
  tl::app::RootDialogs dialogs([&](const std::string& path) { saved.push_back(path); });
  dialogs.Take({Purpose::kSaveSnapshot, {}, {}});
  dialogs.Take({Purpose::kSaveSnapshot, {"/p/shot.jpg"}, {}});
  EXPECT_EQ(saved, Paths{"/p/shot.jpg"});
}

TEST(DialogResults, TheVoiceSampleGetsTheChosenFileOrAnEmptyPathOnce) {
  tl::app::RootDialogs dialogs([](const std::string&) {});
  std::vector<std::wstring> answers;
  int opened = 0;
  const auto open = [&] { ++opened; };
  dialogs.RequestVoiceSample([&](const std::wstring& path) { answers.push_back(L"first " + path); }, open);
  dialogs.RequestVoiceSample([&](const std::wstring& path) { answers.push_back(L"second " + path); }, open);
  dialogs.Take({Purpose::kVoiceSample, {"/v/głos.wav", "/v/other.wav"}, {}});
  dialogs.Take({Purpose::kVoiceSample, {"/v/late.wav"}, {}});
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(answers, std::vector<std::wstring>{L"second /v/głos.wav"}) << "the replaced request is never answered";

  dialogs.RequestVoiceSample([&](const std::wstring& path) { answers.push_back(L"closed [" + path + L"]"); }, open);
  dialogs.Take({Purpose::kVoiceSample, {}, {}});
  EXPECT_EQ(answers.back(), L"closed []");
}

TEST(DialogResults, AnotherSubtitleTrackThanTheRestoredDownloadForgetsIt) {
  int forgotten = 0;
  std::string restored = "/m/film.srt";
  tl::app::SubtitleTrackChosen(L"/m/film.srt", restored, [&] { ++forgotten; });
  EXPECT_EQ(forgotten, 0);
  EXPECT_EQ(restored, "/m/film.srt");
  tl::app::SubtitleTrackChosen(L"", restored, [&] { ++forgotten; });
  EXPECT_EQ(forgotten, 1);
  EXPECT_EQ(restored, "");
  tl::app::SubtitleTrackChosen(L"/m/other.srt", restored, [&] { ++forgotten; });
  EXPECT_EQ(forgotten, 1) << "nothing restored, nothing to forget";
}

}  // namespace
