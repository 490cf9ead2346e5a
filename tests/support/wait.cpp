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

}  // namespace test
