#include "tests/support/wait.h"

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace test {
namespace {

struct Activity {
  bool alive = false;
  unsigned long long ticks = 0;  // processor time, user and system, in clock ticks
};

// From /proc/PID/stat: its state (field 3) and its processor time (fields 14 and 15). A process
// that ended and was not reaped yet stays there as a zombie.
Activity ActivityOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return {};
  // The name in parentheses may hold spaces and parentheses; the fields after the last ')' are plain.
  const size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream fields(line.substr(name_end + 1));
  char state = 0;
  fields >> state;
  std::string skipped;
  for (int field = 4; field <= 13; ++field) fields >> skipped;
  unsigned long long user = 0, system = 0;
  fields >> user >> system;
  if (fields.fail()) return {};
  return {state != 'Z' && state != 'X', user + system};
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound, std::chrono::milliseconds poll) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(poll);
  }
  return true;
}

bool HoldsUntil(const std::function<bool()>& holds, std::chrono::steady_clock::time_point deadline,
                std::chrono::milliseconds poll) {
  while (std::chrono::steady_clock::now() < deadline) {
    const bool held = holds();
    if (!held && std::chrono::steady_clock::now() <= deadline) return false;
    std::this_thread::sleep_for(poll);
  }
  return true;
}

bool WaitWhileWorking(pid_t worker, const std::function<bool()>& done, std::chrono::milliseconds idle,
                      std::chrono::milliseconds cap, std::chrono::milliseconds poll) {
  const auto start = std::chrono::steady_clock::now();
  Activity seen = ActivityOf(worker);
  auto moved = start;
  while (!done()) {
    const Activity now = ActivityOf(worker);
    const auto at = std::chrono::steady_clock::now();
    if (!now.alive) return done();
    if (now.ticks != seen.ticks) {
      seen = now;
      moved = at;
    }
    if (at - moved > idle || at - start > cap) return done();
    std::this_thread::sleep_for(poll);
  }
  return true;
}

}  // namespace test
