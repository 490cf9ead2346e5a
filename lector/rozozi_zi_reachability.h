// The voice-over's service status: one HTTPS GET of the maker's link service, online when
// it answers 200 with a body that begins "OK".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lector/rozozi_zi_worker_platform.h"
#include "platform/http_client.h"

namespace player_core {

// The link service's links document over the one links base (https, or its loopback
// override): "<base>/TolvaneLinks/links.php".
std::string ReachabilityUrl();

// The check's request: GET, no user agent, headers or body, query kept, each of the four
// time-outs 2000 ms, at most 65536 bytes. `url` and `cancel` are the caller's to keep.
player::platform::HttpRequest ReachabilityRequest(const std::string& url, std::function<bool()> cancel);

// Completed, status 200, at least two bytes and the first two "OK".
bool IsOnlineReply(const player::platform::HttpResponse& response);

// One check through `platform`, abandoned once its IsCancelled(media_generation) holds; a
// transport failure or exception counts as offline. Never throws. Slow: up to a few seconds.
bool CheckServiceReachable(RozoziZIWorkerPlatform& platform, uint64_t media_generation);

}  // namespace player_core
