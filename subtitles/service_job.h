// What a subtitle-service job keeps for its whole run on its worker thread (its cancel
// token and the platform services) and the one request routine of the subtitle services.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.h"
#include "platform/http_profile.h"
#include "platform/subtitle_platform_services.h"
#include "subtitles/worker_queue.h"

namespace player::core::subtitle_services {

// Installs the job's token and platform on this thread until destroyed.
class ServiceJobScope {
 public:
  ServiceJobScope(CancelToken cancel, std::shared_ptr<const SubtitlePlatformServices> platform);
  ~ServiceJobScope();
  ServiceJobScope(const ServiceJobScope&) = delete;
  ServiceJobScope& operator=(const ServiceJobScope&) = delete;
};

// True when the running job's token is set (false outside a job).
bool IsJobCancelled();
// The running job's token; null outside a job.
const std::atomic<bool>* JobCancelToken();
// The running job's platform; only inside a job.
const SubtitlePlatformServices& JobPlatform();

struct ServiceReply {
  int32_t status = 0;  // 0 when the exchange did not run to its end
  std::vector<uint8_t> body;
  std::string_view text() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
};

// The OpenSubtitles and Napisy24 clients send as the player's web client does, with a
// 32 MiB cap on an answer.
inline constexpr player::platform::HttpProfile kOpenSubtitlesNapisy24Profile = [] {
  player::platform::HttpProfile profile = player::platform::kWebClientProfile;
  profile.maxBodyBytes = 33554432;
  return profile;
}();

// One request of a subtitle service through the job's platform, under the service's
// profile, with the job's token and, as the whole exchange's limit, the total time limit
// of service_time_limit.h. `body` (may be null) is sent as it is.
ServiceReply SendServiceRequest(const player::platform::HttpProfile& profile, const std::string& url,
                                std::string_view method, std::vector<player::platform::HttpHeader> headers,
                                const std::vector<uint8_t>* body);

}  // namespace player::core::subtitle_services
