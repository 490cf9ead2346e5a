// Waiting in tests for a condition the code under test must reach, bounded only against a hang.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace test {

// Long enough that only a hang reaches it, even on a machine loaded several times over its
// cores; a test waits for what it needs and never takes this as a speed it expects.
inline constexpr std::chrono::milliseconds kHangBound{std::chrono::seconds(90)};

// Asks `done` every `poll` until it holds (true) or `bound` has passed (false, after a last ask).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = kHangBound,
               std::chrono::milliseconds poll = std::chrono::milliseconds(20));

// For what must go on holding until a moment the behaviour guarantees (a text shown for at
// least 2.5 s, a picture that must not change): asks `holds` every `poll` until `deadline`
// and is false when an answer that was complete before the deadline was false. Answers that
// end later do not count, so a busy machine that looks late can make it see less, never
// fail a behaviour that holds.
bool HoldsUntil(const std::function<bool()>& holds, std::chrono::steady_clock::time_point deadline,
                std::chrono::milliseconds poll = std::chrono::milliseconds(20));

// For what a child process must bring about (its window, a file it writes): asks `done` every
// `poll` while the process lives and works. False once it has ended, once its processor time
// (all its threads) has not moved for `idle` (it waits for something that never comes), or after
// `cap` (it works on without ever getting there). A machine so busy that the process seldom
// runs stretches the wait and never fails it.
bool WaitWhileWorking(pid_t worker, const std::function<bool()>& done, std::chrono::milliseconds idle = kHangBound,
                      std::chrono::milliseconds cap = 4 * kHangBound,
                      std::chrono::milliseconds poll = std::chrono::milliseconds(100));

}  // namespace test
