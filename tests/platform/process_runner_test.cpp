/*
 * Runs real programs, mostly small /bin/sh scripts, through the process runner and checks exit
 * codes, captured streams, argument passing and failures. RunShell hands the script to the runner,
 * whose two callbacks append chunks to a Captured object that the test joins and compares
 * afterwards. Bad texts and failed starts are expected as exceptions, while a program that started
 * and ended is reported by its return code. Some tests change process-wide state, such as the
 * standard streams, and must put it back before reporting.
 */
#include "platform/process_runner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "tests/support/temp_dir.h"

namespace {

using player::platform::RunProcessCapture;

struct Captured {
  // Taken by both callbacks and both readers, so chunks may arrive on different threads.
  std::mutex mutex;
  // Chunks are kept apart, not joined on arrival, so that tests can check their number and size.
  std::vector<std::string> output_chunks;
  std::vector<std::string> error_chunks;

  std::string Output() {
    std::lock_guard lock(mutex);
    std::string all;
    for (const auto& chunk : output_chunks) all += chunk;
    return all;
  }
  std::string Errors() {
    std::lock_guard lock(mutex);
    std::string all;
    for (const auto& chunk : error_chunks) all += chunk;
    return all;
  }
};

int RunShell(const std::wstring& script, Captured& captured,
             const std::vector<std::wstring>& extra = {}) {
  // After "-c" and the script, the shell takes the next argument as $0. The "sh" fills that place,
  // so the extra arguments start at $1 and show up in "$@".
  std::vector<std::wstring> arguments = {L"-c", script, L"sh"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return RunProcessCapture(
      L"/bin/sh", arguments,
      [&](const std::string& chunk) {
        std::lock_guard lock(captured.mutex);
        captured.output_chunks.push_back(chunk);
      },
      [&](const std::string& chunk) {
        std::lock_guard lock(captured.mutex);
        captured.error_chunks.push_back(chunk);
      });
}

// A normal exit gives its own code; death by a signal gives 128 plus the signal number, so TERM is
// 143 and KILL is 137. "$$" makes the shell signal itself. Silent programs must cause no callback,
// not even with an empty chunk.
TEST(ProcessRunner, ExitCodesAndSignalsAreReported) {
  struct Case {
    std::wstring script;
    int want;
  } cases[] = {
      {L"exit 0", 0},
      {L"exit 3", 3},
      {L"exit 255", 255},
      {L"kill -TERM $$", 128 + 15},
      {L"kill -KILL $$", 128 + 9},
  };
  for (const auto& c : cases) {
    Captured captured;
    EXPECT_EQ(RunShell(c.script, captured), c.want);
    EXPECT_TRUE(captured.output_chunks.empty());
    EXPECT_TRUE(captured.error_chunks.empty());
  }
}

TEST(ProcessRunner, OutputAndErrorsArriveOnTheirOwnStreams) {
  Captured captured;
  EXPECT_EQ(RunShell(L"echo out; echo err >&2; echo more", captured), 0);
  EXPECT_EQ(captured.Output(), "out\nmore\n");
  EXPECT_EQ(captured.Errors(), "err\n");
}

TEST(ProcessRunner, LongOutputComesInBoundedChunksThatJoinUp) {
  Captured captured;
  EXPECT_EQ(RunShell(L"head -c 100000 /dev/zero | tr '\\000' a", captured), 0);
  EXPECT_EQ(captured.Output(), std::string(100000, 'a'));
  // With at most 4096 bytes a chunk, 100000 bytes need at least 25 chunks; the test only insists
  // on more than one.
  EXPECT_GT(captured.output_chunks.size(), 1u);
  for (const auto& chunk : captured.output_chunks) {
    EXPECT_FALSE(chunk.empty());
    EXPECT_LE(chunk.size(), 4096u);
  }
}

TEST(ProcessRunner, ArgumentsArePassedLiterallyWithoutAShell) {
  test::TempDir dir;
  const std::filesystem::path marker = dir.path() / "created";
  // A shell would run both touch commands and create the marker; without one, echo prints the text
  // as it stands.
  const std::wstring sneaky = L"$(touch " + marker.wstring() + L"); `touch " + marker.wstring() + L"`";
  Captured captured;
  const int code = RunProcessCapture(
      L"/bin/echo", {sneaky, L"", L"zażółć"},
      [&](const std::string& chunk) { captured.output_chunks.push_back(chunk); }, nullptr);
  EXPECT_EQ(code, 0);
  // echo puts one space between arguments, so the two spaces in a row are the trace of the empty
  // argument in the middle.
  EXPECT_EQ(captured.Output(), vlc_lib::platform::WideToUtf8(sneaky) + "  zażółć\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// A file name that is no UTF-8 reaches the program as its own bytes.
TEST(ProcessRunner, AKeptByteOfANameReachesTheProgramAsThatByte) {
  Captured captured;
  // NameToWide carries the byte 0xFF in a wide string, and the runner must turn it back into that
  // single byte for the program.
  EXPECT_EQ(RunShell(L"printf '[%s]' \"$@\"", captured, {tl::platform::NameToWide("/m/film\xff.mkv")}), 0);
  EXPECT_EQ(captured.Output(), "[/m/film\xff.mkv]");
}

TEST(ProcessRunner, EmptyArgumentsStayInTheArgumentList) {
  Captured captured;
  // printf repeats its format for each argument and $# counts them. Dropping the empty ones would
  // print "[x]1" instead.
  EXPECT_EQ(RunShell(L"printf '[%s]' \"$@\"; printf '%s' $#", captured, {L"", L"x", L""}), 0);
  EXPECT_EQ(captured.Output(), "[][x][]3");
}

// The explicit lengths keep the embedded zero characters, at which a C string would be cut:
// "/bin/e\0cho" would become "/bin/e". Lone surrogates and 0x110000, one past the last code point,
// have no UTF-8 form. The argument cases name a valid program, so the refusal must come from the
// argument.
TEST(ProcessRunner, RefusedTextsThrowBeforeAnythingStarts) {
  struct Case {
    std::wstring program;
    std::vector<std::wstring> arguments;
    std::string message;
  } cases[] = {
      {L"", {}, "invalid executable path"},
      {std::wstring(L"/bin/e\0cho", 10), {}, "invalid executable path"},
      {std::wstring(1, static_cast<wchar_t>(0xD800)), {}, "invalid executable path"},
      {L"/bin/echo", {std::wstring(L"a\0b", 3)}, "invalid process argument"},
      {L"/bin/echo", {L"ok", std::wstring(1, static_cast<wchar_t>(0x110000))},
       "invalid process argument"},
      {L"/bin/echo", {std::wstring(1, static_cast<wchar_t>(0xDC00))}, "invalid process argument"},
  };
  for (const auto& c : cases) {
    try {
      RunProcessCapture(c.program, c.arguments, nullptr, nullptr);
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ProcessRunner, AMissingProgramThrowsTheStartFailureOfTheChild) {
  // Without a slash, "sh" is taken relative to the current folder and PATH is not consulted, so it
  // fails with ENOENT like the absolute path.
  for (const std::wstring program : {L"/nonexistent/tool", L"sh"}) {  // "sh" is not searched
    try {
      RunProcessCapture(program, {}, nullptr, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), ENOENT);
      EXPECT_NE(std::string(e.what()).find("execv"), std::string::npos) << e.what();
    }
  }
}

TEST(ProcessRunner, ASinkFailureIsThrownAfterTheProgramEnded) {
  test::TempDir dir;
  const std::filesystem::path done = dir.path() / "done";
  try {
    // The output that makes the sink throw comes 0.2 seconds before the marker is created. Finding
    // the marker afterwards proves that the runner held the exception until the program was done.
    RunProcessCapture(
        L"/bin/sh", {L"-c", L"echo first; sleep 0.2; touch \"$1\"", L"sh", done.wstring()},
        [](const std::string&) { throw std::runtime_error("sink refused"); }, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "sink refused");
  }
  EXPECT_TRUE(std::filesystem::exists(done));
}

// The pid told is the program's own, before it ends; a failure there ends and reaps it at once.
TEST(ProcessRunner, TheStartedProgramsPidIsToldBeforeTheWait) {
  pid_t told = -1;
  std::string printed;
  EXPECT_EQ(player::platform::RunProcessCaptureWithPid(
                L"/bin/sh", {L"-c", L"echo $$"}, [&](const std::string& chunk) { printed += chunk; }, {},
                [&](pid_t pid) { told = pid; }),
            0);
  EXPECT_EQ(printed, std::to_string(told) + "\n");

  const auto started = std::chrono::steady_clock::now();
  // The callback throws while sleep has 60 seconds to go, so returning sooner means the program
  // was stopped and not waited out.
  EXPECT_THROW(player::platform::RunProcessCaptureWithPid(L"/bin/sleep", {L"60"}, {}, {},
                                                          [&](pid_t pid) {
                                                            told = pid;
                                                            throw std::runtime_error("no watcher");
                                                          }),
               std::runtime_error);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << "it waited for the program";
  // Signal 0 sends nothing and only tests whether the process exists. An ended but unreaped child
  // still counts as existing, so ESRCH needs both the end and the reaping.
  EXPECT_EQ(kill(told, 0), -1) << "the program still runs or was never reaped";
  EXPECT_EQ(errno, ESRCH);
}

TEST(ProcessRunner, WorksWhenTheStandardStreamsOfTheCallerAreClosed) {
  // With 0, 1 and 2 closed the pipes get those numbers; they must not be clobbered by
  // the child's redirection.
  const int saved[3] = {dup(0), dup(1), dup(2)};
  close(0);
  close(1);
  close(2);
  Captured captured;
  int code = -2;
  std::string failure;
  // Exceptions are held as text so that the streams are restored first; the checks come after that
  // because their messages need a working output.
  try {
    code = RunShell(L"echo out; echo err >&2", captured);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  for (int fd = 0; fd < 3; ++fd) {
    dup2(saved[fd], fd);
    close(saved[fd]);
  }
  EXPECT_EQ(failure, "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(captured.Output(), "out\n");
  EXPECT_EQ(captured.Errors(), "err\n");
}

}  // namespace
