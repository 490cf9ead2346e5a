/*
 * Checks which file a snapshot goes to and when one is taken at all. SnapshotTargetPath turns a
 * chosen name into the JPEG path to write, tried against real files in a temporary folder. The
 * Snapshots tests pass one Recorder as both ports and feedback, then compare what was saved, asked
 * and reported. Take either saves at once beside the media or asks for a path, and SaveTo brings
 * the answer back with the media it was asked for.
 */
#include "app/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "tests/app/recorded_feedback.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(SnapshotTargetPath, AJpegNameIsKeptAndAnotherNameNeverReplacesAFileTheUserDidNotChoose) {
  test::TempDir dir;
  const fs::path d = dir.path();
  // With these two present, taken.png turns into taken.jpg, then taken1.jpg, and settles on the
  // first free name, taken2.jpg.
  dir.Write("taken.jpg", "other picture");
  dir.Write("taken1.jpg", "other picture");
  dir.Write("mine.png", "chosen");
  dir.Write("Shot.JPG", "chosen and confirmed");
  struct Case {
    const char* chosen;
    const char* target;
  };
  // Only the last extension is replaced, as x.tar.gz shows. A JPEG extension in either case keeps
  // the name even when the file exists, since the user picked exactly that one.
  const Case cases[] = {
      {"a.jpg", "a.jpg"},           {"a.jpeg", "a.jpeg"},         {"Shot.JPG", "Shot.JPG"},
      {"b.JPEG", "b.JPEG"},         {"a.png", "a.jpg"},           {"noext", "noext.jpg"},
      {"taken.png", "taken2.jpg"},  {"taken", "taken2.jpg"},      {"mine.png", "mine.jpg"},
      {"x.tar.gz", "x.tar.jpg"},    {"taken.jpg", "taken.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(tl::app::SnapshotTargetPath(d / c.chosen), d / c.target) << c.chosen;
}

TEST(SnapshotTargetPath, TheRewrittenNameIsKeptWhenItIsTheChosenFileItself) {
  test::TempDir dir;
  const fs::path real = dir.Write("real.jpg", "x");
  fs::create_hard_link(real, dir.path() / "dup.txt");
  // Both names now lead to one file, so dup.jpg exists and yet is the chosen file itself; no
  // number is added.
  fs::create_hard_link(real, dir.path() / "dup.jpg");
  EXPECT_EQ(tl::app::SnapshotTargetPath(dir.path() / "dup.txt"), dir.path() / "dup.jpg");
  // A dangling link is a taken name too.
  fs::create_symlink(dir.path() / "gone", dir.path() / "ghost.jpg");
  // An existence check that follows links would report ghost.jpg as free, because its target is
  // missing.
  EXPECT_EQ(tl::app::SnapshotTargetPath(dir.path() / "ghost.bmp"), dir.path() / "ghost1.jpg");
}

// Stands in for both interfaces and writes nothing to disk, so the tests compare the paths it was
// given, not files.
struct Recorder : test::RecordedFeedback, tl::app::SnapshotPorts {
  std::vector<std::string> asked;
  std::vector<std::string> saved;
  bool frame = true;
  bool saveWorks = true;
  std::string desktop;

  bool hasFrame() override { return frame; }
  bool saveJpeg(const std::string& path) override {
    // The path is recorded before the result is decided, so a failed save is listed as well.
    saved.push_back(path);
    return saveWorks;
  }
  void askPath(const std::string& path) override { asked.push_back(path); }
  std::string desktopFolder() override { return desktop; }
};

TEST(Snapshots, WithSnapShotDestTheNextFreeNameBesideTheMediaIsWritten) {
  test::TempDir dir;
  const std::string media = dir.Write("clip.mkv", "x").string();
  // Number 1 is in use, so the save below must go to number 2.
  dir.Write("clip.mkv_snapshot1.jpg", "earlier");
  player_core::PlayerState state;
  state.settings.snapshot_dest = true;
  Recorder recorder;
  tl::app::Snapshots snapshots(state, recorder, recorder);
  snapshots.Take(media);
  EXPECT_EQ(recorder.saved, std::vector<std::string>{media + "_snapshot2.jpg"});
  EXPECT_EQ(recorder.statuses, std::vector<std::wstring>{L"Zrzut ekranu zapisany"});
  EXPECT_TRUE(recorder.asked.empty());

  recorder.saveWorks = false;
  snapshots.Take(media);
  EXPECT_EQ(recorder.statuses.back(), L"Nie udało się zapisać zdjęcia");
}

TEST(Snapshots, WithoutAPlaceBesideTheMediaTheFolderErrorShows) {
  player_core::PlayerState state;
  state.settings.snapshot_dest = true;
  Recorder recorder;
  tl::app::Snapshots snapshots(state, recorder, recorder);
  // An address has no folder to write into. With the setting on this ends in an error message, and
  // nothing is saved.
  snapshots.Take("http://127.0.0.1/stream.ts");
  EXPECT_TRUE(recorder.saved.empty());
  EXPECT_EQ(recorder.statuses, std::vector<std::wstring>{L"Nie można ustalić katalogu dla zdjęcia"});
}

TEST(Snapshots, OtherwiseTheSaveDialogAsksAndItsAnswerCountsOnlyForTheSameMedia) {
  test::TempDir dir;
  const std::string media = dir.Write("clip.mkv", "x").string();
  player_core::PlayerState state;
  Recorder recorder;
  tl::app::Snapshots snapshots(state, recorder, recorder);
  snapshots.Take(media);
  // Take only asks and returns. The name offered carries no number, unlike the ones written
  // directly.
  EXPECT_EQ(recorder.asked, std::vector<std::string>{media + "_snapshot.jpg"});
  EXPECT_TRUE(recorder.saved.empty());

  // The second argument is the media as it is when the answer arrives; it differs from the one
  // Take was given, so the answer is dropped without a message.
  snapshots.SaveTo((dir.path() / "other.jpg").string(), dir.path().string() + "/next.mkv");
  EXPECT_TRUE(recorder.saved.empty()) << "the media changed while the dialog was open";
  EXPECT_TRUE(recorder.statuses.empty());

  // The answer goes through the same renaming as in the SnapshotTargetPath tests: pic.PNG is saved
  // as pic.jpg.
  snapshots.SaveTo((dir.path() / "pic.PNG").string(), media);
  EXPECT_EQ(recorder.saved, std::vector<std::string>{(dir.path() / "pic.jpg").string()});
  EXPECT_EQ(recorder.statuses, std::vector<std::wstring>{L"Zrzut ekranu zapisany"});
}

TEST(Snapshots, AStreamOffersItsNameInTheDesktopFolder) {
  player_core::PlayerState state;
  Recorder recorder;
  recorder.desktop = "/home/u/Pulpit";
  tl::app::Snapshots snapshots(state, recorder, recorder);
  // Only the last part of the address goes into the offered name; the live folder is left out.
  snapshots.Take("http://127.0.0.1/live/stream.ts");
  EXPECT_EQ(recorder.asked, std::vector<std::string>{"/home/u/Pulpit/stream.ts_snapshot.jpg"});
}

TEST(Snapshots, NoFrameOrNoVideoDoesNothingAtAll) {
  test::TempDir dir;
  const std::string media = dir.Write("clip.mkv", "x").string();
  for (const bool dest : {false, true}) {
    // Each pair breaks one condition alone: the first has no frame, the second has a frame but the
    // media is audio only.
    for (const auto& [frame, audioOnly] : {std::pair{false, false}, std::pair{true, true}}) {
      player_core::PlayerState state;
      state.settings.snapshot_dest = dest;
      state.audio_only = audioOnly;
      Recorder recorder;
      recorder.frame = frame;
      tl::app::Snapshots snapshots(state, recorder, recorder);
      snapshots.Take(media);
      // Called without a dialog before it, so SaveTo has to check both conditions itself.
      snapshots.SaveTo((dir.path() / "a.jpg").string(), media);
      EXPECT_TRUE(recorder.asked.empty());
      EXPECT_TRUE(recorder.saved.empty());
      EXPECT_TRUE(recorder.statuses.empty());
    }
  }
}

}  // namespace
