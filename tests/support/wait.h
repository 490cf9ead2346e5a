// Waiting in tests for a condition the code under test must reach, bounded only against a hang.
#pragma once

#include <chrono>
#include <functional>

namespace test {

// Long enough that only a hang reaches it, even on a machine loaded several times over its
// cores; a test waits for what it needs and never takes this as a speed it expects.
inline constexpr std::chrono::milliseconds kHangBound{std::chrono::seconds(90)};

// Asks `done` every `poll` until it holds (true) or `bound` has passed (false, after a last ask).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = kHangBound,
               std::chrono::milliseconds poll = std::chrono::milliseconds(20));

}  // namespace test
