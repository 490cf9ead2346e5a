// One player started by the playback benchmark: its own process, watched from outside the
// way a user's system monitor sees it (CPU time of all its threads, resident memory), and
// ended with SIGTERM as a session ending would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace bench_video {

class PlayerProcess {
 public:
  // Starts argv (searched in PATH) with standard error discarded and standard output kept.
  // `environment`: the whole environment, empty for this process's. VLC refuses to run as
  // root, so an `unprivileged` child drops to nobody (HOME /tmp) first.
  PlayerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment, bool unprivileged);
  // Kills and reaps a player still running.
  ~PlayerProcess();
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  bool started() const { return pid_ > 0; }
  std::chrono::steady_clock::time_point launched() const { return launched_; }
  // Seconds since the launch.
  double Age() const;
  // User and system CPU seconds of every thread so far; -1 once it ended.
  double CpuSeconds() const;
  // The same of its main thread alone (the one whose id is the process's); -1 once it ended.
  double MainThreadCpuSeconds() const;
  // Resident memory now in bytes; 0 once it ended.
  uint64_t ResidentBytes() const;
  bool Running();
  // SIGTERM, then SIGKILL when it has not ended within `grace`. True when it ended by itself
  // within the grace with status 0 or by the SIGTERM.
  bool Stop(std::chrono::milliseconds grace);
  // Its standard output; complete once stopped.
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  int out_ = -1;
  std::string output_;
  std::thread reader_;
  std::chrono::steady_clock::time_point launched_;
};

// Sleeps until `seconds` after `from`.
void SleepUntil(std::chrono::steady_clock::time_point from, double seconds);

}  // namespace bench_video
