// What a subtitle-service job keeps for its whole run on its worker thread (its cancel
// token and the platform services) and the one request routine the OpenSubtitles and
// Napisy24 clients share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.h"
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

// One request of the OpenSubtitles or Napisy24 client through the job's platform: user
// agent "Tolvane/9.7", host 256, path and query 2048 characters, connect 5 s, send and
// receive silences 10 s and 15 s, 32 MiB, the job's token and the total time limit.
// `body` (may be null) is sent as it is.
ServiceReply SendServiceRequest(const std::string& url, std::string_view method,
                                std::vector<player::platform::HttpHeader> headers, const std::vector<uint8_t>* body);

}  // namespace player::core::subtitle_services
