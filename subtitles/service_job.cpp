#include "subtitles/service_job.h"

#include <utility>

#include "subtitles/service_time_limit.h"

namespace player::core::subtitle_services {
namespace {

struct JobServices {
  CancelToken cancel;
  std::shared_ptr<const SubtitlePlatformServices> platform;
};
thread_local JobServices t_platform;

}  // namespace

ServiceJobScope::ServiceJobScope(CancelToken cancel, std::shared_ptr<const SubtitlePlatformServices> platform) {
  t_platform = {std::move(cancel), std::move(platform)};
}

ServiceJobScope::~ServiceJobScope() { t_platform = {}; }

bool IsJobCancelled() { return t_platform.cancel && t_platform.cancel->load(); }

const std::atomic<bool>* JobCancelToken() { return t_platform.cancel.get(); }

const SubtitlePlatformServices& JobPlatform() { return *t_platform.platform; }

ServiceReply SendServiceRequest(const std::string& url, std::string_view method,
                                std::vector<player::platform::HttpHeader> headers, const std::vector<uint8_t>* body) {
  player::platform::HttpRequest request;
  request.url = url;
  request.method = method;
  request.userAgent = "Tolvane/9.7";
  request.headers = std::move(headers);
  if (body != nullptr) {
    request.body = {body->data(), static_cast<int64_t>(body->size())};
    request.sendBody = true;
  }
  request.maxHostLength = 256;
  request.maxPathLength = 2048;
  request.maxQueryLength = 2048;
  request.keepQuery = true;
  request.useTimeouts = true;
  request.resolveTimeoutMs = 5000;
  request.connectTimeoutMs = 5000;
  request.sendTimeoutMs = 10000;
  request.idleTimeoutMs = 15000;
  request.maxBodyBytes = 33554432;
  request.cancel = CancelOrTimeLimit(JobCancelToken());
  player::platform::HttpResponse response = JobPlatform().SendHttpRequest(request);
  if (!response.completed) return {};
  return {response.status, std::move(response.body)};
}

}  // namespace player::core::subtitle_services
