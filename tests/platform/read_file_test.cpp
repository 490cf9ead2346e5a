/*
 * Opens real entries in a temporary folder and checks what can be opened, read, seeked and
 * identified. A path goes in as a wide string, and a null result means it could not be opened as a
 * regular file. Reads share one position inside the returned object, so the order of the Seek and
 * ReadExact calls in a test decides what each one sees. Identity is compared with what stat
 * reports for the same path.
 */
#include "platform/read_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

using player::platform::FileIdentity;
using player::platform::LocalFileSize;
using player::platform::OpenSharedDiskFile;

namespace {

std::wstring W(const std::filesystem::path& p) { return p.wstring(); }

}  // namespace

TEST(OpenSharedDiskFile, OpensOnlyRegularFiles) {
  test::TempDir dir;
  const auto file = dir.Write("a.bin", "0123456789ab");
  std::filesystem::create_directory(dir.path() / "folder");
  std::filesystem::create_symlink(file, dir.path() / "link");
  std::wstring with_nul = W(file);
  // A wide string carries its own length, so it can hold a zero character. Code that passed it on
  // as a C string would open only the first three characters, a different path; the call has to
  // refuse it instead.
  with_nul.insert(with_nul.begin() + 3, L'\0');

  EXPECT_NE(OpenSharedDiskFile(W(file)), nullptr);
  EXPECT_NE(OpenSharedDiskFile(W(dir.path() / "link")), nullptr) << "a link opens its target";
  EXPECT_EQ(OpenSharedDiskFile(W(dir.path() / "folder")), nullptr);
  EXPECT_EQ(OpenSharedDiskFile(W(dir.path() / "missing")), nullptr);
  EXPECT_EQ(OpenSharedDiskFile(L""), nullptr);
  EXPECT_EQ(OpenSharedDiskFile(with_nul), nullptr);
  // 0xD800 is half of a surrogate pair and has no UTF-8 form, so no file name can be built from
  // it.
  EXPECT_EQ(OpenSharedDiskFile(W(dir.path()) + L"/\xD800"), nullptr) << "unconvertible path";
  EXPECT_EQ(OpenSharedDiskFile(L"/dev/null"), nullptr) << "a device is not a file";
}

TEST(OpenSharedDiskFile, RefusesAFifoOrSocketWithoutBlocking) {
  test::TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto sock_path = dir.path() / "sock";
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock_path.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  // A blocking open of a FIFO with no writer would never return; run it aside.
  auto opened = std::async(std::launch::async, [&] {
    return OpenSharedDiskFile(W(fifo)) == nullptr && OpenSharedDiskFile(W(sock_path)) == nullptr;
  });
  ASSERT_EQ(opened.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "opening a FIFO blocked the caller";
  EXPECT_TRUE(opened.get());
  close(sock);
}

TEST(ReadFile, ReadsExactlyAndKeepsThePositionOnFailure) {
  test::TempDir dir;
  auto f = OpenSharedDiskFile(W(dir.Write("a.bin", "0123456789ab")));
  ASSERT_NE(f, nullptr);
  char buf[16] = {};
  ASSERT_TRUE(f->ReadExact(buf, 0));
  EXPECT_FALSE(f->ReadExact(nullptr, 1));
  ASSERT_TRUE(f->ReadExact(buf, 5));
  EXPECT_EQ(std::string(buf, 5), "01234");
  // The read above moved the position to 5, so 12 - 5 = 7 bytes remain. Asking for 10 must fail as
  // a whole, or the next read would not return 56789ab.
  EXPECT_FALSE(f->ReadExact(buf, 10)) << "only 7 bytes are left";
  ASSERT_TRUE(f->ReadExact(buf, 7)) << "the failed read left the position at 5";
  EXPECT_EQ(std::string(buf, 7), "56789ab");
  EXPECT_FALSE(f->ReadExact(buf, 1)) << "end of file";
}

TEST(ReadFile, SeeksWithinAndBeyondTheEnd) {
  test::TempDir dir;
  auto f = OpenSharedDiskFile(W(dir.Write("a.bin", "0123456789ab")));
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  ASSERT_TRUE(f->Seek(8));
  ASSERT_TRUE(f->ReadExact(buf, 4));
  EXPECT_EQ(std::string(buf, 4), "89ab");
  EXPECT_TRUE(f->Seek(100));
  EXPECT_FALSE(f->ReadExact(buf, 1));
  // 2^63 is one more than the largest signed 64-bit offset, so the seek itself is refused. An
  // offset of 100 is merely past the end, and only the read there fails.
  EXPECT_FALSE(f->Seek(uint64_t{1} << 63));
  EXPECT_TRUE(f->Seek(0));
  ASSERT_TRUE(f->ReadExact(buf, 2));
  EXPECT_EQ(std::string(buf, 2), "01");
}

TEST(ReadFile, IdentityChangesWhenTheFileChanges) {
  test::TempDir dir;
  const auto path = dir.Write("a.bin", "abc");
  FileIdentity before;
  {
    auto f = OpenSharedDiskFile(W(path));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Identity(before));
  }
  EXPECT_EQ(before.size, 3);
  EXPECT_FALSE(before.directory);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(before.inode, st.st_ino);
  // The modification time is packed into one number: nanoseconds in the low 30 bits, seconds above
  // them. Nanoseconds stay below 1,000,000,000 and 2^30 is 1,073,741,824, so the two parts cannot
  // overlap.
  EXPECT_EQ(before.modified & ((1u << 30) - 1), static_cast<uint64_t>(st.st_mtim.tv_nsec));
  EXPECT_EQ(before.modified >> 30, static_cast<uint64_t>(st.st_mtim.tv_sec));

  // The first entry is the access time, the second the modification time. Ten whole seconds change
  // the seconds part, so the result does not depend on how finely the file system stores times.
  const timespec later[2] = {{st.st_atim.tv_sec, 0}, {st.st_mtim.tv_sec + 10, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  FileIdentity after;
  auto f = OpenSharedDiskFile(W(path));
  ASSERT_TRUE(f->Identity(after));
  EXPECT_NE(before.modified, after.modified);
}

TEST(LocalFileSize, IsThePositiveSizeOfARegularFileElseZero) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  std::filesystem::create_symlink(dir.Write("three", "abc"), dir.path() / "link");
  const struct {
    std::wstring path;
    int64_t want;
  } kCases[] = {
      {W(dir.path() / "three"), 3},
      {W(dir.path() / "link"), 3},
      {W(dir.Write("empty", "")), 0},
      {W(dir.path() / "folder"), 0},
      {W(dir.path() / "missing"), 0},
      {L"", 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(LocalFileSize(c.path), c.want) << c.path.size();
}
