// The total time an exchange with a subtitle service may take. The HTTP client's own
// time-outs only bound silences, which a server trickling its answer renews for ever.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

namespace player::core::subtitle_services {

inline constexpr std::chrono::milliseconds kServiceRequestTimeLimit{60000};

// Tests shorten the limit; requests started afterwards use it. Any thread.
void SetServiceRequestTimeLimit(std::chrono::milliseconds limit);

// The cancel callback of one request starting now: true once `cancel` (may be null) is
// set or the time limit has passed. The caller tells the two apart by `cancel`.
std::function<bool()> CancelOrTimeLimit(const std::atomic<bool>* cancel);

}  // namespace player::core::subtitle_services
