/*
 * Starts real processes through the launcher and checks through /proc and signals that each one
 * gets its arguments unchanged, leads its own session and disappears after it ends. The launcher
 * reports through a callback, which a helper turns into a blocking result with a time limit.
 * Failed starts must arrive by the same route, with pid 0 and an error text.
 */
#include "platform/application_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

using tl::platform::LaunchApplicationInstance;

struct Outcome {
  int32_t pid = 0;
  std::string error;
};

Outcome Launch(const std::string& program, const std::vector<std::string>& arguments) {
  // Shared with the callback, because that may still run after the time-out below has made this
  // function return.
  auto promise = std::make_shared<std::promise<Outcome>>();
  auto future = promise->get_future();
  LaunchApplicationInstance(program, arguments, [promise](int32_t pid, const std::string& error) {
    promise->set_value({pid, error});
  });
  if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return {0, "timeout"};
  return future.get();
}

std::filesystem::path ProcFolder(int32_t pid) { return "/proc/" + std::to_string(pid); }

// True once the process is gone from /proc: it ended and was reaped (a zombie stays listed).
bool GoneWithin(int32_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!std::filesystem::exists(ProcFolder(pid))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ApplicationInstance, TheNewProcessGetsExactlyTheArgumentsAndIsReapedWhenItEnds) {
  test::TempDir dir;
  // A file name with blanks, quotes, command substitutions, a line break, a leading dash and
  // bytes that are not UTF-8, alone and as the end of a path.
  const std::string name = "-rf a b 'q' \"dq\" $(touch pwned) `id`\nline \xFF\xFE.mkv";
  const std::string media = (dir.path() / name).string();
  const std::vector<std::string> arguments = {"--no-autoresume", "--assets", "/opt/tolvane/assets",
                                              "--media", media, "--config-dir", "", name};
  const Outcome first = Launch(TL_FAKE_INSTANCE, arguments);
  ASSERT_GT(first.pid, 0) << first.error;
  EXPECT_EQ(first.error, "");
  // The same command is started again while the first process is still running, and must give a
  // second process.
  const Outcome second = Launch(TL_FAKE_INSTANCE, arguments);
  ASSERT_GT(second.pid, 0) << second.error;
  EXPECT_NE(first.pid, second.pid);

  // /proc lists the program and each argument with a NUL after it, so even the empty value of
  // "--config-dir" shows up, as a NUL of its own.
  std::string want = std::string(TL_FAKE_INSTANCE) + '\0';
  for (const auto& argument : arguments) want += argument + '\0';
  for (const int32_t pid : {first.pid, second.pid}) {
    EXPECT_EQ(test::ReadAll(ProcFolder(pid) / "cmdline"), want);
    // A process has its own pid as session id only if it leads that session.
    EXPECT_EQ(getsid(pid), pid) << "a session of its own";
    EXPECT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_TRUE(GoneWithin(pid, test::kHangBound)) << "no zombie of " << pid;
  }
}

TEST(ApplicationInstance, AFailedStartReportsNoProcessAndTheSystemsReason) {
  test::TempDir dir;
  const Outcome missing = Launch((dir.path() / "missing-program").string(), {"--media", "x"});
  EXPECT_EQ(missing.pid, 0);
  EXPECT_EQ(missing.error, "No such file or directory");

  // The file exists but is not executable, which gives a different system error from a missing
  // one.
  const std::string plain = dir.Write("not-executable", "#!/bin/sh\n").string();
  const Outcome refused = Launch(plain, {});
  EXPECT_EQ(refused.pid, 0);
  EXPECT_EQ(refused.error, "Permission denied");

  // The explicit length keeps the NUL inside the string. A C argument ends at its first NUL, so
  // the program would receive just "a"; the launch must be refused instead.
  const Outcome nul = Launch(TL_FAKE_INSTANCE, {std::string("a\0b", 3)});
  EXPECT_EQ(nul.pid, 0);
  EXPECT_EQ(nul.error, "invalid process argument");
}

}  // namespace
