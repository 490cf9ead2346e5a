// The processor time the calling thread has used: unlike the wall clock, it does not grow
// while the thread waits for a processor on a busy machine, so a bound on the work a call
// does holds at any load.
#pragma once

#include <time.h>

#include <chrono>

namespace test {

inline std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace test
