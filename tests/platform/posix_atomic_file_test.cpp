/*
 * Writes files by way of a temporary beside the target and a rename, and checks content,
 * permissions and leftovers in real folders. Settings files end up readable by their owner alone,
 * while documents keep their mode, follow symbolic links and take the umask default when new. One
 * test kills a child process in the middle of a save to see what stays on disk, and the last one
 * removes old temporaries by name and age. The umask belongs to the whole process, so a scoped
 * object changes it and puts it back.
 */
#include "platform/posix_atomic_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace player::platform {
namespace {

// A failed stat gives 0, which none of the expected modes equals, so a missing file fails the
// comparison.
unsigned ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Listing
// the whole folder also exposes a forgotten temporary.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the process umask for one test and puts the old one back.
class Umask {
 public:
  // The umask call sets the new mask and returns the old one in a single step. Copying is deleted
  // because each copy would restore the mask again.
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

TEST(PosixAtomicFile, FilesAreOwnerOnlyWhateverTheUmask) {
  // 0277 would leave mkostemp's file read-only to its owner; 022 is the common default.
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0277}}) {
    test::TempDir dir;
    const Umask scoped(mask);
    std::string temp;
    const int fd = CreateSiblingTemp((dir.path() / "TOLRadio.pls").string(), temp);
    ASSERT_GE(fd, 0) << std::oct << mask;
    close(fd);
    EXPECT_EQ(temp.rfind((dir.path() / "TOLRadio.pls.partial-").string(), 0), 0u) << temp;
    EXPECT_EQ(ModeOf(temp), 0600u) << std::oct << mask;

    const auto settings = dir.path() / "settings.ini";
    ASSERT_TRUE(WriteFileAtomically(settings.string(), "[General]\r\n")) << std::oct << mask;
    EXPECT_EQ(test::ReadAll(settings), "[General]\r\n");
    EXPECT_EQ(ModeOf(settings), 0600u) << std::oct << mask;
  }
}

TEST(PosixAtomicFile, AFailedReplacementKeepsTheOldFileAndLeavesNoTemporary) {
  test::TempDir dir;
  const auto target = dir.Write("settings.ini", "old");
  std::filesystem::create_directory(dir.path() / "folder.ini");
  // A folder cannot be replaced by a file: the rename fails after the temporary is written.
  EXPECT_FALSE(WriteFileAtomically((dir.path() / "folder.ini").string(), "new"));
  EXPECT_FALSE(WriteFileAtomically((dir.path() / "no" / "such.ini").string(), "new"));
  EXPECT_FALSE(WriteFileAtomically("", "new"));
  // A preset value shows that a failed call leaves the output string alone and reports -1.
  std::string temp = "untouched";
  EXPECT_EQ(CreateSiblingTemp("", temp), -1);
  EXPECT_EQ(temp, "untouched");
  EXPECT_FALSE(RenameOver((dir.path() / "missing").string(), target.string()));
  EXPECT_EQ(test::ReadAll(target), "old");
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"folder.ini", "settings.ini"}));
}

// A new document gets 0666 & ~027 = 0640. An existing 0664 must stay 0664, although the same mask
// would cut it to 0640.
TEST(PosixAtomicFile, DocumentsKeepTheirModeOrTakeTheUmaskDefault) {
  test::TempDir dir;
  const Umask scoped(027);
  const auto fresh = dir.path() / "new.pls";
  ASSERT_TRUE(WriteDocumentAtomically(fresh.string(), "[playlist]\r\n"));
  EXPECT_EQ(ModeOf(fresh), 0640u);
  // 0444 can be replaced because a rename needs write permission on the folder, not on the file.
  // It comes last, so no later round has to write over a read-only file.
  for (const unsigned mode : {0644u, 0600u, 0664u, 0444u}) {
    const auto kept = dir.Write("kept.pls", "old");
    // chmod ignores the umask, so the file really has the listed mode before it is saved.
    ASSERT_EQ(chmod(kept.c_str(), mode), 0);
    ASSERT_TRUE(WriteDocumentAtomically(kept.string(), "new")) << std::oct << mode;
    EXPECT_EQ(test::ReadAll(kept), "new");
    EXPECT_EQ(ModeOf(kept), mode) << std::oct << mode;
  }
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"kept.pls", "new.pls"}));
}

TEST(PosixAtomicFile, DocumentsAreWrittenThroughSymbolicLinks) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  const auto target = dir.Write("real/list.pls", "old");
  // A relative link to a relative link: both stay links, the file behind them changes.
  std::filesystem::create_symlink("real/list.pls", dir.path() / "first.pls");
  std::filesystem::create_symlink("first.pls", dir.path() / "second.pls");
  ASSERT_TRUE(WriteDocumentAtomically((dir.path() / "second.pls").string(), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "second.pls"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "first.pls"));
  EXPECT_EQ(test::ReadAll(target), "new");
  // Shows that no temporary stays beside the real file, which is in another folder than the links.
  EXPECT_EQ(NamesIn(dir.path() / "real"), (std::vector<std::string>{"list.pls"}));

  // A dangling link creates the file it names.
  std::filesystem::create_symlink(dir.path() / "real" / "made.pls", dir.path() / "dangling.pls");
  ASSERT_TRUE(WriteDocumentAtomically((dir.path() / "dangling.pls").string(), "made"));
  EXPECT_EQ(test::ReadAll(dir.path() / "real" / "made.pls"), "made");

  // A loop of links and a folder are refused and nothing is left behind.
  std::filesystem::create_symlink("loop-b", dir.path() / "loop-a");
  std::filesystem::create_symlink("loop-a", dir.path() / "loop-b");
  EXPECT_FALSE(WriteDocumentAtomically((dir.path() / "loop-a").string(), "x"));
  EXPECT_FALSE(WriteDocumentAtomically((dir.path() / "real").string(), "x"));
  EXPECT_FALSE(WriteDocumentAtomically("", "x"));
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"dangling.pls", "first.pls", "loop-a", "loop-b",
                                                           "real", "second.pls"}));
}

// Returns full paths, unlike NamesIn, so the caller can check and delete what it finds.
std::vector<std::filesystem::path> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".partial-") != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

// A save of a list others may read, killed while it writes: what it leaves is readable by the
// user alone all the same.
TEST(PosixAtomicFile, ADocumentSaveCutShortLeavesAPrivateTemporary) {
  test::TempDir dir;
  const Umask scoped(022);
  const auto list = dir.Write("PlayList.pls", "old");
  ASSERT_EQ(chmod(list.c_str(), 0644), 0);
  // 8 MiB makes the write long enough for the kill to have a good chance of landing inside it.
  const std::string big(8 << 20, 'x');
  bool left = false;
  // A kill may land just after the rename and leave nothing, so the attempt is repeated up to 20
  // times until a temporary is caught.
  for (int round = 0; round < 20 && !left; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves without end and leaves this loop only by being killed, so it never runs
      // the rest of the test.
      for (;;) (void)WriteDocumentAtomically(list.string(), big);
    }
    // Killed once a save has made its temporary, which the kill leaves behind unless the
    // rename came first.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Temporaries(dir.path()).empty() && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    // SIGKILL cannot be handled, so the child gets no chance to tidy up. Waiting for it means the
    // folder no longer changes when it is listed.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    for (const auto& temp : Temporaries(dir.path())) {
      left = true;
      // The list itself is 0644, so 0600 here shows that the temporary had not been opened to
      // other users while it was being written.
      EXPECT_EQ(ModeOf(temp), 0600u) << temp;
      std::filesystem::remove(temp);
    }
  }
  EXPECT_TRUE(left);
  EXPECT_EQ(ModeOf(list), 0644u) << "the list keeps its mode";
}

// Only the temporaries old enough to be no save under way go; other names, links and folders
// stay.
TEST(PosixAtomicFile, StaleTemporariesAreRemovedAndNothingElse) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  // Sets the modification time two hours back, well past the one-hour limit used below, and
  // returns the path so that it can wrap the creation.
  const auto aged = [](const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
    return path;
  };
  const fs::path stale[] = {aged(dir.Write("SettingsX.ini.partial-Ab3xYz", "secret")),
                            aged(dir.Write("Autoresume.ini.partial-000000", "")),
                            aged(dir.Write("PlayList.pls.partial-zzzzzz", "[playlist]"))};
  // Each of these misses one condition: the first is too recent, the second has no suffix, and the
  // others have three characters, seven characters, nothing before the suffix, and an underscore
  // among the six.
  const fs::path kept[] = {dir.Write("SettingsX.ini.partial-Fresh1", "a save under way"),
                           aged(dir.Write("SettingsX.ini", "[General]")),
                           aged(dir.Write("notes.partial-abc", "")),
                           aged(dir.Write("notes.partial-abcdefg", "")),
                           aged(dir.Write(".partial-abcdef", "")),
                           aged(dir.Write("notes.partial-ab_def", ""))};
  fs::create_directory(dir.path() / "folder.partial-abcdef");
  fs::create_symlink(stale[0], dir.path() / "link.partial-abcdef");
  // The result counts the files removed, here the three stale ones. A folder that does not exist
  // gives 0.
  EXPECT_EQ(RemoveStaleTemporaries(dir.path().string(), std::chrono::hours(1)), 3);
  for (const fs::path& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder.partial-abcdef"));
  // Looks at the link itself. Its target, the first stale file, has just been removed, so an
  // existence check would follow the link and fail.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.partial-abcdef"));
  EXPECT_EQ(RemoveStaleTemporaries((dir.path() / "missing").string(), std::chrono::hours(1)), 0);
}

}  // namespace
}  // namespace player::platform
