/*
 * Runs the media tools' command-line program as a child process and checks its printed lines and
 * exit status. Cli starts the child with its output on a pipe, Line hands that output on piece by
 * piece, and Finish drains it before collecting the status. One test interrupts a long copy once
 * it has made progress; the other goes through the tools with good and bad arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/libvlc-additions/media_tool_fixtures.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The command-line program with its output read line by line, and its exit status.
class Cli {
 public:
  // Takes the arguments by value because argv points into these strings, which must stay unchanged
  // until the spawn. If the pipe cannot be made, both members stay at -1 and Line returns empty
  // text.
  explicit Cli(std::vector<std::string> args) {
    args.insert(args.begin(), TL_MEDIA_TOOLS_CLI);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps the two pipe ends out of the child; the copy that dup2 makes as its
    // standard output does not inherit the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held its own write end, the read would not see the end of the output after
    // the child exits.
    close(fds[1]);
    out_ = fds[0];
  }
  ~Cli() {
    // Reached with a live child when a test stops early on a failed assertion. After Finish the
    // pid is -1 and nothing is killed.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // The next line, or empty at the end of the output or after 30 s.
  std::string Line() {
    // One read may bring several lines or part of one, so the surplus waits in the buffer for the
    // next call. Text after the last newline is not returned, and a blank line looks like the end
    // of the output.
    for (;;) {
      const auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) return {};
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return {};
      buffer_.append(buf, static_cast<size_t>(n));
    }
  }

  // Needs a running child, so it comes before Finish, which resets the pid.
  void Interrupt() { kill(pid_, SIGINT); }

  // Reads the rest of the output and returns the exit status (-1 when killed).
  int Finish(std::vector<std::string>* rest) {
    // Reads before waiting, since a child blocked on a full pipe would never exit.
    for (std::string line = Line(); !line.empty(); line = Line()) rest->push_back(line);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

TEST(MediaToolsCli, CtrlCCancelsExtractionAndMux) {
  const std::string movie = test::LongMovie().string();
  const std::string voice = test::VoiceFromHalfSecond().string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // Declared outside the loop, so both cases write to the same output path.
  test::TempDir dir;
  const std::string out = (dir.path() / "out.mkv").string();
  const Case kCases[] = {{"extract", {"extract", movie, "0", out}},
                         {"mux", {"mux", movie, voice, out, "--offset-us", "1000"}}};
  // Compared again after each interrupted run, to show that the input kept its size.
  const auto size = fs::file_size(movie);
  for (const auto& c : kCases) {
    Cli cli(c.args);
    // Interrupted once the copy is under way.
    for (std::string line = cli.Line(); line.rfind("progress ", 0) != 0 || line == "progress 0";
         line = cli.Line()) {
      ASSERT_FALSE(line.empty()) << c.name << ": no progress";
    }
    cli.Interrupt();
    std::vector<std::string> rest;
    // A cancelled run exits with 2 and ends its output with "result -2".
    EXPECT_EQ(cli.Finish(&rest), 2) << c.name;
    ASSERT_FALSE(rest.empty()) << c.name;
    EXPECT_EQ(rest.back(), "result -2") << c.name;
    for (const auto& line : rest) EXPECT_NE(line, "progress 100") << c.name;
    EXPECT_EQ(fs::file_size(movie), size);
  }
}

TEST(MediaToolsCli, RunsEachToolAndPrintsItsResult) {
  test::TempDir dir;
  const std::string sine =
      test::EvalWav("sine_m20.wav", "0.1*sin(2*PI*1000*t)|0.1*sin(2*PI*1000*t)", "stereo", 5)
          .string();
  const std::string movie = test::MovieMkv().string();
  const std::string voice = test::VoiceFromHalfSecond().string();
  const std::string d = dir.path().string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> lines;  // expected among the output lines
  };
  // The peak of a sine of amplitude 0.1 is 20*log10(0.1) = -20 dB. The index given to "info"
  // counts audio tracks: 1 is the second one, which is stereo, while stream 1 of the movie is
  // mono. The profile block at 800000 is the third in steps of 400000. Muxing onto an input is
  // refused, and a movie without subtitles gives index -1; both exit with 1. A missing argument,
  // an unknown tool and a gain that is no number exit with 64.
  const Case kCases[] = {
      {{"level", sine}, 0, {"progress 0", "level-db -20.00", "peak-db -20.00", "result 0"}},
      {{"info", movie, "1"}, 0, {"sample-rate 44100", "channels 2", "result 0"}},
      {{"profile", sine, "0", "0", "1000000", "400000"}, 0,
       {"block 800000 -20.00 -20.00", "result 0"}},
      {{"extract", voice, "0", d + "/voice.mka"}, 0, {"progress 100", "start-us 500000", "result 0"}},
      {{"mux", movie, voice, d + "/out.mkv", "--lang", "pol"}, 0, {"progress 100", "result 0"}},
      {{"mux", movie, voice, movie}, 1,
       {"result -1", "error Tolvane remux: Invalid argument"}},
      {{"sub-index", movie, "0"}, 1, {"stream-index -1"}},
      {{"mix", sine, voice, d + "/mix.mka", "--channels", "6"}, 0, {"progress 100", "result 0"}},
      {{"level"}, 64, {}},
      {{"unknown"}, 64, {}},
      {{"mix", sine, voice, d + "/mix.mka", "--voice-gain", "x"}, 64, {}},
  };
  for (const auto& c : kCases) {
    Cli cli(c.args);
    std::vector<std::string> lines;
    EXPECT_EQ(cli.Finish(&lines), c.status) << c.args[0];
    // Looks for whole lines in any order, so further output does not matter.
    for (const auto& want : c.lines) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << c.args[0] << ": " << want;
    }
  }
}

}  // namespace
