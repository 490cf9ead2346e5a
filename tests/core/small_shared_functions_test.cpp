/*
 * Covers three small helpers: path and UTF-8 conversion, the choice of snapshot file names, and
 * the list of recently played media. The snapshot tests use real files in a temp folder, because
 * the result depends on what exists on disk. The history is a plain vector that the caller owns
 * and passes in on each call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/playback_history.h"
#include "core/snapshot_paths.h"
#include "core/utf8_path.h"
#include "tests/support/temp_dir.h"

namespace player_core {
namespace {

namespace fs = std::filesystem;

TEST(Utf8Path, BytesPassUnchangedBothWays) {
  // The second path is not valid UTF-8; it must still come through unchanged, or such a file could
  // not be opened again.
  for (const std::string& bytes : {std::string("/tmp/zażółć.mkv"), std::string("/tmp/\xff\xfe bad.mkv"), std::string("")}) {
    EXPECT_EQ(PathToUtf8(PathFromUtf8(bytes)), bytes);
    EXPECT_EQ(PathFromUtf8(bytes).native(), bytes);
  }
}

TEST(SnapshotPaths, DefaultNames) {
  // The media's extension stays in the name, so film.mkv and film.mp4 get different snapshots.
  EXPECT_EQ(DefaultSnapshotName("/m/film.mkv"), "film.mkv_snapshot.jpg");
  // Nothing follows the last slash, so a fixed name takes the place of the file name.
  EXPECT_EQ(DefaultSnapshotName("http://host/live/"), "Tolvane_snapshot.jpg");
  EXPECT_EQ(DefaultSnapshotName(""), "Tolvane_snapshot.jpg");
  // The dialog edits the name as text: each byte that is no UTF-8 becomes "_", and only it.
  EXPECT_EQ(DefaultSnapshotName("/m/film\xFF.mkv"), "film_.mkv_snapshot.jpg");
  // The valid pair C3 A9 stays as é, while E9 and FE are replaced one by one, giving two
  // underscores.
  EXPECT_EQ(DefaultSnapshotName("/m/\xC3\xA9t\xE9\xFE.mkv"), "\xC3\xA9t__.mkv_snapshot.jpg");
}

TEST(SnapshotPaths, DefaultPathBesideALocalFileElseInTheFallback) {
  test::TempDir dir;
  const fs::path film = dir.Write("film.mkv", "x");
  EXPECT_EQ(DefaultSnapshotPath(film, "/desk"), dir.path() / "film.mkv_snapshot.jpg");
  EXPECT_EQ(DefaultSnapshotPath("http://host/show/ep1.mp4", "/desk"), fs::path("/desk/ep1.mp4_snapshot.jpg"));
  // A local path counts as beside the media only if the file exists; otherwise its name moves to
  // the fallback folder.
  EXPECT_EQ(DefaultSnapshotPath(dir.path() / "missing.mkv", "/desk"), fs::path("/desk/missing.mkv_snapshot.jpg"));
  EXPECT_EQ(DefaultSnapshotPath(dir.path(), "/desk"), fs::path("/desk") / (dir.path().filename().native() + "_snapshot.jpg"))
      << "a folder is no media file";
}

TEST(SnapshotPaths, NextFreeNumberBesideTheMedia) {
  test::TempDir dir;
  const fs::path film = dir.Write("film.mkv", "x");
  EXPECT_EQ(NextSnapshotPath(film), dir.path() / "film.mkv_snapshot1.jpg");
  dir.Write("film.mkv_snapshot1.jpg", "j");
  dir.Write("film.mkv_snapshot2.jpg", "j");
  // Numbers 1 and 2 are taken, so the first free one is 3.
  EXPECT_EQ(NextSnapshotPath(film), dir.path() / "film.mkv_snapshot3.jpg");
  // A dangling link also takes its number: writing through it would land elsewhere.
  fs::create_symlink(dir.path() / "nowhere.jpg", dir.path() / "film.mkv_snapshot3.jpg");
  // A plain exists() follows links and would call number 3 free, so the link itself has to be
  // looked at.
  EXPECT_EQ(NextSnapshotPath(film), dir.path() / "film.mkv_snapshot4.jpg");

  // Numbered snapshots have no fallback folder: without an existing local media file the answer is
  // an empty path.
  EXPECT_EQ(NextSnapshotPath("http://host/a.mp4"), fs::path());
  EXPECT_EQ(NextSnapshotPath(dir.path() / "missing.mkv"), fs::path());
  EXPECT_EQ(NextSnapshotPath(dir.path()), fs::path());
}

TEST(PlaybackHistory, RemembersThePreviousMediaOnceAndKeepsTen) {
  std::vector<std::wstring> history;
  playback_history::Remember(history, L"", L"A");    // nothing was open
  // The second argument is the media being left and the third the one being opened; the one being
  // left is stored, here A.
  playback_history::Remember(history, L"A", L"B");
  playback_history::Remember(history, L"B", L"A");
  EXPECT_EQ(history, (std::vector<std::wstring>{L"A", L"B"}));
  playback_history::Remember(history, L"A", L"A");   // the same media again
  EXPECT_EQ(history, (std::vector<std::wstring>{L"A", L"B"}));
  playback_history::Remember(history, L"B", L"C");   // B is already the newest entry
  EXPECT_EQ(history, (std::vector<std::wstring>{L"A", L"B"}));
  playback_history::Remember(history, L"C", L"D");
  // The newest entry is C, and "c" differs from it, so it is added.
  playback_history::Remember(history, L"c", L"E");   // comparisons keep case
  EXPECT_EQ(history, (std::vector<std::wstring>{L"A", L"B", L"C", L"c"}));

  std::vector<std::wstring> full;
  // Eleven different names, m0 to m10, go into a list that holds ten, so m0 drops out.
  for (int i = 0; i < 11; ++i) playback_history::Remember(full, L"m" + std::to_wstring(i), L"next");
  ASSERT_EQ(full.size(), 10u);
  EXPECT_EQ(full.front(), L"m1") << "the 11th pushes the oldest out";
  EXPECT_EQ(full.back(), L"m10");
}

}  // namespace
}  // namespace player_core
