// A bound on the last destructions of the program: a playback-library player that hangs
// while it tears a stream down must not keep the process alive. The watchdog thread ends
// the process at once when the guarded work outlasts its limit; it touches nothing else.
#pragma once

#include <chrono>
#include <future>
#include <thread>

namespace tl::app {

inline constexpr std::chrono::milliseconds kExitWatchdogLimit{1000};
// For the whole of the shutdown's releases once everything is saved: enough for them on a
// busy machine, a bound on a library thread nobody else bounds.
inline constexpr std::chrono::milliseconds kShutdownTailLimit{10000};
// For the shutdown's saves: a disk that stops answering holds the quit no longer, and the
// rest of the shutdown still ends the program within two seconds. What is not written by then
// is not; each file is replaced in one step, so the one before stays whole.
inline constexpr std::chrono::milliseconds kShutdownSaveLimit{1500};

class ExitWatchdog {
 public:
  // Starts the watchdog thread at once; a thread that cannot start ends the program
  // (terminate). When `limit` passes before Finish, `_Exit(exitCode)`: no destructor,
  // at-exit handler or buffer flush runs any more.
  explicit ExitWatchdog(int exitCode, std::chrono::milliseconds limit = kExitWatchdogLimit);
  // Finishes when Finish was not called.
  ~ExitWatchdog();
  ExitWatchdog(const ExitWatchdog&) = delete;
  ExitWatchdog& operator=(const ExitWatchdog&) = delete;

  // The guarded work is done: the thread ends normally and is joined.
  void Finish();

 private:
  std::promise<void> done_;
  std::thread thread_;
};

// 1 while an exception propagates (the frame loop ended by one), 0 after a normal shutdown.
int ExitCodeWhileUnwinding();

}  // namespace tl::app
