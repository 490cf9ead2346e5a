#include "subtitles/service_time_limit.h"

namespace player::core::subtitle_services {
namespace {

std::atomic<int64_t> g_limit_ms{kServiceRequestTimeLimit.count()};

}  // namespace

void SetServiceRequestTimeLimit(std::chrono::milliseconds limit) { g_limit_ms = limit.count(); }

std::function<bool()> CancelOrTimeLimit(const std::atomic<bool>* cancel) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_limit_ms.load());
  return [cancel, deadline] {
    return (cancel != nullptr && cancel->load()) || std::chrono::steady_clock::now() >= deadline;
  };
}

}  // namespace player::core::subtitle_services
