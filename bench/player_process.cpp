/*
 * Forks one command, gathers its standard output on a reader thread and reads its CPU time and
 * memory from /proc. The constructor starts both child and thread. Running and Stop reap the child
 * and set reaped_, after which the /proc readers give up. The thread ends at end of file, so the
 * child is ended before the thread is joined; output_ has no lock and is meant to be read after
 * Stop.
 */
#include "bench/player_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench_video {

PlayerProcess::PlayerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                             bool unprivileged) {
  int out[2];
  // On failure pid_ stays -1, so started() is false and the other methods return early.
  if (pipe(out) != 0) return;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  launched_ = std::chrono::steady_clock::now();
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    // Replaced before setenv and execvp, so HOME is set in the new environment and PATH is
    // searched from it.
    if (!environment.empty()) environ = env.data();
    if (unprivileged && getuid() == 0) {
      setenv("HOME", "/tmp", 1);
      // The user id goes last: once it is dropped, the process may no longer change its groups. A
      // failed step exits with 126 rather than running the player as root.
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    }
    execvp(args[0], args.data());
    // Reached only when the exec failed. started() is still true then, and Stop returns false
    // because of the status 127.
    _exit(127);
  }
  // While the parent held a write end, the reader would never meet end of file and the joins would
  // hang.
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    return;
  }
  out_ = out[0];
  // Read on a thread, so a player that writes much cannot stall on a full pipe.
  reader_ = std::thread([this] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out_, buffer, sizeof buffer)) > 0) output_.append(buffer, static_cast<size_t>(n));
  });
}

PlayerProcess::~PlayerProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (reader_.joinable()) reader_.join();
  if (out_ >= 0) close(out_);
}

double PlayerProcess::Age() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - launched_).count();
}

namespace {

// User and system CPU seconds from a stat file of /proc (a process's or a thread's); -1 when
// it cannot be read.
double StatCpuSeconds(const std::string& path) {
  std::ifstream file(path);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: the fields are counted from its closing parenthesis.
  const size_t close = text.rfind(')');
  // An unreadable file gives an empty text, which ends here too.
  if (close == std::string::npos) return -1;
  // Skipping ") " leaves field 3 first; 14 and 15 are user and system clock ticks. With 100 ticks
  // a second, 250 + 50 give 3.0.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

double PlayerProcess::CpuSeconds() const {
  // A reaped pid may be given to another process, so its /proc entry is not read any more.
  if (pid_ <= 0 || reaped_) return -1;
  return StatCpuSeconds("/proc/" + std::to_string(pid_) + "/stat");
}

double PlayerProcess::MainThreadCpuSeconds() const {
  if (pid_ <= 0 || reaped_) return -1;
  const std::string pid = std::to_string(pid_);
  return StatCpuSeconds("/proc/" + pid + "/task/" + pid + "/stat");
}

uint64_t PlayerProcess::ResidentBytes() const {
  if (pid_ <= 0 || reaped_) return 0;
  std::ifstream file("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(file, line);) {
    unsigned long long kb = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %llu kB", &kb) == 1) return kb * 1024;
  }
  return 0;
}

bool PlayerProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

bool PlayerProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return false;
  bool endedAlone = !Running();
  if (!endedAlone) kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (Running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Taken before the SIGKILL branch sets reaped_ as well, so it means "ended within the grace".
  bool clean = reaped_;
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  if (reader_.joinable()) reader_.join();
  // A player without a handler dies of the SIGTERM itself, which counts as a proper end.
  const bool byTerm = WIFSIGNALED(status_) && WTERMSIG(status_) == SIGTERM;
  const bool zero = WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  return clean && (zero || byTerm);
}

void SleepUntil(std::chrono::steady_clock::time_point from, double seconds) {
  std::this_thread::sleep_until(from + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(seconds)));
}

}  // namespace bench_video
