// The Linux worker platform of a voice-over job: strict paths, file operations, the
// legacy encoding, the controller's queue and the thread's installed platform.
#include "lector/posix_lector_worker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/strict_utf8.h"
#include "tests/support/temp_dir.h"

namespace {

using player_core::RozoziZIController;
using player_core::RozoziZIRequest;
using player_core::RozoziZIUpdate;

// A path's native form on Linux is narrow bytes, so c_str() goes straight to the UTF-8 decoder.
// The worker's file calls take wide strings, which is why the tests pass their paths through here.
std::wstring Wide(const std::filesystem::path& p) { return vlc_lib::platform::Utf8ToWide(p.c_str()); }
// Copies by the view's length. A literal argument has already been cut at its first NUL by then,
// so a zero byte inside one would not arrive.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Each test builds its worker as a local from these members, so the worker is gone before the
// controller, the scope and the wake counter it was given are destroyed.
class PosixLectorWorkerTest : public testing::Test {
 protected:
  // The worker is returned as a temporary and built directly in the caller's variable, so this
  // works even if the type cannot be moved. Empty functions are a case of their own, tested with
  // the questions below.
  tl::PosixLectorWorker MakeWorker(tl::PosixLectorWorker::Confirm confirm = {},
                                   tl::PosixLectorWorker::Http http = {}) {
    // The wake function captures the fixture and counts one for each queued update. The last
    // argument is what ModuleDir() must give back.
    return tl::PosixLectorWorker(controller_, [this] { ++wakes_; }, std::move(confirm), scope_, std::move(http),
                                 L"/assets/");
  }

  test::TempDir dir_;
  RozoziZIController controller_;
  player::platform::PosixTempScope scope_;
  int wakes_ = 0;
};

// Each operation has to report failure in its own way: false, a null file or an exception. The
// folder is then checked for side effects.
TEST_F(PosixLectorWorkerTest, UnusablePathsFailEveryOperationWithoutTouchingTheDisk) {
  auto worker = MakeWorker();
  // All the unusable paths but the empty one begin with this file's path. A conversion that
  // stopped at the bad character or dropped it would reach this file, and the checks at the end
  // would show it.
  const auto victim = dir_.Write("x", "keep");
  const std::wstring base = Wide(dir_.path() / "x");
  // A surrogate code unit is no character by itself. With the 32-bit wchar_t of Linux even a pair
  // of them would not be valid text.
  const wchar_t surrogate_tail[] = {static_cast<wchar_t>(0xDC00), 0};
  // The length 2 is needed because a plain literal would end at its leading NUL and add nothing.
  // 0x110000 is one past U+10FFFF, the last Unicode code point.
  const std::wstring unusable[] = {L"", base + std::wstring(L"\0y", 2), base + surrogate_tail,
                                   base + std::wstring(1, static_cast<wchar_t>(0x110000))};
  for (const auto& path : unusable) {
    // Starts with one byte, so an empty vector afterwards proves that the failed read cleared it.
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(worker.FileExists(path));
    EXPECT_FALSE(worker.RemoveFile(path));
    // The unusable path is tried as the target and then as the source. The other side is a good
    // path both times, so the refusal has to come from the bad one.
    EXPECT_FALSE(worker.CopyFileNoReplace(base, path));
    EXPECT_FALSE(worker.CopyFileNoReplace(path, base + L"2"));
    EXPECT_FALSE(worker.ReadFileBytes(path, &bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(worker.OpenReadFile(path), nullptr);
    EXPECT_FALSE(worker.WriteFileBytes(path, Bytes("new")));
    // These two return a plain number with no value set aside for failure, so they throw.
    EXPECT_THROW(worker.GetFileSize(path), std::runtime_error);
    EXPECT_THROW(worker.GetDiskFreeBytesForFile(path), std::runtime_error);
  }
  EXPECT_EQ(test::ReadAll(victim), "keep");
  // One entry means that only "x" is left: no copy named "x2" and no file made from a shortened or
  // repaired path.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

// Follows c.srt through its life: made by a copy, overwritten, read back, measured and removed.
TEST_F(PosixLectorWorkerTest, FilesAreCopiedWithoutReplacingReadWrittenAndRemoved) {
  auto worker = MakeWorker();
  const std::wstring a = Wide(dir_.Write("a.srt", "first"));
  const std::wstring b = Wide(dir_.Write("b.srt", "second"));
  const std::wstring c = Wide(dir_.path() / "c.srt");
  // The target exists, so the copy is refused, and both files must keep their own text.
  EXPECT_FALSE(worker.CopyFileNoReplace(a, b));
  EXPECT_EQ(test::ReadAll(dir_.path() / "a.srt"), "first");
  EXPECT_EQ(test::ReadAll(dir_.path() / "b.srt"), "second");
  ASSERT_TRUE(worker.CopyFileNoReplace(a, c));
  EXPECT_EQ(test::ReadAll(dir_.path() / "c.srt"), "first");

  // The file holds the five bytes of "first". Writing two without truncating would leave "xyrst",
  // which the comparison and the size of 2 below rule out.
  ASSERT_TRUE(worker.WriteFileBytes(c, Bytes("xy")));
  std::vector<uint8_t> read;
  ASSERT_TRUE(worker.ReadFileBytes(c, &read));
  EXPECT_EQ(read, Bytes("xy")) << "written over, truncated";
  EXPECT_EQ(worker.GetFileSize(c), 2u);
  EXPECT_FALSE(worker.ReadFileBytes(c, nullptr));

  const std::wstring empty = Wide(dir_.Write("empty", ""));
  // Old content in the vector must go even though the file has no bytes. An empty file and a
  // failed read both leave an empty vector, so only the return value tells them apart.
  read = Bytes("old");
  ASSERT_TRUE(worker.ReadFileBytes(empty, &read));
  EXPECT_TRUE(read.empty());

  EXPECT_TRUE(worker.FileExists(c));
  EXPECT_TRUE(worker.RemoveFile(c));
  EXPECT_FALSE(worker.FileExists(c));
  EXPECT_FALSE(worker.RemoveFile(c)) << "nothing left to remove";
}

// A path can exist and still not be a file the job may load into memory. Such paths are refused
// with false and an emptied vector.
TEST_F(PosixLectorWorkerTest, FoldersFifosAndHugeFilesAreNotReadAsFiles) {
  auto worker = MakeWorker();
  const auto folder = dir_.path() / "folder.srt";
  std::filesystem::create_directory(folder);
  const auto fifo = dir_.path() / "fifo.srt";
  // Opening a FIFO for reading normally blocks until a writer appears, so a read that did not look
  // at the file type first could hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = dir_.path() / "huge.srt";
  { std::ofstream touch(huge); }
  // 2^32 is one more than a 32-bit number holds, so a size cut to 32 bits would come out as 0 and
  // the file would pass for an empty one.
  std::filesystem::resize_file(huge, uint64_t{1} << 32);  // sparse: 4 GiB without the disk space

  for (const auto& path : {folder, fifo, huge}) {
    std::vector<uint8_t> bytes{1};
    EXPECT_FALSE(worker.ReadFileBytes(Wide(path), &bytes)) << path;
    EXPECT_TRUE(bytes.empty()) << path;
  }
  EXPECT_FALSE(worker.CopyFileNoReplace(Wide(folder), Wide(dir_.path() / "copy")));
  EXPECT_FALSE(worker.CopyFileNoReplace(Wide(fifo), Wide(dir_.path() / "copy")));
  EXPECT_FALSE(worker.FileExists(Wide(folder)));
  EXPECT_FALSE(worker.FileExists(Wide(fifo)));
  EXPECT_THROW(worker.GetFileSize(Wide(folder)), std::runtime_error);
  // Too large to read does not mean unmeasurable: the full 64-bit size is still reported.
  EXPECT_EQ(worker.GetFileSize(Wide(huge)), uint64_t{1} << 32);
  EXPECT_FALSE(worker.WriteFileBytes(Wide(fifo), Bytes("x"))) << "no reader: refused, not stalled";
}

TEST_F(PosixLectorWorkerTest, FreeSpaceIsTheAvailableFigureOfTheFilesFolder) {
  auto worker = MakeWorker();
  // EXPECT_THROW checks the type alone. The try block also gives access to the message, and
  // ADD_FAILURE is reached only when nothing was thrown.
  try {
    worker.GetDiskFreeBytesForFile(L"film.mkv");
    ADD_FAILURE() << "a bare name has no folder";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "nie można sprawdzić wolnego miejsca na dysku");
  }
  try {
    worker.GetFileSize(Wide(dir_.path() / "missing"));
    ADD_FAILURE() << "a missing file has no size";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "nie można odczytać rozmiaru pliku");
  }
  struct statvfs volume {};
  ASSERT_EQ(statvfs(dir_.path().c_str(), &volume), 0);
  // The file does not exist yet. It is the folder's volume that is measured, so space can be
  // checked before an output file is made.
  const uint64_t free_bytes = worker.GetDiskFreeBytesForFile(Wide(dir_.path() / "not-yet-made.mkv"));
  // f_bavail leaves out blocks reserved for privileged users and counts in units of f_frsize. The
  // first factor is widened before multiplying: 2,000,000 blocks of 4096 bytes are 8,192,000,000
  // bytes, more than 32 bits hold.
  const uint64_t expected = uint64_t{volume.f_bavail} * volume.f_frsize;
  // Other programs can write to the volume between the two measurements, so the figures may differ
  // by up to 64 MiB.
  EXPECT_NEAR(static_cast<double>(free_bytes), static_cast<double>(expected), 64.0 * 1024 * 1024);
}

TEST_F(PosixLectorWorkerTest, LegacyBytesAreUtf8ElseWindows1250) {
  auto worker = MakeWorker();
  const std::string utf8 = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85";  // Zażółć gęślą
  EXPECT_EQ(worker.AnsiBytesToWide(Bytes(utf8)), worker.Utf8ToWide(utf8));
  // The byte 0xBF cannot start a UTF-8 character, so the strict reading fails and the whole text
  // is taken as Windows-1250.
  EXPECT_EQ(worker.AnsiBytesToWide(Bytes("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9")), L"Zażółć gęślą");
  EXPECT_TRUE(worker.AnsiBytesToWide(Bytes("\x81")).empty()) << "undefined in Windows-1250";
  EXPECT_TRUE(worker.AnsiBytesToWide({}).empty());
  // Writing goes out as UTF-8 whatever the method's name says. Text read from Windows-1250 bytes
  // therefore does not return to the same bytes.
  EXPECT_EQ(worker.WideToAnsiBytes(L"Zażółć gęślą"), utf8);
  EXPECT_EQ(worker.ModuleDir(), L"/assets/");
}

TEST_F(PosixLectorWorkerTest, MemoryIsMemAvailable) {
  // 2048 kB times 1024 gives 2,097,152 bytes. The other two lines hold different numbers, so
  // picking the wrong one would show.
  EXPECT_EQ(tl::MemAvailableBytes("MemTotal: 100 kB\nMemFree:  5 kB\nMemAvailable:   2048 kB\n"), 2048u * 1024);
  // No usable figure is an empty optional, not 0: the line is absent, has no digits, or holds a
  // number beyond 64 bits, whose limit is about 1.8 * 10^19.
  EXPECT_FALSE(tl::MemAvailableBytes("MemTotal: 100 kB\n").has_value());
  EXPECT_FALSE(tl::MemAvailableBytes("MemAvailable: kB\n").has_value());
  EXPECT_FALSE(tl::MemAvailableBytes("MemAvailable: 99999999999999999999999 kB\n").has_value());
  auto worker = MakeWorker();
  uint64_t available = 0;
  ASSERT_TRUE(worker.TryGetAvailablePhysicalMemory(&available));
  EXPECT_GT(available, 0u);
  EXPECT_FALSE(worker.TryGetAvailablePhysicalMemory(nullptr));
}

TEST_F(PosixLectorWorkerTest, UpdatesGoToTheControllerStampedWithTheRequest) {
  auto worker = MakeWorker();
  RozoziZIRequest request;
  request.media_path = L"/m/film.mkv";
  // The controller itself is at generation 0, so a 5 in the updates can only have come from the
  // request.
  request.media_generation = 5;
  RozoziZIUpdate update;
  update.kind = player_core::kRozoziZISetEnabled;
  update.control = "btnRozoziZIGet";
  update.flag = true;
  worker.QueueUpdate(request, update);
  // One progress call queues two updates, the bar's value and then its label. With the update
  // before it that makes three, and the label is the last.
  worker.QueueProgress(request, 37);
  const auto taken = controller_.TakePendingUpdates();
  ASSERT_EQ(taken.size(), 3u);
  for (const auto& u : taken) {
    EXPECT_EQ(u.media_path, L"/m/film.mkv");
    EXPECT_EQ(u.media_generation, 5u);
  }
  EXPECT_EQ(taken[2].text, L"37%");
  EXPECT_EQ(wakes_, 3);
  // A generation other than the controller's current one counts as cancelled, although nothing has
  // set the cancel flag here.
  EXPECT_TRUE(worker.IsCancelled(5)) << "the controller is at generation 0";
  EXPECT_FALSE(worker.IsCancelled(0));
}

TEST_F(PosixLectorWorkerTest, QuestionsAndHttpGoThroughTheGivenFunctions) {
  // With no confirm function there is nobody to ask, and the answer is no.
  auto silent = MakeWorker();
  EXPECT_FALSE(silent.ConfirmSubtitleSelection(L"?"));
  std::wstring asked;
  std::string sent_url;
  auto worker = MakeWorker(
      [&](const std::wstring& q) {
        asked = q;
        return true;
      },
      [&](const player::platform::HttpRequest& r) {
        // Copied into a string the test owns, so it can be compared after the request is gone.
        sent_url = std::string(r.url);
        player::platform::HttpResponse response;
        response.status = 204;
        return response;
      });
  EXPECT_TRUE(worker.ConfirmSubtitleSelection(L"Czy?"));
  EXPECT_EQ(asked, L"Czy?");
  player::platform::HttpRequest request;
  // Nothing is contacted at this address; the function given to the worker answers with its 204.
  request.url = "http://127.0.0.1:1/x";
  EXPECT_EQ(worker.SendHttpRequest(request).status, 204);
  EXPECT_EQ(sent_url, "http://127.0.0.1:1/x");
  // A null name stands for the default file name inside the temporary scope.
  EXPECT_EQ(worker.TempFilePath(nullptr), scope_.FilePath(L"TOLtemp.tmp"));
}

TEST(WorkerPlatform, IsInstalledForAScopeAndRestoredWhenAJobThrows) {
  // Asking for the platform before one is installed is a programming error and throws instead of
  // returning a reference to nothing.
  EXPECT_THROW(player_core::WorkerPlatform(), std::logic_error);
  try {
    player_core::WorkerPlatform();
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "RozoziZI worker platform is not installed");
  }
  RozoziZIController controller;
  player::platform::PosixTempScope scope;
  tl::PosixLectorWorker outer(controller, {}, {}, scope, {}, L"");
  tl::PosixLectorWorker inner(controller, {}, {}, scope, {}, L"");
  // Stays installed until the test ends, so there is something to go back to when the inner one is
  // removed.
  player_core::WorkerPlatformInstallation install_outer(outer);
  try {
    player_core::WorkerPlatformInstallation install_inner(inner);
    EXPECT_EQ(&player_core::WorkerPlatform(), &inner);
    // Leaving the block destroys install_inner before the handler runs. Without that step a failed
    // job would leave a reference to its own platform behind.
    throw std::runtime_error("job failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(&player_core::WorkerPlatform(), &outer);
}

}  // namespace
