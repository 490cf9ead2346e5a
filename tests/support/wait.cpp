#include "tests/support/wait.h"

#include <thread>

namespace test {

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

}  // namespace test
