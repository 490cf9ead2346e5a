/*
 * Checks where subtitle bytes end up on disk: in the film's folder, under the film's name, with a
 * supported extension, and never over a different file. Each test works in its own temporary
 * folder and compares both the returned path and the folder's listing, so a file written in the
 * wrong place shows up as an extra name. The last test takes its bytes and extension from an
 * archive, joining the reader to the storing step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix_subtitle_platform.h"
#include "subtitles/save_subtitle_beside_media.h"
#include "subtitles/subtitle_archive.h"
#include "tests/subtitles/subtitle_archive_fixtures.h"
#include "tests/support/temp_dir.h"

namespace player::core::subtitle_services {
namespace {

namespace fs = std::filesystem;

// Sorted because a directory iterator promises no order. Subfolders appear by name only, and their
// contents are not listed.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveSubtitleBesideMediaTest : public ::testing::Test {
 protected:
  std::shared_ptr<const SubtitlePlatformServices> platform_ = player::platform::CreatePosixSubtitlePlatform({});
  test::TempDir dir_;
  const std::vector<uint8_t> data_ = {'1', '\n'};
};

TEST_F(SaveSubtitleBesideMediaTest, TargetsAndRefusals) {
  struct Case {
    const char* media;      // inside a fresh folder
    const wchar_t* extension;
    const char* stored;     // null: refused, nothing written
  };
  // The extension is lowered before use. A film already called "film.srt" is refused, in either
  // case, since the target would be the film itself. A leading dot belongs to the name, so
  // ".hidden" is kept whole, and a dot in a folder's name is not cut. A backslash is an ordinary
  // character in a POSIX file name. "dir/" names no file, and ".nfo" and "srt" are not supported
  // extensions.
  const Case cases[] = {
      {"Film.mkv", L".SRT", "Film.srt"},
      {"film.srt", L".srt", nullptr},
      {"film.SRT", L".srt", nullptr},
      {".hidden", L".srt", ".hidden.srt"},
      {"dir.x2/film", L".srt", "dir.x2/film.srt"},
      {"a.b.avi", L".ass", "a.b.ass"},
      {"a\\b.mkv", L".sub", "a\\b.sub"},
      {"dir/", L".srt", nullptr},
      {"Film.mkv", L".nfo", nullptr},
      {"Film.mkv", L"srt", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh folder for each row keeps one row's file from pushing the next onto a numbered name.
    const fs::path folder = dir_.path() / std::to_string(n++);
    fs::create_directories(folder / "dir.x2");
    fs::create_directories(folder / "dir");
    const std::wstring media = (folder / c.media).wstring();
    // Filled beforehand to show that a refusal clears the output.
    std::wstring stored = L"stale";
    EXPECT_EQ(SaveSubtitleBesideMedia(*platform_, media, c.extension, data_, &stored), c.stored != nullptr) << c.media;
    if (c.stored == nullptr) {
      EXPECT_TRUE(stored.empty()) << c.media;
      EXPECT_EQ(Names(folder), (std::vector<std::string>{"dir", "dir.x2"})) << c.media;
    } else {
      EXPECT_EQ(stored, (folder / c.stored).wstring());
      EXPECT_EQ(test::ReadAll(folder / c.stored), "1\n");
    }
  }
  std::wstring stored;
  // An empty media path, empty data and a missing output pointer are each refused.
  EXPECT_FALSE(SaveSubtitleBesideMedia(*platform_, L"", L".srt", data_, &stored));
  EXPECT_FALSE(SaveSubtitleBesideMedia(*platform_, (dir_.path() / "F.mkv").wstring(), L".srt", {}, &stored));
  EXPECT_FALSE(SaveSubtitleBesideMedia(*platform_, (dir_.path() / "F.mkv").wstring(), L".srt", data_, nullptr));
}

TEST_F(SaveSubtitleBesideMediaTest, NeverReplacesAFile) {
  const std::wstring media = dir_.Write("Film.mkv", "movie").wstring();
  dir_.Write("Film.srt", "another subtitle");
  std::wstring stored;
  ASSERT_TRUE(SaveSubtitleBesideMedia(*platform_, media, L".srt", data_, &stored));
  EXPECT_EQ(stored, (dir_.path() / "Film.1.srt").wstring());
  EXPECT_EQ(test::ReadAll(dir_.path() / "Film.srt"), "another subtitle");
  // The same bytes again: "Film.srt" differs, but "Film.1.srt" already holds them, so its path is
  // returned and no "Film.2.srt" appears.
  ASSERT_TRUE(SaveSubtitleBesideMedia(*platform_, media, L".srt", data_, &stored));
  EXPECT_EQ(stored, (dir_.path() / "Film.1.srt").wstring()) << "the equal file is reused";
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"Film.1.srt", "Film.mkv", "Film.srt"}));
}

// Entry names climbing out, absolute, with backslashes, NUL or invalid UTF-8 only lend
// their extension: the subtitle lands beside the movie under the movie's name.
TEST_F(SaveSubtitleBesideMediaTest, HostileEntryNamesStoreOnlyBesideTheMovie) {
  const std::vector<uint8_t> archive = test::SubtitleArchive("hostile_names");
  SubtitleArchiveEntry entry;
  ASSERT_TRUE(ReadSubtitleArchive(archive.data(), archive.size(), nullptr, &entry));
  const fs::path folder = dir_.path() / "m";
  fs::create_directory(folder);
  // The film is never created, as storing needs only its path.
  const std::wstring media = (folder / "Film.mkv").wstring();
  std::wstring stored;
  ASSERT_TRUE(SaveSubtitleBesideMedia(*platform_, media, entry.extension, entry.data, &stored));
  EXPECT_EQ(stored, (folder / "Film.srt").wstring());
  // Listing the outer folder would reveal an entry name that had climbed out with "..".
  EXPECT_EQ(Names(dir_.path()), (std::vector<std::string>{"m"}));
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Film.srt"}));
}

}  // namespace
}  // namespace player::core::subtitle_services
