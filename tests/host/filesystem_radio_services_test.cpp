/*
 * Checks FilesystemRadioServices on real temporary folders and against a fake catalogue server.
 * The file tests cover path building, the cache folder, the age of a cached file, and reading and
 * replacing it; the download tests cover a whole transfer and a cancelled one. Failure is reported
 * as false or an empty string, and a failed read or cancelled download leaves the byte buffer
 * empty.
 */
#include "host/filesystem_radio_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/radio_controller.h"
#include "platform/strict_utf8.h"
#include "tests/host/host_fakes.h"
#include "tests/support/temp_dir.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

std::wstring Wide(const fs::path& path) { return vlc_lib::platform::Utf8ToWide(path.c_str()); }

// Sorted because a directory listing has no fixed order. Hidden files are listed too, so a
// leftover temporary file would show up.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A refused join gives an empty string. Names with either kind of slash, "." and ".." are refused,
// so the result stays directly inside the folder. A slash at the folder's end is not doubled.
TEST(FilesystemRadioServices, JoinPathTakesOnlyOnePlainName) {
  const FilesystemRadioServices services;
  struct Case {
    std::wstring folder;
    std::wstring name;
    std::wstring joined;
  };
  // The explicit length 5 in the last row keeps the NUL and the letters after it; without it the
  // folder would simply be "/c".
  const Case cases[] = {
      {L"/cfg/Tolvane", L"Radio", L"/cfg/Tolvane/Radio"},
      {L"/cfg/Tolvane/", L"TOLRadio.pls", L"/cfg/Tolvane/TOLRadio.pls"},
      {L"/cfg", L"a/b", L""},
      {L"/cfg", L"a\\b", L""},
      {L"/cfg", L"..", L""},
      {L"/cfg", L".", L""},
      {L"/cfg", L"", L""},
      {L"", L"x.pls", L""},
      {std::wstring(L"/c\0fg", 5), L"x.pls", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(services.JoinPath(c.folder, c.name), c.joined) << c.folder << " " << c.name;
  // The name is what follows the last slash of either kind; a text without one comes back whole.
  EXPECT_EQ(services.FileName(L"http://host/lists/rock.pls"), L"rock.pls");
  EXPECT_EQ(services.FileName(L"C:\\lists\\jazz.pls"), L"jazz.pls");
  EXPECT_EQ(services.FileName(L"plain"), L"plain");
  EXPECT_TRUE(services.IsNetworkLocation(L"mms://host/a"));
  EXPECT_FALSE(services.IsNetworkLocation(L"/a/b"));
}

TEST(FilesystemRadioServices, CacheFolderFreshnessAndReads) {
  test::TempDir dir;
  const FilesystemRadioServices services;
  // Neither level exists yet, so EnsureDirectory has to make both. Calling it again succeeds, but
  // a regular file at that path is refused.
  const fs::path folder = dir.path() / "Tolvane" / "Radio";
  EXPECT_TRUE(services.EnsureDirectory(Wide(folder)));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(services.EnsureDirectory(Wide(folder)));
  const fs::path file = dir.Write("Tolvane/Radio/TOLRadio.pls", "[playlist]\r\n");
  EXPECT_FALSE(services.EnsureDirectory(Wide(file)));

  EXPECT_TRUE(services.IsCacheFresh(Wide(file)));
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(file, now - std::chrono::hours(25));
  EXPECT_FALSE(services.IsCacheFresh(Wide(file)));
  // A time in the future counts as stale. Otherwise a file dated ahead by a wrong clock would stay
  // fresh until the clock caught up.
  fs::last_write_time(file, now + std::chrono::hours(1));
  EXPECT_FALSE(services.IsCacheFresh(Wide(file)));
  EXPECT_FALSE(services.IsCacheFresh(Wide(folder / "missing.pls")));

  std::vector<uint8_t> bytes;
  EXPECT_TRUE(services.ReadFile(Wide(file), &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[playlist]\r\n");
  const fs::path empty = dir.Write("Tolvane/Radio/empty.pls", "");
  const fs::path huge = dir.Write("Tolvane/Radio/huge.pls", "");
  // 16u << 20 is 16777216, so this file is one byte too long to be read.
  fs::resize_file(huge, (16u << 20) + 1);
  for (const fs::path& unread : {empty, huge, folder, folder / "missing.pls"}) {
    // Filled beforehand, so an empty buffer afterwards proves that ReadFile cleared it.
    bytes = {1, 2, 3};
    EXPECT_FALSE(services.ReadFile(Wide(unread), &bytes)) << unread;
    EXPECT_TRUE(bytes.empty()) << unread;
  }
  EXPECT_FALSE(services.ReadFile(Wide(file), nullptr));
}

TEST(FilesystemRadioServices, TheCacheIsReplacedInOneStep) {
  test::TempDir dir;
  const FilesystemRadioServices services;
  const fs::path file = dir.Write("TOLRadio.pls", "old");
  const std::vector<uint8_t> fresh = {'n', 'e', 'w'};
  ASSERT_TRUE(services.WriteFile(Wide(file), fresh));
  EXPECT_EQ(test::ReadAll(file), "new");
  // Empty data is refused, so a good cached list is not replaced by nothing.
  EXPECT_FALSE(services.WriteFile(Wide(file), {}));
  // Store refuses the same size that ReadFile does; such a cache could be written but not read
  // back.
  EXPECT_FALSE(player_radio_cache::Store(services, Wide(file), std::vector<uint8_t>((16u << 20) + 1, 'x')));
  fs::create_directory(dir.path() / "folder.pls");
  EXPECT_FALSE(services.WriteFile(Wide(dir.path() / "folder.pls"), fresh));
  EXPECT_EQ(test::ReadAll(file), "new");
  // Neither the good write nor the refused ones leave another file behind. Capitals sort before
  // small letters here, so "TOLRadio.pls" comes first.
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"TOLRadio.pls", "folder.pls"}));
}

TEST(RadioDownloads, TheCatalogueOriginReachesTheLoopbackStandIn) {
  const FilesystemRadioServices& services = test::LoopbackRadioServices();
  // Built from the program's own origin constant, not from the fake's address; the loopback
  // services lead it to the fake.
  const std::wstring catalogue =
      vlc_lib::platform::Utf8ToWide((std::string(player_core::kRadioCatalogueOrigin) +
                                     std::string(player_core::kRadioCataloguePath) + "?lang=pl")
                                        .c_str());
  std::vector<uint8_t> bytes;
  const std::atomic<bool> cancel{false};
  ASSERT_TRUE(services.Download(catalogue, &bytes, cancel));
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Rock stations"), std::string::npos);
  EXPECT_FALSE(services.Download(catalogue, nullptr, cancel));
}

TEST(RadioDownloads, SettingTheCancelFlagEndsATransferAtOnce) {
  const FilesystemRadioServices services;
  // The fake starts here, before the clock: a busy machine is slow to start it.
  const std::wstring slow =
      vlc_lib::platform::Utf8ToWide((test::RadioCatalogueFake().base_url() + "/lists/slow.pls").c_str());
  std::atomic<bool> cancel{false};
  // Download blocks this thread, so the flag is set from another. The 300 ms let the transfer get
  // under way first.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  std::vector<uint8_t> bytes;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(services.Download(slow, &bytes, cancel));
  // Needed on every path: destroying a std::thread that was not joined ends the program.
  canceller.join();
  // The server trickles a byte every 0.1 s for a minute, so without the cancel only the
  // whole download's limit (a minute) would end it: the cancel must come well before that.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Bytes that had already trickled in are not handed out as a short list.
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace tl
