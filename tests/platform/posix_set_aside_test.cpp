/*
 * Checks MoveAside, which renames a file to a free name beside it that carries a given time, on
 * real files in a temporary folder. The time is an argument, so the tests can foretell each name.
 */
#include "platform/posix_set_aside.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace player::platform {
namespace {

namespace fs = std::filesystem;

// 2026-03-01 12:34:56 UTC.
constexpr std::time_t kWhen = 1772368496;

TEST(MoveAside, TheFileGoesBesideItselfNamedWithItsTimeAndNeverOverAnother) {
  test::ScopedEnvironment environment;
  // The stamp is in local time, so without UTC it would not read 12-34-56 everywhere. tzset makes
  // the C library take up the changed variable.
  environment.Set("TZ", "UTC");
  tzset();
  test::TempDir dir;
  const fs::path list = dir.Write("PlayList.pls", "first");
  const std::string stamp = (dir.path() / "PlayList.2026-03-01_12-34-56").string();

  EXPECT_EQ(MoveAside(list.string(), kWhen), stamp + ".pls");
  EXPECT_FALSE(fs::exists(list));
  EXPECT_EQ(test::ReadAll(stamp + ".pls"), "first");

  // The same second again: the earlier copy stays as it was.
  dir.Write("PlayList.pls", "second");
  // The plain stamp is taken, so a counter goes between it and the extension, starting at 2 and
  // rising to the first free number.
  EXPECT_EQ(MoveAside(list.string(), kWhen), stamp + ".2.pls");
  dir.Write("PlayList.pls", "third");
  EXPECT_EQ(MoveAside(list.string(), kWhen), stamp + ".3.pls");
  EXPECT_EQ(test::ReadAll(stamp + ".pls"), "first");
  EXPECT_EQ(test::ReadAll(stamp + ".2.pls"), "second");
  EXPECT_EQ(test::ReadAll(stamp + ".3.pls"), "third");

  // A symbolic link is moved itself; its target stays.
  const fs::path target = dir.Write("target.pls", "target");
  fs::create_symlink(target, list);
  EXPECT_EQ(MoveAside(list.string(), kWhen), stamp + ".4.pls");
  EXPECT_TRUE(fs::is_symlink(stamp + ".4.pls"));
  EXPECT_EQ(test::ReadAll(target), "target");

  // Without an extension the time ends the name; a leading dot is no extension.
  const fs::path bare = dir.Write("lista", "bare");
  EXPECT_EQ(MoveAside(bare.string(), kWhen), (dir.path() / "lista.2026-03-01_12-34-56").string());
  const fs::path hidden = dir.Write(".lista", "hidden");
  EXPECT_EQ(MoveAside(hidden.string(), kWhen), (dir.path() / ".lista.2026-03-01_12-34-56").string());
}

TEST(MoveAside, NothingToMoveOrNoRightToMoveItGivesNone) {
  test::TempDir dir;
  EXPECT_FALSE(MoveAside((dir.path() / "missing.pls").string(), kWhen).has_value());
  EXPECT_FALSE(MoveAside("", kWhen).has_value());
  // Skips just the part below; the two checks above have already run.
  if (geteuid() == 0) GTEST_SKIP() << "root may rename in a read-only folder";
  const fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  const fs::path list = locked / "PlayList.pls";
  std::FILE* file = std::fopen(list.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // Renaming needs write permission on the folder, not on the file, so the folder is what loses
  // it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(MoveAside(list.string(), kWhen).has_value());
  EXPECT_TRUE(fs::exists(list));
  // Gives the write permission back, without which the temporary folder could not be emptied.
  fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
}  // namespace player::platform
