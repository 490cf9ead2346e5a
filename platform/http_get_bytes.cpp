#include "platform/http_get_bytes.h"

#include "platform/http_client.h"
#include "platform/http_request_builder.h"

namespace player_core {
namespace {

// A list download's request; the size cap and the whole exchange's limit are the
// caller's (HttpGetLimits). The silence limits alone would let a server that trickles a
// byte now and then keep the download (and the player's shutdown, which waits for it)
// going for ever.
constexpr player::platform::HttpProfile kListDownloadProfile = player::platform::kWebClientProfile;

}  // namespace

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

  player::platform::HttpProfile profile = kListDownloadProfile;
  profile.maxBodyBytes = limits.max_body_bytes;
  profile.cancelAfterMs = limits.total_ms;
  player::platform::HttpRequest request = player::platform::MakeHttpRequest(profile, url);
  request.cancel = cancelled;
  request.acceptStatus = [](int32_t status) { return status >= 200 && status <= 299; };

  player::platform::HttpResponse response = player::platform::SendHttpRequest(request);
  *body = std::move(response.body);
  const bool ok = response.status >= 200 && response.status <= 299 && response.stage == 0 &&
                  response.completed && !body->empty();
  if (!ok) body->clear();
  return ok;
}

}  // namespace player_core
