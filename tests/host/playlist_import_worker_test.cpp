/*
 * Checks how a background playlist import is requested, polled, taken and shut down. Each test
 * builds its own worker, hands it locations through RequestImport, and then either polls until a
 * result is handed over or calls Shutdown first. Files come from a fresh temporary folder and web
 * lists from a local fake server. Where timing matters, the import is made to hang, either at the
 * server or inside the access callback, so that the checks made meanwhile do not depend on how
 * fast the machine is.
 */
#include "host/playlist_import_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/strict_utf8.h"
#include "tests/host/host_fakes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace tl {
namespace {

std::wstring Wide(const std::string& text) { return vlc_lib::platform::Utf8ToWide(text.c_str()); }

// Polls as the frame loop does, for at most five seconds.
bool PollUntilDone(PlaylistImportWorker& worker, PlaylistImportResult* result) {
  // The steady clock keeps the limit at five seconds even if the system time is changed meanwhile.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < end) {
    // A true Poll has already handed the result over, so the caller reads it from result and must
    // not poll for it again.
    if (worker.Poll(result)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class PlaylistImportWorkerTest : public ::testing::Test {
 protected:
  std::wstring Url(const std::string& path) const { return Wide(test::WebPlaylistFake().base_url() + path); }

  test::TempDir dir;
};

TEST_F(PlaylistImportWorkerTest, OneImportAtATimeAndItsResultMustBeTakenFirst) {
  dir.Write("a.mp3", "a");
  dir.Write("b.ogg", "b");
  PlaylistImportWorker worker{FilesystemPlaylistServices()};
  EXPECT_FALSE(worker.RequestImport({}, false, PlaylistImportMode::Append));

  // The server holds this list back, so the worker is still busy for the checks that follow.
  ASSERT_TRUE(worker.RequestImport({Url("/hang.pls")}, false, PlaylistImportMode::Append));
  EXPECT_TRUE(worker.IsBusy());
  EXPECT_EQ(worker.PlayingSinceMs(), std::nullopt) << "an import that only adds rows opens nothing";
  EXPECT_FALSE(worker.RequestImport({Wide(dir.path().string())}, false, PlaylistImportMode::Append));
  PlaylistImportResult result;
  EXPECT_FALSE(worker.Poll(&result));
  // Ten seconds lies well below the server's minute, so passing shows that Shutdown broke the read
  // off instead of sitting it out.
  const auto start = std::chrono::steady_clock::now();
  worker.Shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // the server waits a minute
  EXPECT_FALSE(worker.IsBusy());
  EXPECT_FALSE(worker.Poll(&result));

  // A worker that was shut down takes new work. The folder holds a.mp3 and b.ogg, hence the two
  // items below.
  ASSERT_TRUE(worker.RequestImport({Wide(dir.path().string())}, false, PlaylistImportMode::AppendAndPlay));
  // Kept for comparison: the value must stay the same after the import finishes and go away when
  // Poll takes the result.
  const std::optional<uint64_t> playingSince = worker.PlayingSinceMs();
  EXPECT_TRUE(playingSince.has_value());
  while (worker.IsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Finished but not taken: a new import waits, and so does the open of what it found.
  EXPECT_FALSE(worker.RequestImport({Url("/list.pls")}, false, PlaylistImportMode::Replace));
  EXPECT_EQ(worker.PlayingSinceMs(), playingSince);
  ASSERT_TRUE(worker.Poll(&result));
  EXPECT_EQ(worker.PlayingSinceMs(), std::nullopt);
  EXPECT_EQ(result.items.size(), 2u);
  EXPECT_EQ(result.mode, PlaylistImportMode::AppendAndPlay);
  EXPECT_EQ(result.source, Wide(dir.path().string()));
  EXPECT_FALSE(worker.Poll(&result));
  EXPECT_FALSE(worker.Poll(nullptr));

  ASSERT_TRUE(worker.RequestImport({Url("/list.pls")}, false, PlaylistImportMode::Replace));
  ASSERT_TRUE(PollUntilDone(worker, &result));
  EXPECT_EQ(result.items.size(), 2u);
  EXPECT_EQ(result.source, Url("/list.pls"));
}

TEST_F(PlaylistImportWorkerTest, ShutdownDropsAResultNotYetTaken) {
  dir.Write("a.mp3", "a");
  PlaylistImportWorker worker{FilesystemPlaylistServices()};
  ASSERT_TRUE(worker.RequestImport({Wide(dir.path().string())}, false, PlaylistImportMode::Append));
  while (worker.IsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  worker.Shutdown();
  PlaylistImportResult result;
  EXPECT_FALSE(worker.Poll(&result));
  // The dropped result no longer counts as waiting, otherwise this request would be refused.
  EXPECT_TRUE(worker.RequestImport({Wide(dir.path().string())}, false, PlaylistImportMode::Append));
}

// An import held in a call that never looks at the cancel flag (a read on a disk that does not
// answer): Shutdown returns while it is still held, and what it finds later is never taken.
TEST_F(PlaylistImportWorkerTest, ShutdownLeavesAnImportHeldInACallBehind) {
  // The entry names a file that is not written, and the test relies on the worker asking the
  // callback about it.
  const std::wstring list = Wide(dir.Write("list.m3u", "missing.mp3\n").string());
  struct Held {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
  };
  // Shared ownership, because the import left behind may still use the mutex and flags after this
  // test body has ended.
  auto held = std::make_shared<Held>();
  PlaylistImportWorker worker{FilesystemPlaylistServices([held](const std::wstring&) {
    std::unique_lock lock(held->mutex);
    held->reached = true;
    held->changed.notify_all();
    held->changed.wait(lock, [&] { return held->released; });
    return true;
  })};
  ASSERT_TRUE(worker.RequestImport({list}, false, PlaylistImportMode::AppendAndPlay));
  {
    std::unique_lock lock(held->mutex);
    // Shutdown must find the import inside the callback. Called earlier, it could cancel before
    // the hold begins and prove nothing.
    ASSERT_TRUE(held->changed.wait_for(lock, test::kHangBound, [&] { return held->reached; })) << "the import is held";
  }
  // Let go only once a hang bound has passed, should Shutdown wait for the import.
  std::thread release([held] {
    std::unique_lock lock(held->mutex);
    // The wait ends early once the test sets released, so a passing run does not spend the whole
    // bound here.
    held->changed.wait_for(lock, test::kHangBound, [&] { return held->released; });
    held->released = true;
    held->changed.notify_all();
  });
  worker.Shutdown();
  bool releasedFirst = false;
  {
    std::lock_guard lock(held->mutex);
    // Read before it is set: true at this point means the helper thread let go first, that is,
    // Shutdown blocked for the whole bound.
    releasedFirst = held->released;
    held->released = true;
  }
  held->changed.notify_all();
  release.join();
  EXPECT_FALSE(releasedFirst) << "Shutdown returned while the import was held";
  EXPECT_FALSE(worker.IsBusy());
  PlaylistImportResult result;
  EXPECT_FALSE(worker.Poll(&result)) << "what the import found is not taken";
}

TEST_F(PlaylistImportWorkerTest, TheAccessTestRunsOnTheImportThread) {
  // Written on the import thread and read here after the result has been taken.
  std::thread::id asked_on;
  const std::wstring hidden = Wide((dir.path() / "hidden.mp3").string());
  const std::wstring list = Wide(dir.Write("list.m3u", "hidden.mp3\n").string());
  PlaylistImportWorker worker{FilesystemPlaylistServices([&](const std::wstring& location) {
    asked_on = std::this_thread::get_id();
    return location == hidden;
  })};
  ASSERT_TRUE(worker.RequestImport({list}, false, PlaylistImportMode::Append));
  PlaylistImportResult result;
  ASSERT_TRUE(PollUntilDone(worker, &result));
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(result.items[0].location, hidden);
  EXPECT_NE(asked_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace tl
