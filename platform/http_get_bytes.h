// The plain, bounded HTTP GET behind the radio catalogue's downloads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace player_core {

// A list download may not hold up closing the player or fill memory: it is cut off
// after `total_ms` and at `max_body_bytes` (the most a cached list may hold).
struct HttpGetLimits {
  uint64_t max_body_bytes = 16u << 20;
  int64_t total_ms = 60000;
};

// One GET of `url` (UTF-8) with the player's user agent and time-outs. True with a
// complete, non-empty 2xx body in `body`; false for a null `body`, any failure, a body
// over the limit, the total time running out or `cancel` (may be null) being set, which
// is looked at while the transfer runs. Slow: blocks on the network; worker threads only.
bool HttpGetBytes(const std::string& url, std::vector<uint8_t>* body, const std::atomic<bool>* cancel = nullptr,
                  const HttpGetLimits& limits = {});

// The same with a cancel test (may be empty) in place of the flag, for callers whose
// cancellation is more than one flag.
bool HttpGetBytesWithCancelTest(const std::string& url, std::vector<uint8_t>* body,
                                const std::function<bool()>& cancelled, const HttpGetLimits& limits = {});

}  // namespace player_core
