#include "platform/posix_atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/support/temp_dir.h"

namespace player::platform {
namespace {

unsigned ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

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
  std::string temp = "untouched";
  EXPECT_EQ(CreateSiblingTemp("", temp), -1);
  EXPECT_EQ(temp, "untouched");
  EXPECT_FALSE(RenameOver((dir.path() / "missing").string(), target.string()));
  EXPECT_EQ(test::ReadAll(target), "old");
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"folder.ini", "settings.ini"}));
}

}  // namespace
}  // namespace player::platform
