/*
 * Checks permission calls that grant nothing outside the sandbox, playback locations taken from
 * paths, and sidecar subtitles whose extension is remembered. StoreRelatedSubtitle works in steps:
 * it checks the two paths, calls a writer, then records the extension under a key made from the
 * movie path. The record lives in a defaults store, either passed in or the process-wide one that
 * UseUserDefaultsFolder selects.
 */
#include "platform/sandbox_access.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using namespace tl::platform;
using player::platform::UserDefaultsFile;

TEST(SandboxAccess, OutsideTheSandboxNothingIsAskedOrGranted) {
  test::TempDir dir;
  const std::string movie = dir.Write("film.mkv", "x").string();
  const std::string subtitle = dir.Write("film.srt", "1").string();
  EXPECT_FALSE(IsAppSandboxed());
  RememberSelectedPath(dir.path().string());
  EXPECT_EQ(RestoreSelectedPath(movie), nullptr);
  EXPECT_FALSE(NeedsFilePermission(movie));
  EXPECT_EQ(SelectMediaFolder(movie, L"Wybierz folder playlisty"), nullptr);
  EXPECT_EQ(AccessRelatedSubtitle(movie, subtitle), nullptr);
  // A value set beforehand shows that the call clears the output even when it restores nothing.
  std::string restored = "stale";
  EXPECT_EQ(RestoreDownloadedSubtitle(movie, &restored), nullptr);
  EXPECT_EQ(restored, "");
  EXPECT_EQ(RestoreDownloadedSubtitle(movie, nullptr), nullptr);
}

TEST(SandboxAccess, LocalFilesPlayByPathAndUnexaminableOnesByNothing) {
  test::TempDir dir;
  const std::string movie = dir.Write("a b \xC5\x82.mkv", "x").string();
  EXPECT_EQ(PlaybackLocationForFile(movie), movie);
  EXPECT_EQ(PlaybackLocationForFile((dir.path() / "missing.mkv").string()), "");
  EXPECT_EQ(PlaybackLocationForFile("/no/such/folder/x.mkv"), "");
  EXPECT_EQ(PlaybackLocationForFile(""), "");
  EXPECT_EQ(PathFromLocalFileURL("file://localhost/tmp/a%20b.mkv"), "/tmp/a b.mkv");
}

TEST(SandboxAccess, SidecarSubtitlesAreStoredAndTheirExtensionRemembered) {
  test::TempDir dir;
  UserDefaultsFile defaults((dir.path() / "UserDefaults.ini").string());
  const std::string folder = dir.path().string();
  const std::string movie = folder + "/film.mkv";
  const std::string movieKey = "DownloadedSubtitleExtension:" + movie;
  struct Case {
    const char* label;
    std::string movie;
    std::string subtitle;
    std::string written;  // what the writer reports
    bool wantCalled;
    bool want;
    std::optional<std::string> wantStored;
  } cases[] = {
      {"second name", movie, folder + "/film.srt", folder + "/film.2.srt", true, true, "2.srt"},
      {"plain name", movie, folder + "/film.srt", folder + "/film.srt", true, true, "srt"},
      {"writer failed", movie, folder + "/film.srt", "", true, false, std::nullopt},
      {"written elsewhere", movie, folder + "/film.srt", folder + "/other.srt", true, false,
       std::nullopt},
      {"not beside the movie", movie, folder + "/sub/film.srt", "", false, false, std::nullopt},
      {"other name", movie, folder + "/movie.srt", "", false, false, std::nullopt},
      {"same path", movie, movie, "", false, false, std::nullopt},
      {"relative paths", "film.mkv", "film.srt", "film.srt", false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    // The store outlives each case and the key stays the same, so the srt left by the plain name
    // case would otherwise turn up in the writer failed case.
    defaults.Remove(movieKey);
    bool called = false;
    // The writer may report another name than the one asked for, and its answer decides what is
    // stored: film.2.srt without the movie's own "film." gives 2.srt. An answer that does not
    // belong to the movie, such as other.srt, makes the call return false and stores nothing.
    const bool result = StoreRelatedSubtitle(defaults, c.movie, c.subtitle, [&] {
      called = true;
      return c.written;
    });
    EXPECT_EQ(called, c.wantCalled) << c.label;
    EXPECT_EQ(result, c.want) << c.label;
    EXPECT_EQ(defaults.Get(movieKey), c.wantStored) << c.label;
  }
}

TEST(SandboxAccess, TheRememberedKeyUsesTheStandardizedMoviePath) {
  test::TempDir dir;
  UseUserDefaultsFolder(dir.path().string());
  const std::string folder = dir.path().string();
  EXPECT_TRUE(StoreRelatedSubtitle(folder + "/x/../film.mkv", folder + "/x/../film.srt",
                                   [&] { return folder + "/x/../film.pl.srt"; }));
  EXPECT_EQ(StandardUserDefaults().Get("DownloadedSubtitleExtension:" + folder + "/film.mkv"),
            "pl.srt");
  // The chosen folder is process-wide state, so it is cleared once the stored value has been read;
  // later tests would otherwise keep using this test's folder.
  UseUserDefaultsFolder("");
  EXPECT_EQ(StandardUserDefaults().path(), "");
  // The dot and the doubled slash go, c and the .. after it cancel out, and the last slash is
  // dropped. The root keeps its slash.
  EXPECT_EQ(StandardizedPath("/a/./b//c/../d/"), "/a/b/d");
  EXPECT_EQ(StandardizedPath("/"), "/");
}

}  // namespace
