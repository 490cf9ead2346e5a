/*
 * Checks where dropped paths go: playlist documents to the import, .srt files to the subtitle
 * queue, and other files to the player or to another copy of the program. A fake set of targets
 * turns each call into a string, and the tests compare the whole list, so an extra call fails as
 * well as a missing one. Single paths run through the Drop helper, which builds fresh settings and
 * targets each time; drops of several paths call OpenDroppedPaths directly.
 */
#include "app/dropped_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/state.h"
#include "tests/support/temp_dir.h"

namespace {

using tl::PlaylistImportMode;

// The answer to hasPlayer is set by the test through mediaPlaying; the other overrides only write
// down what they were given.
struct Recorder : tl::app::DropTargets {
  std::vector<std::string> calls;
  bool mediaPlaying = false;

  void import(const std::vector<std::string>& paths, PlaylistImportMode mode, bool recursive) override {
    // Paths are joined with " + ", so one import of two files reads differently from two imports
    // of one file each.
    std::string listed;
    for (const std::string& path : paths) listed += (listed.empty() ? "" : " + ") + path;
    calls.push_back("import " + listed + " mode " + std::to_string(static_cast<int>(mode)) +
                    (recursive ? " recursive" : ""));
  }
  bool QueueSubtitle(const std::string& path) override {
    calls.push_back("subtitle " + path);
    return true;
  }
  bool hasPlayer() override { return mediaPlaying; }
  void OpenInNewInstance(const std::string& path) override { calls.push_back("new instance " + path); }
  void OpenChosenMedia(const std::string& path) override { calls.push_back("open " + path); }
};

// Runs one path through OpenDroppedPath and returns the calls it caused. singleFile tells a file
// handed over on its own from one that was dropped, and together with playing and oneWindow it
// decides about a new copy.
std::vector<std::string> Drop(const std::string& path, bool singleFile, PlaylistImportMode mode, bool playing,
                              bool oneWindow) {
  player_setup::State settings;
  settings.one_window = oneWindow;
  Recorder recorder;
  recorder.mediaPlaying = playing;
  tl::platform::AccessToken subtitleToken;
  tl::app::OpenDroppedPath(path, singleFile, mode, settings, subtitleToken, recorder);
  return recorder.calls;
}

// Replace arrives as mode 2, while Append and AppendAndPlay both arrive as mode 1. The ending is
// matched in any case, and neither singleFile nor a playing media changes the result.
TEST(DroppedFiles, PlaylistDocumentsAreImportedOneDroppedAloneReplacesItsRows) {
  test::TempDir dir;
  const std::string folder = (dir.path() / "lists.pls").string();
  // A real folder whose name ends like a playlist: it must take the same way as a document.
  std::filesystem::create_directory(folder);
  struct Case {
    std::string path;
    PlaylistImportMode mode;
    std::string want;
  };
  const Case cases[] = {
      {"/m/list.pls", PlaylistImportMode::Replace, "import /m/list.pls mode 2"},
      {"/m/LIST.M3U", PlaylistImportMode::Replace, "import /m/LIST.M3U mode 2"},
      {"/m/list.pls", PlaylistImportMode::AppendAndPlay, "import /m/list.pls mode 1"},
      {"/m/list.m3u", PlaylistImportMode::Append, "import /m/list.m3u mode 1"},
      // The import looks whether it is a folder.
      {folder, PlaylistImportMode::Replace, "import " + folder + " mode 2"},
  };
  for (const Case& c : cases) {
    for (const bool singleFile : {false, true}) {
      EXPECT_EQ(Drop(c.path, singleFile, c.mode, true, true), std::vector<std::string>{c.want}) << c.path;
    }
  }
}

// The mode, the playing media and the one-window setting differ between the two calls, yet the
// subtitle call stays the same.
TEST(DroppedFiles, SubRipFilesOfAnyCaseBecomeTheMoviesSubtitle) {
  for (const char* path : {"/m/film.srt", "/m/FILM.SRT", "/m/film.Srt"}) {
    EXPECT_EQ(Drop(path, false, PlaylistImportMode::Replace, true, false),
              std::vector<std::string>{std::string("subtitle ") + path});
    EXPECT_EQ(Drop(path, true, PlaylistImportMode::AppendAndPlay, false, true),
              std::vector<std::string>{std::string("subtitle ") + path})
        << "without a player the media menu says so itself";
  }
}

// All three facts must hold for a new copy. The cases switch them off one at a time, then all
// together, and each of those opens the file here instead.
TEST(DroppedFiles, OnlyAFileHandedOverWhileAMediaPlaysWithOneWindowOnOpensAnotherCopy) {
  struct Case {
    bool singleFile;
    bool playing;
    bool oneWindow;
    bool newInstance;
  };
  const Case cases[] = {
      {true, true, true, true},    {true, true, false, false},  {true, false, true, false},
      {false, true, true, false},  {false, false, false, false},
  };
  for (const Case& c : cases) {
    const std::string path = "/m/film b.mkv";
    const auto calls = Drop(path, c.singleFile, PlaylistImportMode::AppendAndPlay, c.playing, c.oneWindow);
    EXPECT_EQ(calls, std::vector<std::string>{(c.newInstance ? "new instance " : "open ") + path})
        << c.singleFile << c.playing << c.oneWindow;
  }
}

// The bytes FF and FE cannot occur in UTF-8. Such a path must still be sorted by its ending and
// reach the target byte for byte, so nothing on the way may convert it with loss or throw.
TEST(DroppedFiles, ANameThatIsNoUtf8StillFindsItsWay) {
  EXPECT_EQ(Drop("/m/\xFF\xFE.pls", false, PlaylistImportMode::Replace, false, false),
            std::vector<std::string>{"import /m/\xFF\xFE.pls mode 2"});
  EXPECT_EQ(Drop("/m/\xFF.mkv", false, PlaylistImportMode::Replace, false, false),
            std::vector<std::string>{"open /m/\xFF.mkv"});
}

// Subtitles are taken out first and queued in their order; what is left decides the rest. A single
// document dropped alone replaces the rows (mode 2), but next to a subtitle it is appended (mode
// 1). Two or more remaining files go into one import in mode 1.
TEST(DroppedFiles, OfSeveralDroppedFilesTheFirstPlaysAndTheRestWaitInThePlaylist) {
  using Calls = std::vector<std::string>;
  struct Case {
    std::vector<std::string> paths;
    Calls want;
  };
  const Case cases[] = {
      {{"/m/a.mkv"}, {"open /m/a.mkv"}},
      {{"/m/list.pls"}, {"import /m/list.pls mode 2"}},
      {{"/m/a.mkv", "/m/b.mkv", "/m/c.mp3"}, {"import /m/a.mkv + /m/b.mkv + /m/c.mp3 mode 1"}},
      // One import takes two documents; a second one would be refused while the first runs.
      {{"/m/one.pls", "/m/two.m3u"}, {"import /m/one.pls + /m/two.m3u mode 1"}},
      {{"/m/a.mkv", "/m/a.srt", "/m/b.mkv"}, {"subtitle /m/a.srt", "import /m/a.mkv + /m/b.mkv mode 1"}},
      // A film with its subtitles: the film alone is left, and opens as a lone file would.
      {{"/m/a.srt", "/m/a.mkv"}, {"subtitle /m/a.srt", "open /m/a.mkv"}},
      {{"/m/a.srt", "/m/list.pls"}, {"subtitle /m/a.srt", "import /m/list.pls mode 1"}},
      {{"/m/a.srt", "/m/b.srt"}, {"subtitle /m/a.srt", "subtitle /m/b.srt"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    player_setup::State settings;
    settings.one_window = true;  // a drop never starts another copy
    Recorder recorder;
    recorder.mediaPlaying = true;
    tl::platform::AccessToken subtitleToken;
    tl::app::OpenDroppedPaths(c.paths, settings, subtitleToken, recorder);
    EXPECT_EQ(recorder.calls, c.want) << (c.paths.empty() ? "none" : c.paths.front());
  }
}

}  // namespace
