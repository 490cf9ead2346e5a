#include "app/exit_watchdog.h"

#include <cstdlib>
#include <exception>

namespace tl::app {

ExitWatchdog::ExitWatchdog(int exitCode, std::chrono::milliseconds limit) {
  std::future<void> finished = done_.get_future();
  // noexcept: a thread that cannot start ends the program rather than run unguarded.
  thread_ = [&]() noexcept {
    return std::thread([finished = std::move(finished), exitCode, limit]() {
      if (finished.wait_for(limit) == std::future_status::timeout) std::_Exit(exitCode);
    });
  }();
}

ExitWatchdog::~ExitWatchdog() { Finish(); }

void ExitWatchdog::Finish() {
  if (!thread_.joinable()) return;
  done_.set_value();
  thread_.join();
}

int ExitCodeWhileUnwinding() { return std::uncaught_exceptions() != 0 ? 1 : 0; }

}  // namespace tl::app
