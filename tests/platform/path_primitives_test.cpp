/*
 * Exercises path handling on real temporary folders: making names absolute, deciding whether two
 * names mean one file, creating a temporary beside a target and renaming it over that target. The
 * last two form one sequence, in which the temporary is created, filled, closed and then moved
 * into place. Names that cannot be converted give an empty result, and the tests check that such
 * failures create no file.
 */
#include "platform/path_primitives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

using player::platform::AbsolutePath;
using player::platform::CreateSiblingTempFile;
using player::platform::ReplaceFileAtomic;
using player::platform::SamePath;

namespace {

std::wstring W(const std::filesystem::path& p) { return p.wstring(); }

// Runs a block with the working folder changed, restoring it afterwards.
class WorkingFolder {
 public:
  // The old folder is saved in the initialiser, before the body changes it. Declare this after the
  // TempDir it enters: destruction runs in reverse, so the process leaves the folder before the
  // TempDir object is destroyed.
  explicit WorkingFolder(const std::filesystem::path& p) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~WorkingFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

}  // namespace

TEST(AbsolutePath, NormalisesLexicallyAgainstTheWorkingFolder) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "x");
  // The system reports the working folder with symbolic links resolved, so the expected prefix
  // must be resolved too.
  const auto x = std::filesystem::canonical(dir.path() / "x");
  WorkingFolder cwd(x);
  // The work is on text alone: a/./b/../c becomes a/c although neither a nor b exists. The string
  // with a null gets an explicit length of 3, since the literal would otherwise end at the null.
  // It and the lone surrogate DC00 give an empty result.
  const struct {
    std::wstring in;
    std::wstring want;
  } kCases[] = {
      {L"a/./b/../c", W(x) + L"/a/c"},
      {L"a//b", W(x) + L"/a/b"},
      {L"/abs/../p/q", L"/p/q"},
      {L"zażółć.mkv", W(x) + L"/zażółć.mkv"},
      {L"", L""},
      {std::wstring(L"a\0b", 3), L""},
      {L"bad\xDC00", L""},
      // A kept byte of a name that is no UTF-8 stays the same byte.
      {L"film\xDCFF.mkv", W(x) + L"/film\xDCFF.mkv"},
  };
  for (const auto& c : kCases) EXPECT_EQ(AbsolutePath(c.in), c.want) << c.in.size();
}

// A link and a spelling with "." match through the file they reach. Two different missing names do
// not match, and neither do two files with equal content.
TEST(SamePath, ComparesTextThenTheFileItNames) {
  test::TempDir dir;
  const auto file = dir.Write("movie.mkv", "x");
  std::filesystem::create_symlink(file, dir.path() / "alias.mkv");
  EXPECT_TRUE(SamePath(L"", L""));
  EXPECT_TRUE(SamePath(L"/no/such/a", L"/no/such/a")) << "equal text needs no file";
  EXPECT_TRUE(SamePath(W(file), W(dir.path() / "alias.mkv")));
  EXPECT_TRUE(SamePath(W(file), W(dir.path() / "." / "movie.mkv")));
  EXPECT_FALSE(SamePath(W(dir.path() / "m1"), W(dir.path() / "m2")));
  EXPECT_FALSE(SamePath(W(file), W(dir.Write("other.mkv", "x"))));
}

TEST(CreateSiblingTempFile, MakesDistinctPrivateFilesBesideTheTarget) {
  test::TempDir dir;
  const auto target = dir.path() / "TOLRadio.pls";
  const std::wstring a = CreateSiblingTempFile(W(target));
  const std::wstring b = CreateSiblingTempFile(W(target));
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  for (const auto& name : {a, b}) {
    const std::filesystem::path p(name);
    EXPECT_EQ(p.parent_path(), dir.path());
    const std::wstring prefix = W(target) + L".partial-";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The full name is the target, ".partial-" and six more characters.
    ASSERT_EQ(name.rfind(prefix, 0), 0u);
    EXPECT_EQ(name.size(), prefix.size() + 6);
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
}

TEST(CreateSiblingTempFile, FailsWithoutCreatingAnything) {
  test::TempDir dir;
  EXPECT_EQ(CreateSiblingTempFile(W(dir.path() / "missing" / "x.pls")), L"");
  // With the temporary folder as working folder, a bad or empty name wrongly taken as relative
  // would leave a file there for the emptiness check to find.
  WorkingFolder cwd(dir.path());
  EXPECT_EQ(CreateSiblingTempFile(L"bad\xD800"), L"");
  EXPECT_EQ(CreateSiblingTempFile(L""), L"");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing may land in the working folder";
}

TEST(ReplaceFileAtomic, LeavesOnlyTheNewContent) {
  test::TempDir dir;
  const auto target = dir.Write("voice.mp3", "old content");
  const std::wstring temp = CreateSiblingTempFile(W(target));
  ASSERT_FALSE(temp.empty());
  {
    std::FILE* f = std::fopen(std::filesystem::path(temp).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    // Closing flushes the buffered text, so the content is in the file before the rename.
    std::fclose(f);
  }
  ASSERT_TRUE(ReplaceFileAtomic(temp, W(target)));
  EXPECT_EQ(test::ReadAll(target), "new");
  // Counting the entries shows that the temporary name is gone and no backup was left.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "voice.mp3");
  }
  EXPECT_EQ(entries, 1u);
  EXPECT_FALSE(ReplaceFileAtomic(temp, W(target))) << "the source is gone";
}
