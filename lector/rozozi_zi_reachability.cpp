#include "lector/rozozi_zi_reachability.h"

#include <exception>
#include <utility>

#include "subtitles/service_addresses.h"

namespace player_core {
namespace {

constexpr int32_t kReachabilityTimeoutMs = 2000;
constexpr uint64_t kReachabilityMaxBytes = 65536;
// The four silence limits alone let a server that trickles a byte now and then hold the
// check, and every later one, for minutes; the whole exchange gets the connect phase plus
// one silence span.
constexpr int64_t kReachabilityTotalMs = 2 * kReachabilityTimeoutMs;

}  // namespace

std::string ReachabilityUrl() { return player::core::subtitle_services::LinksBase() + "/TolvaneLinks/links.php"; }

player::platform::HttpRequest ReachabilityRequest(const std::string& url, std::function<bool()> cancel) {
  player::platform::HttpRequest request;
  request.url = url;
  request.method = "GET";
  request.keepQuery = true;
  request.useTimeouts = true;
  request.resolveTimeoutMs = kReachabilityTimeoutMs;
  request.connectTimeoutMs = kReachabilityTimeoutMs;
  request.sendTimeoutMs = kReachabilityTimeoutMs;
  request.idleTimeoutMs = kReachabilityTimeoutMs;
  request.maxBodyBytes = kReachabilityMaxBytes;
  request.totalTimeoutMs = kReachabilityTotalMs;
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
