/*
 * Starts programs with posix_spawnp and brings back their output through a pipe. One path runs a
 * child to its end and collects everything it wrote; the other, ChildProcess, keeps the child
 * alive, hands out its output line by line and stops it on demand. Both go through Spawn, which
 * sets up the child's three standard streams. The counters at the end read the kernel's
 * per-process and per-thread figures.
 */
#include "tests/support/process.h"

#include <fstream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace test {

const std::string& Python3() {
  static const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  return python;
}
namespace {

// The pointers borrow the strings of argv, which must outlive the spawn call; the closing null
// ends the list as exec expects.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// err_fd: where standard error goes; -1 for the output (merged) or /dev/null.
pid_t Spawn(const std::vector<std::string>& argv, int out_fd, bool merge_stderr, int err_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe is close-on-exec, but the copy dup2 makes is not: the child keeps its standard output
  // and loses the spare descriptors.
  posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  if (err_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
  } else if (merge_stderr) {
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // A program that asks for input meets end of file at once instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  auto args = ArgvPointers(argv);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Retries when a signal interrupts the wait. A child ended by a signal has no exit code and gives
// -1.
int WaitExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProcessResult Run(const std::vector<std::string>& argv, bool merge_stderr, int err_fd) {
  ProcessResult result;
  int fds[2];
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = Spawn(argv, fds[1], merge_stderr, err_fd);
  // The parent's own write end must go, or the read loop would never see end of file.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return result;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      result.output.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  // Waited for only after the pipe is drained: a child blocked on a full pipe would never exit.
  result.exit_code = WaitExit(pid);
  return result;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, bool merge_stderr) {
  return Run(argv, merge_stderr, -1);
}

ProcessResult RunProcessApart(const std::vector<std::string>& argv) {
  // A file in memory, read once the child ended: no second pipe to drain meanwhile.
  const int errors = memfd_create("stderr", MFD_CLOEXEC);
  if (errors < 0) return {};
  ProcessResult result = Run(argv, false, errors);
  char buf[65536];
  // The child wrote through the same open file, so the shared offset stands at the end; pread with
  // its own offset starts from 0 and leaves the shared one alone.
  for (off_t at = 0;;) {
    const ssize_t n = pread(errors, buf, sizeof buf, at);
    if (n > 0) {
      result.errors.append(buf, static_cast<size_t>(n));
      at += n;
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(errors);
  return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int fds[2];
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = Spawn(argv, fds[1], false);
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  out_fd_ = fds[0];
}

ChildProcess::~ChildProcess() { Stop(); }

// The deadline covers the whole call, however many reads it takes. Bytes after the newline stay
// for the next call: "42\nab" returns "42" and keeps "ab".
std::string ChildProcess::ReadLine(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const auto nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return line;
    }
    if (out_fd_ < 0) return {};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{out_fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the time left is worked out afresh.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(out_fd_, buf, sizeof buf);
    if (n <= 0) {
      close(out_fd_);
      out_fd_ = -1;
      continue;
    }
    buffered_.append(buf, static_cast<size_t>(n));
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  const pid_t result = waitpid(pid_, &status, WNOHANG);
  if (result == 0 || (result < 0 && errno == EINTR)) return true;
  // Reaped here: the system may give the number to another process, which Stop must
  // never signal.
  reaped_ = true;
  return false;
}

void ChildProcess::Stop() {
  if (pid_ > 0 && reaped_) pid_ = -1;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {  // up to 2 s for a clean exit
      // Zero means still running; an exit or an error both end the wait.
      if (waitpid(pid_, &status, WNOHANG) != 0) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // SIGKILL cannot be caught, so this wait may block without a limit of its own.
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }
  if (out_fd_ >= 0) {
    close(out_fd_);
    out_fd_ = -1;
  }
}

namespace {

// The file holds pairs such as "rchar: 1234", read until the wanted key turns up.
uint64_t BytesReadIn(const char* counters) {
  std::ifstream io(counters);
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

}  // namespace

uint64_t BytesReadByProcess() { return BytesReadIn("/proc/self/io"); }

uint64_t BytesReadByThisThread() { return BytesReadIn("/proc/thread-self/io"); }

}  // namespace test
