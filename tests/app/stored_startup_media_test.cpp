/*
 * Checks which stored media paths may be opened at startup, using real files of several kinds. The
 * http and rtsp addresses pass although nothing needs to answer there, while a local path must
 * lead to a regular file with a size above zero.
 */
#include "app/stored_startup_media.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tl::app::IsStoredMediaOpenable;

TEST(StoredStartupMedia, OnlyANetworkAddressOrARegularFileWithBytesIsOpened) {
  test::TempDir dir;
  const fs::path film = dir.Write("film.mkv", "not empty");
  const fs::path empty = dir.Write("empty.mkv", "");
  const fs::path fifo = dir.path() / "fifo.mkv";
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so the
  // check must answer without waiting for one.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = dir.path() / "link.mkv";
  fs::create_symlink(film, link);
  const fs::path fifoLink = dir.path() / "fifo-link.mkv";
  // A link is judged by its target: the one to the film passes, this one doesn't.
  fs::create_symlink(fifo, fifoLink);
  const fs::path folder = dir.path() / "folder.mkv";
  fs::create_directory(folder);

  struct Case {
    std::string path;
    bool opened;
  } cases[] = {
      {film.string(), true},
      {link.string(), true},
      {"http://127.0.0.1/stream", true},
      {"rtsp://127.0.0.1/live", true},
      {"/proc/self/mem", false},  // listed as an empty regular file
      {"/proc/self/environ", false},
      {empty.string(), false},
      {fifo.string(), false},
      {fifoLink.string(), false},
      {folder.string(), false},
      {"/dev/zero", false},
      {(dir.path() / "missing.mkv").string(), false},
      {"screen://", false},
      {"vlc://quit", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsStoredMediaOpenable(c.path), c.opened) << c.path;
}

}  // namespace
