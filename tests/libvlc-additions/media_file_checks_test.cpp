/*
 * Tests three small helpers on real files in a temporary directory: which paths count as input
 * files, when two paths mean the same file, and how a name becomes an FFmpeg URL. The path cases
 * compare results across links, odd spellings, missing names and special files.
 */
#include "libvlc-additions/media_file_checks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
}

#include "tests/support/temp_dir.h"

namespace tolvane::media {
namespace {

// Links are judged by their target. Other kinds of file give EINVAL, while a path that cannot be
// resolved keeps the system's error, such as ENOTDIR for a name below a regular file.
TEST(MediaFileChecks, OnlyRegularFilesAreInputs) {
  test::TempDir dir;
  const auto file = dir.Write("movie.mkv", "x");
  // Nothing ever writes to this FIFO, so a check that opened it in blocking mode for reading would
  // hang here.
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto link = dir.path() / "link.mkv";
  std::filesystem::create_symlink(file, link);
  struct Case {
    std::string path;
    int result;
  };
  const Case kCases[] = {
      {file.string(), 0},
      {link.string(), 0},
      {dir.path().string(), AVERROR(EINVAL)},
      {fifo.string(), AVERROR(EINVAL)},
      {"/dev/null", AVERROR(EINVAL)},
      {(dir.path() / "missing.mkv").string(), AVERROR(ENOENT)},
      {(file / "below").string(), AVERROR(ENOTDIR)},
  };
  for (const auto& c : kCases) EXPECT_EQ(CheckInputFile(c.path.c_str()), c.result) << c.path;
}

TEST(MediaFileChecks, SameFileSeesThroughSpellings) {
  test::TempDir dir;
  const auto file = dir.Write("movie.mkv", "x");
  // Has the same content as movie.mkv, so equal bytes must not count as the same file.
  const auto other = dir.Write("other.mkv", "x");
  std::filesystem::create_symlink(file, dir.path() / "link.mkv");
  // A hard link has its own path with no link to follow, so comparing resolved paths would not
  // find the match.
  std::filesystem::create_hard_link(file, dir.path() / "hard.mkv");
  std::filesystem::create_directory(dir.path() / "sub");
  const std::string f = file.string();
  const std::string d = dir.path().string();
  struct Case {
    std::string other;
    bool same;
  };
  const Case kCases[] = {
      {f, true},
      {d + "/./movie.mkv", true},
      {d + "/sub/../movie.mkv", true},
      {d + "//movie.mkv", true},
      {d + "/link.mkv", true},
      {d + "/hard.mkv", true},
      {other.string(), false},
      {d + "/missing.mkv", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(SameFile(f.c_str(), c.other.c_str()), c.same) << c.other;
  // Two names of a file that does not exist are the same only when spelt alike.
  EXPECT_TRUE(SameFile("/nonexistent/a", "/nonexistent/a"));
  EXPECT_FALSE(SameFile("/nonexistent/a", "/nonexistent/./a"));
}

// Without the prefix FFmpeg would take "concat:" at the start of a file name for its concat
// protocol and open a.mkv and b.mkv.
TEST(MediaFileChecks, NamesBecomeFileUrls) {
  EXPECT_EQ(FileUrl("concat:a.mkv|b.mkv"), "file:concat:a.mkv|b.mkv");
  EXPECT_EQ(FileUrl("/m/x.mkv"), "file:/m/x.mkv");
}

}  // namespace
}  // namespace tolvane::media
