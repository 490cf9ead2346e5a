#include "lector/rozozi_zi_reachability.h"

#include <exception>
#include <utility>

#include "platform/http_profile.h"
#include "platform/http_request_builder.h"
#include "subtitles/service_addresses.h"

namespace player_core {
namespace {

constexpr int32_t kReachabilityTimeoutMs = 2000;
// The four silence limits alone let a server that trickles a byte now and then hold the
// check, and every later one, for minutes; the whole exchange gets the connect phase plus
// one silence span.
constexpr player::platform::HttpProfile kReachabilityProfile{
    .useTimeouts = true,
    .resolveTimeoutMs = kReachabilityTimeoutMs,
    .connectTimeoutMs = kReachabilityTimeoutMs,
    .sendTimeoutMs = kReachabilityTimeoutMs,
    .idleTimeoutMs = kReachabilityTimeoutMs,
    .maxBodyBytes = 65536,
    .totalTimeoutMs = 2 * kReachabilityTimeoutMs,
};

}  // namespace

std::string ReachabilityUrl() { return player::core::subtitle_services::LinksBase() + "/TolvaneLinks/links.php"; }

player::platform::HttpRequest ReachabilityRequest(const std::string& url, std::function<bool()> cancel) {
  player::platform::HttpRequest request = player::platform::MakeHttpRequest(kReachabilityProfile, url);
  request.cancel = std::move(cancel);
  return request;
}

bool IsOnlineReply(const player::platform::HttpResponse& response) {
  const auto& body = response.body;
  return response.completed && !response.bodyTooLarge && response.status == 200 && body.size() >= 2 &&
         body[0] == 'O' && body[1] == 'K';
}

bool CheckServiceReachable(RozoziZIWorkerPlatform& platform, uint64_t media_generation) {
  const std::string url = ReachabilityUrl();
  try {
    const player::platform::HttpRequest request =
        ReachabilityRequest(url, [&platform, media_generation] { return platform.IsCancelled(media_generation); });
    return IsOnlineReply(platform.SendHttpRequest(request));
  } catch (const std::exception&) {
    return false;  // a platform that cannot send is as good as no service
  }
}

}  // namespace player_core
