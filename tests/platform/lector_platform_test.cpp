// The voice-over's file reader and private temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/posix_rozozi_zi_file_reader.h"
#include "platform/posix_temp_scope.h"
#include "platform/posix_unique_file.h"
#include "platform/strict_utf8.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using player::platform::OpenSharedDiskFile;
using player::platform::PosixRozoziZIFileReader;
using player::platform::PosixTempScope;

std::wstring Wide(const std::filesystem::path& p) { return vlc_lib::platform::Utf8ToWide(p.c_str()); }

TEST(PosixRozoziZIFileReader, ReadsOnFromWhereItStoppedAndFollowsAGrowingFile) {
  test::TempDir dir;
  const auto path = dir.Write("a.bin", "abcdef");
  PosixRozoziZIFileReader reader(OpenSharedDiskFile(Wide(path)));
  uint64_t size = 0;
  ASSERT_TRUE(reader.GetSize(&size));
  EXPECT_EQ(size, 6u);
  EXPECT_FALSE(reader.GetSize(nullptr));

  uint8_t buffer[16] = {};
  uint32_t got = 99;
  ASSERT_TRUE(reader.ReadSome(buffer, 4, &got));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");
  ASSERT_TRUE(reader.ReadSome(buffer, 16, &got));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "ef");
  ASSERT_TRUE(reader.ReadSome(buffer, 16, &got));
  EXPECT_EQ(got, 0u) << "at the end: true with nothing read";
  ASSERT_TRUE(reader.ReadSome(nullptr, 0, &got));
  EXPECT_EQ(got, 0u) << "max 0 and no buffer";
  EXPECT_FALSE(reader.ReadSome(nullptr, 4, &got));
  EXPECT_FALSE(reader.ReadSome(buffer, 4, nullptr));

  std::ofstream(path, std::ios::app) << "gh";
  ASSERT_TRUE(reader.ReadSome(buffer, 16, &got));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "gh");

  PosixRozoziZIFileReader empty(nullptr);
  EXPECT_FALSE(empty.GetSize(&size));
  EXPECT_FALSE(empty.ReadSome(buffer, 4, &got));
}

TEST(PosixTempScope, MakesAPrivateFolderUnderTmpdirAndRemovesItWithItsContent) {
  test::TempDir base;
  test::ScopedEnvironment env;
  env.Set("TMPDIR", base.path().c_str());
  std::string folder;
  {
    PosixTempScope scope;
    folder = scope.path();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), base.path());
    EXPECT_TRUE(std::filesystem::path(folder).filename().string().starts_with("tolvanex-lectorai-"));
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    EXPECT_EQ(scope.FilePath(nullptr), Wide(folder + "/TOLtemp.tmp"));
    EXPECT_EQ(scope.FilePath(L"TOLtemp.srt"), Wide(folder + "/TOLtemp.srt"));
    EXPECT_EQ(scope.FilePath(L"sub/x"), Wide(folder + "/sub/x")) << "separators are not refused";
    EXPECT_TRUE(scope.FilePath(L"").empty());
    const wchar_t surrogate[] = {L'a', static_cast<wchar_t>(0xD800), 0};
    EXPECT_TRUE(scope.FilePath(surrogate).empty());

    std::filesystem::create_directories(folder + "/deep/er");
    std::ofstream(folder + "/deep/er/file") << "x";
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(PosixTempScope, WithoutAUsableTemporaryFolderEveryPathIsEmpty) {
  test::ScopedEnvironment env;
  for (const char* tmpdir : {"/no/such/folder", "."}) {
    env.Set("TMPDIR", tmpdir);
    PosixTempScope scope;
    EXPECT_TRUE(scope.path().empty()) << tmpdir;
    EXPECT_TRUE(scope.FilePath(nullptr).empty()) << tmpdir;
  }
}

TEST(CreateUniqueFile, MakesAPrivateFileOfItsOwnWithTheEndingKept) {
  test::TempDir dir;
  const std::wstring stem = Wide(dir.path() / "Tolvane_SourceAudio-");
  const std::wstring first = player::platform::CreateUniqueFile(stem, L".mka");
  const std::wstring second = player::platform::CreateUniqueFile(stem, L".mka");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  for (const auto& made : {first, second}) {
    const std::string name = vlc_lib::platform::WideToUtf8(made);
    EXPECT_TRUE(name.starts_with((dir.path() / "Tolvane_SourceAudio-").string())) << name;
    EXPECT_TRUE(name.ends_with(".mka")) << name;
    EXPECT_EQ(name.size(), (dir.path() / "Tolvane_SourceAudio-").string().size() + 6 + 4) << name;
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
  EXPECT_TRUE(player::platform::CreateUniqueFile(Wide(dir.path() / "missing" / "x-"), L".mka").empty());
  EXPECT_TRUE(player::platform::CreateUniqueFile(std::wstring(L"a\0b", 3), L".mka").empty());
  EXPECT_TRUE(player::platform::CreateUniqueFile(L"", L".mka").empty());
}

}  // namespace
