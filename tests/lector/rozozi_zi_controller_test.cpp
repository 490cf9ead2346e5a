// The voice-over's job controller and the request's two checks.
#include "lector/rozozi_zi_controller.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>

#include "tests/support/process.h"

namespace {

using player_core::RozoziZIController;
using player_core::RozoziZIRequest;
using player_core::RozoziZIUpdate;

// Blocks a job until the test lets it go.
struct Gate {
  // Declared before the future because that member's initializer uses it. The gate opens once: a
  // second set_value() would throw.
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
};

// Gives up after 500 pauses of 2 ms, about a second, and returns either way. Callers have to check
// the state themselves or join the job.
void WaitUntilIdle(const RozoziZIController& controller) {
  for (int i = 0; i < 500 && controller.IsWorkerRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(RozoziZIController, RefusesASecondJobWhileOneRunsAndTakesOneAfterItEnded) {
  RozoziZIController controller;
  Gate gate;
  std::atomic<int> runs{0};
  // The job is held at the gate, so the controller is certain to be busy when the second job is
  // offered.
  ASSERT_TRUE(controller.StartWorker([&] {
    gate.opened.wait();
    ++runs;
  }));
  EXPECT_TRUE(controller.IsWorkerRunning());
  bool destroyed_unrun = false;
  struct Witness {
    bool* flag;
    ~Witness() { *flag = true; }
  };
  auto witness = std::make_shared<Witness>(Witness{&destroyed_unrun});
  // If this refused job ran after all, the final count would be 102 instead of 2.
  EXPECT_FALSE(controller.StartWorker([&, witness] { runs += 100; }));
  witness.reset();
  EXPECT_TRUE(destroyed_unrun) << "a refused job is destroyed at once";
  gate.open.set_value();
  WaitUntilIdle(controller);
  EXPECT_FALSE(controller.IsWorkerRunning());

  const uint64_t generation = controller.CurrentMediaGeneration();
  // Starts as true, so a false at the end proves that the job ran and wrote it.
  std::atomic<bool> cancelled_in_job{true};
  ASSERT_TRUE(controller.StartWorker([&] {
    cancelled_in_job = controller.IsCancelled(generation);
    ++runs;
  }));
  WaitUntilIdle(controller);
  // The second job has normally ended by now, so setting the cancel flag here does not change what
  // it saw. The join also makes sure that no thread still uses the test's locals.
  controller.CancelAndJoin();
  EXPECT_EQ(runs.load(), 2);
  EXPECT_FALSE(cancelled_in_job.load()) << "a new job starts with the cancel flag cleared";
}

// Two things make a job cancelled: the shared flag, which the next job's start clears, and an
// outdated generation, which stays outdated. The test separates them by asking about both
// generations before and after a new job starts.
TEST(RozoziZIController, AMediaChangeCancelsTheOldGenerationForGood) {
  RozoziZIController controller;
  const uint64_t old_generation = controller.CurrentMediaGeneration();
  EXPECT_FALSE(controller.IsCancelled(old_generation));
  Gate gate;
  ASSERT_TRUE(controller.StartWorker([&] { gate.opened.wait(); }));
  const uint64_t new_generation = controller.CancelForMediaChange();
  EXPECT_EQ(new_generation, old_generation + 1);
  EXPECT_EQ(controller.CurrentMediaGeneration(), new_generation);
  EXPECT_TRUE(controller.IsWorkerRunning()) << "the job is not waited for";
  // Even the new generation reads as cancelled here, because the flag is still set and no job has
  // started since.
  EXPECT_TRUE(controller.IsCancelled(new_generation));
  gate.open.set_value();
  WaitUntilIdle(controller);

  // Each starts with the opposite of the expected answer, so a job that never ran would fail both
  // checks.
  std::atomic<bool> old_seen_cancelled{false}, new_seen_cancelled{true};
  ASSERT_TRUE(controller.StartWorker([&] {
    old_seen_cancelled = controller.IsCancelled(old_generation);
    new_seen_cancelled = controller.IsCancelled(new_generation);
  }));
  WaitUntilIdle(controller);
  // The flags the job writes are declared after the controller and so destroyed before it. The
  // thread must be joined while they still exist.
  controller.CancelAndJoin();
  EXPECT_TRUE(old_seen_cancelled.load());
  EXPECT_FALSE(new_seen_cancelled.load());
  EXPECT_TRUE(controller.IsCancelled(new_generation)) << "the flag stays set after CancelAndJoin";
}

TEST(RozoziZIController, CancelAndJoinWithoutAThreadOnlySetsTheFlag) {
  RozoziZIController controller;
  controller.CancelAndJoin();
  EXPECT_FALSE(controller.IsWorkerRunning());
  EXPECT_TRUE(controller.IsCancelled(controller.CurrentMediaGeneration()));
}

TEST(RozoziZIController, QueuedUpdatesAreStampedKeptInOrderAndTakenOnce) {
  RozoziZIController controller;
  int wakes = 0;
  const std::function<void()> wake = [&] { ++wakes; };
  RozoziZIUpdate first;
  first.kind = player_core::kRozoziZISetText;
  first.control = "LRozoziZIStatus";
  first.text = L"a";
  // QueueUpdate() overwrites this with the path it is given, so a caller cannot mislabel an
  // update.
  first.media_path = L"ignored";
  controller.QueueUpdate(L"/m/film.mkv", 7, first, wake);
  RozoziZIUpdate second;
  second.kind = 42;  // unknown kinds travel like any other; the presenter ignores them
  controller.QueueUpdate(L"/m/film.mkv", 8, second, {});
  EXPECT_EQ(wakes, 1) << "an empty wake function is skipped";

  const auto taken = controller.TakePendingUpdates();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].media_path, L"/m/film.mkv");
  EXPECT_EQ(taken[0].media_generation, 7u);
  EXPECT_EQ(taken[0].text, L"a");
  EXPECT_EQ(taken[1].kind, 42);
  EXPECT_EQ(taken[1].media_generation, 8u);
  // Taking empties the queue, so an update is handled once.
  EXPECT_TRUE(controller.TakePendingUpdates().empty());
}

// Each call gives two updates, the bar's value and then the label, and both use the clamped
// number: 150 becomes 100.0 and "100%", -5 becomes 0.0 and "0%".
TEST(RozoziZIController, ProgressIsClampedToAValueAndAPercentLabel) {
  const struct {
    int percent;
    double value;
    const wchar_t* label;
  } cases[] = {{42, 42.0, L"42%"}, {150, 100.0, L"100%"}, {-5, 0.0, L"0%"}, {100, 100.0, L"100%"}};
  for (const auto& c : cases) {
    // A controller of its own for each case, so the counts start from nothing.
    RozoziZIController controller;
    int wakes = 0;
    controller.QueueProgress(L"/m/a.mkv", 3, c.percent, [&] { ++wakes; });
    const auto taken = controller.TakePendingUpdates();
    ASSERT_EQ(taken.size(), 2u) << c.percent;
    EXPECT_EQ(taken[0].kind, player_core::kRozoziZISetValue);
    EXPECT_EQ(taken[0].control, "ProgressBarRozoziZI");
    EXPECT_EQ(taken[0].value, c.value) << c.percent;
    EXPECT_EQ(taken[1].kind, player_core::kRozoziZISetText);
    EXPECT_EQ(taken[1].control, "LProgressAI");
    EXPECT_EQ(taken[1].text, c.label) << c.percent;
    EXPECT_EQ(taken[1].media_path, L"/m/a.mkv");
    EXPECT_EQ(wakes, 2);
  }
}

// Every new thread's stack is made so large that the system cannot map it.
class UnstartableThreads {
 public:
  // Changes the process-wide defaults used by threads that are started without attributes of their
  // own, as std::thread does. The old defaults are saved first, for the destructor.
  UnstartableThreads() {
    pthread_attr_t attr;
    pthread_getattr_default_np(&saved_);
    pthread_attr_init(&attr);
    // 2^46 bytes are 64 TiB of address space for one stack.
    pthread_attr_setstacksize(&attr, size_t{1} << 46);
    pthread_setattr_default_np(&attr);
    // The defaults keep their own copy of the settings, so the local object can go.
    pthread_attr_destroy(&attr);
  }
  // Without this, later tests in the same process could not start threads either.
  ~UnstartableThreads() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }

 private:
  pthread_attr_t saved_;
};

TEST(RozoziZIController, AThreadThatCannotBeMadeLeavesTheControllerIdle) {
  RozoziZIController controller;
  {
    UnstartableThreads refuse;
    // The failure reaches the caller as the exception of std::thread, not as the false that means
    // another job is running.
    EXPECT_THROW(controller.StartWorker([] {}), std::system_error);
  }
  // A controller that had marked itself busy before the failure and stayed so would refuse every
  // later job.
  EXPECT_FALSE(controller.IsWorkerRunning());
  std::atomic<bool> ran{false};
  ASSERT_TRUE(controller.StartWorker([&] { ran = true; }));
  // The cancel may come before the job has begun, and it must run all the same. Cancelling only
  // sets a flag that a job asks for; it does not stop a thread.
  controller.CancelAndJoin();
  EXPECT_TRUE(ran.load());
}

// Spaces, tabs and line breaks do not count as content, and one good field does not make up for
// the other.
TEST(RozoziZIRequest, EmailAndCodeNeedAVisibleCharacterEach) {
  const struct {
    const wchar_t* email;
    const wchar_t* code;
    bool has;
  } cases[] = {
      {L"a@b.pl", L"1234", true}, {L" \t\r\n", L"1234", false}, {L"a@b.pl", L"\r\n", false},
      {L"", L"", false},          {L"  x ", L"\ty", true},      {L"a@b.pl", L"", false},
  };
  for (const auto& c : cases) {
    RozoziZIRequest request;
    request.email = c.email;
    request.code = c.code;
    EXPECT_EQ(request.HasEmailAndCode(), c.has) << testing::PrintToString(std::wstring(c.email));
  }
}

TEST(RozoziZIRequest, ANewRequestHoldsTheDefaultsAndTheHintFallsBackToPolish) {
  RozoziZIRequest request;
  EXPECT_TRUE(request.media_path.empty());
  EXPECT_FALSE(request.local_video);
  EXPECT_EQ(request.subtitle_stream, -1);
  EXPECT_EQ(request.subtitle_ordinal, -1);
  EXPECT_EQ(request.audio_channels, 2);
  EXPECT_EQ(request.ai_volume, 80.0);
  EXPECT_EQ(request.ai_volume_max, 200.0);
  EXPECT_EQ(request.voice_track_index, -1);
  EXPECT_EQ(request.service_base_url, player_core::lectorServiceBase());
  EXPECT_TRUE(request.service_base_url.ends_with("/ZIDOR/"));
  EXPECT_EQ(std::wstring(request.AccountSetupHint()),
            L"Wpisz w ustawieniach adres e-mail i kod swojego konta Rozozi ZI.");
  // A text supplied under this key takes the place of the built-in Polish sentence.
  request.texts["AiAccountHint"] = L"Enter your account";
  EXPECT_EQ(std::wstring(request.AccountSetupHint()), L"Enter your account");
}

}  // namespace

namespace {

// The base is read once per process, so each value is tried in a child of this program.
TEST(LectorServiceBase, OnlyALoopbackOverrideReplacesTheMakersHost) {
  // The link is resolved here because in the child /proc/self/exe would name env, the program that
  // reads the arguments.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto base_with = [&](const std::string& value) {
    // env sets both variables and then becomes this test program, limited to the one test that
    // prints the base. The first variable keeps that test from skipping.
    const auto run = test::RunProcess({"env", "TL_LECTOR_BASE_CHILD=1", "TOLVANE_VOICE_SERVICE_BASE=" + value, self,
                                       "--gtest_filter=LectorServiceBaseChild.PrintsTheBase"});
    const size_t at = run.output.find("BASE ");
    return at == std::string::npos ? std::string("<none>") : run.output.substr(at + 5, run.output.find('\n', at) - at - 5);
  };
  const std::string makers = base_with("");
  EXPECT_TRUE(makers.starts_with("https://")) << makers;
  EXPECT_TRUE(makers.ends_with("/ZIDOR/")) << makers;
  // The service folder is appended to the override, and a slash already at its end, as in the next
  // case, is not doubled.
  EXPECT_EQ(base_with("http://127.0.0.1:8123"), "http://127.0.0.1:8123/ZIDOR/");
  EXPECT_EQ(base_with("https://[::1]:8443/"), "https://[::1]:8443/ZIDOR/");
  for (const char* refused : {"http://example.com", "http://127.0.0.1.example.com", "http://127.0.0.1@example.com",
                              "ftp://127.0.0.1", "http://127.0.0.2"}) {
    EXPECT_EQ(base_with(refused), makers) << refused;
  }
}

TEST(LectorServiceBaseChild, PrintsTheBase) {
  // In an ordinary run of the whole program there is nothing to print for, so the test skips.
  if (std::getenv("TL_LECTOR_BASE_CHILD") == nullptr) GTEST_SKIP() << "run by OnlyALoopbackOverrideReplacesTheMakersHost";
  std::printf("BASE %s\n", player_core::lectorServiceBase().c_str());
}

}  // namespace
