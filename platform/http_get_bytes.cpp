#include "platform/http_get_bytes.h"

#include <chrono>

#include "platform/http_client.h"

namespace player_core {

bool HttpGetBytes(const std::string& url, std::vector<uint8_t>* body, const std::atomic<bool>* cancel,
                  const HttpGetLimits& limits) {
  std::function<bool()> cancelled;
  if (cancel != nullptr) cancelled = [cancel] { return cancel->load(); };
  return HttpGetBytesWithCancelTest(url, body, cancelled, limits);
}

bool HttpGetBytesWithCancelTest(const std::string& url, std::vector<uint8_t>* body,
                                const std::function<bool()>& cancelled, const HttpGetLimits& limits) {
  if (body == nullptr) return false;
  body->clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.total_ms);

  player::platform::HttpRequest request;
  request.url = url;
  request.method = "GET";
  request.userAgent = "Tolvane/9.7";
  request.maxHostLength = 256;
  request.maxPathLength = 2048;
  request.maxQueryLength = 2048;
  request.keepQuery = true;
  request.useTimeouts = true;
  request.resolveTimeoutMs = 5000;
  request.connectTimeoutMs = 5000;
  request.sendTimeoutMs = 10000;
  request.idleTimeoutMs = 15000;
  request.maxBodyBytes = limits.max_body_bytes;
  // The idle time-out alone would let a server that trickles a byte now and then keep
  // the download (and the player's shutdown, which waits for it) going for ever.
  request.cancel = [&cancelled, deadline] {
    return (cancelled && cancelled()) || std::chrono::steady_clock::now() >= deadline;
  };
  request.acceptStatus = [](int32_t status) { return status >= 200 && status <= 299; };

  player::platform::HttpResponse response = player::platform::SendHttpRequest(request);
  *body = std::move(response.body);
  const bool ok = response.status >= 200 && response.status <= 299 && response.stage == 0 &&
                  response.completed && !body->empty();
  if (!ok) body->clear();
  return ok;
}

}  // namespace player_core
