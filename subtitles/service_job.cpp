/*
 * Keeps the running job's cancel token and platform in a thread-local slot, so code deep inside a
 * job needs no extra parameters. A ServiceJobScope must be alive on the calling thread before
 * SendServiceRequest runs, as it takes both from there.
 */
#include "subtitles/service_job.h"

#include <utility>

#include "platform/http_request_builder.h"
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

// Empties the slot instead of restoring an earlier value, so scopes must not nest on one thread.
ServiceJobScope::~ServiceJobScope() { t_platform = {}; }

bool IsJobCancelled() { return t_platform.cancel && t_platform.cancel->load(); }

const std::atomic<bool>* JobCancelToken() { return t_platform.cancel.get(); }

const SubtitlePlatformServices& JobPlatform() { return *t_platform.platform; }

ServiceReply SendServiceRequest(const player::platform::HttpProfile& profile, const std::string& url,
                                std::string_view method, std::vector<player::platform::HttpHeader> headers,
                                const std::vector<uint8_t>* body) {
  player::platform::HttpRequest request = player::platform::MakeHttpRequest(profile, url, method);
  request.headers = std::move(headers);
  if (body != nullptr) player::platform::AttachBody(request, *body);
  request.cancelAfterMs = ServiceRequestTimeLimit().count();
  // Fetched here on the job's thread: a callback run on another thread would look into that
  // thread's own slot.
  const std::atomic<bool>* token = JobCancelToken();
  request.cancel = [token] { return token != nullptr && token->load(); };
  player::platform::HttpResponse response = JobPlatform().SendHttpRequest(request);
  // An unfinished exchange loses even a status already received, leaving 0 and an empty body.
  if (!response.completed) return {};
  return {response.status, std::move(response.body)};
}

}  // namespace player::core::subtitle_services
