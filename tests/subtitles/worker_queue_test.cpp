#include "subtitles/worker_queue.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

using player::core::subtitle_services::CancelToken;
using player::core::subtitle_services::WorkerQueue;
using namespace std::chrono_literals;

// A job that holds until the test lets it go, so the test sees the queue while it runs.
struct Gate {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
};

// Waits until `condition` holds; the queue clears busy on the job thread, so there is no
// event to wait on.
template <typename Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return condition();
}

TEST(WorkerQueue, RefusesASecondJobWhileOneRunsWithoutCancellingIt) {
  WorkerQueue<int> queue;
  Gate gate;
  CancelToken seen;
  ASSERT_TRUE(queue.Start([&](const CancelToken& cancel) {
    seen = cancel;
    gate.entered.set_value();
    gate.released.wait();
  }));
  gate.entered.get_future().wait();
  EXPECT_TRUE(queue.IsBusy());
  bool second_ran = false;
  EXPECT_FALSE(queue.Start([&](const CancelToken&) { second_ran = true; }));
  EXPECT_FALSE(seen->load());
  gate.release.set_value();
  EXPECT_TRUE(Eventually([&] { return !queue.IsBusy(); }));
  queue.Shutdown();
  EXPECT_FALSE(second_ran);
}

TEST(WorkerQueue, IsIdleAsSoonAsTheJobReturnsAndTheNextJobGetsAFreshToken) {
  WorkerQueue<int> queue;
  CancelToken first;
  CancelToken second;
  ASSERT_TRUE(queue.Start([&](const CancelToken& cancel) { first = cancel; }));
  // Not joined yet: only the job thread's own clearing makes the queue idle.
  ASSERT_TRUE(Eventually([&] { return !queue.IsBusy(); }));
  ASSERT_TRUE(queue.Start([&](const CancelToken& cancel) { second = cancel; }));
  queue.Shutdown();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_FALSE(first->load()) << "a later job's shutdown does not reach an earlier token";
  EXPECT_TRUE(second->load());
}

TEST(WorkerQueue, RecordsComeOutInTheOrderTheJobPushedThem) {
  WorkerQueue<std::string> queue;
  ASSERT_TRUE(queue.Start([&](const CancelToken&) {
    queue.Push("first");
    queue.Push("second");
  }));
  ASSERT_TRUE(Eventually([&] { return !queue.IsBusy(); }));
  std::string record = "untouched";
  EXPECT_FALSE(queue.Pop(nullptr));
  ASSERT_TRUE(queue.Pop(&record));
  EXPECT_EQ(record, "first");
  ASSERT_TRUE(queue.Pop(&record));
  EXPECT_EQ(record, "second");
  record = "untouched";
  EXPECT_FALSE(queue.Pop(&record));
  EXPECT_EQ(record, "untouched");
}

TEST(WorkerQueue, ShutdownOfAQueueThatNeverRanReturnsAtOnceAndMayRepeat) {
  WorkerQueue<int> queue;
  queue.Shutdown();
  queue.Shutdown();
  EXPECT_FALSE(queue.IsBusy());
  EXPECT_TRUE(queue.Start([](const CancelToken&) {}));
}

TEST(WorkerQueue, ShutdownSetsTheFlagAndJoinsAndTheServiceClearLeavesNothing) {
  WorkerQueue<int> queue;
  std::promise<void> entered;
  bool returned = false;
  ASSERT_TRUE(queue.Start([&](const CancelToken& cancel) {
    entered.set_value();
    while (!cancel->load()) std::this_thread::sleep_for(1ms);
    queue.Push(7);  // pushed while being cancelled
    returned = true;
  }));
  entered.get_future().wait();
  queue.Shutdown();
  EXPECT_TRUE(returned) << "Shutdown returns only after the job has";
  EXPECT_FALSE(queue.IsBusy());
  queue.Clear();
  int record = 0;
  EXPECT_FALSE(queue.Pop(&record));
  // The queue can be started again after a shutdown, with a token not yet set.
  std::promise<bool> cancelled_at_start;
  EXPECT_TRUE(queue.Start(
      [&](const CancelToken& cancel) { cancelled_at_start.set_value(cancel->load()); }));
  EXPECT_FALSE(cancelled_at_start.get_future().get());
}

TEST(WorkerQueue, AnExceptionEndsOnlyItsJobAndIsReportedAsItsFailure) {
  WorkerQueue<std::string> queue;
  std::promise<std::string> failure;
  ASSERT_TRUE(queue.Start(
      [&](const CancelToken&) {
        queue.Push("before");
        throw std::runtime_error("broken reply");
      },
      [&](const std::exception_ptr& error) {
        try {
          std::rethrow_exception(error);
        } catch (const std::runtime_error& e) {
          failure.set_value(e.what());
        }
      }));
  EXPECT_EQ(failure.get_future().get(), "broken reply");
  ASSERT_TRUE(Eventually([&] { return !queue.IsBusy(); }));
  // Without a failure handler the job's failure goes to standard error; the queue serves on.
  ASSERT_TRUE(queue.Start([](const CancelToken&) { throw std::logic_error("no handler"); }));
  ASSERT_TRUE(Eventually([&] { return !queue.IsBusy(); }));
  ASSERT_TRUE(queue.Start([&](const CancelToken&) { queue.Push("after"); }));
  queue.Shutdown();
  std::string record;
  ASSERT_TRUE(queue.Pop(&record));
  EXPECT_EQ(record, "before");
  ASSERT_TRUE(queue.Pop(&record));
  EXPECT_EQ(record, "after");
}

// Bytes of address space the process maps now (first field of /proc/self/statm).
rlim_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0;
  statm >> pages;
  return static_cast<rlim_t>(pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)));
}

// Exits 0 when a refused thread left the queue idle and ready; else says what went wrong.
[[noreturn]] void StartWithoutRoomForAThread() {
  WorkerQueue<int> queue;
  rlimit saved{};
  if (getrlimit(RLIMIT_AS, &saved) != 0) std::_Exit(2);
  // No room for a new thread's stack (even for root): thread creation fails.
  rlimit tight = saved;
  tight.rlim_cur = MappedBytes() + (1u << 20);
  if (setrlimit(RLIMIT_AS, &tight) != 0) std::_Exit(3);
  bool threw = false;
  try {
    queue.Start([](const CancelToken&) {});
  } catch (const std::system_error&) {
    threw = true;
  }
  if (setrlimit(RLIMIT_AS, &saved) != 0) std::_Exit(4);
  if (!threw) std::_Exit(5);
  if (queue.IsBusy()) std::_Exit(6);
  bool ran = false;
  if (!queue.Start([&](const CancelToken&) { ran = true; })) std::_Exit(7);
  queue.Shutdown();
  std::_Exit(ran ? 0 : 8);
}

TEST(WorkerQueueDeathTest, AThreadThatCannotBeMadeLeavesTheQueueIdle) {
  // A fresh process: a parent's cached thread stacks would let the thread start anyway.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartWithoutRoomForAThread(), testing::ExitedWithCode(0), "");
}

}  // namespace
