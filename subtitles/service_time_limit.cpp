/*
 * Keeps one process-wide limit in milliseconds, which SendServiceRequest reads anew for each
 * request.
 */
#include "subtitles/service_time_limit.h"

#include <atomic>
#include <cstdint>

namespace player::core::subtitle_services {
namespace {

// Atomic, as a setter may run while worker threads read it.
std::atomic<int64_t> g_limit_ms{kServiceRequestTimeLimit.count()};

}  // namespace

void SetServiceRequestTimeLimit(std::chrono::milliseconds limit) { g_limit_ms = limit.count(); }

std::chrono::milliseconds ServiceRequestTimeLimit() { return std::chrono::milliseconds(g_limit_ms.load()); }

}  // namespace player::core::subtitle_services
