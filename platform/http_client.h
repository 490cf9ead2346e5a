// The one HTTP(S) client: one request, synchronously, on the calling thread, over libcurl.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_profile.h"

namespace player::platform {

struct HttpHeader {
  std::string name;   // UTF-8, an RFC 9110 token
  std::string value;  // UTF-8 without CR or LF
};

// Bytes the caller keeps alive for the duration of the call.
struct HttpBodyView {
  const uint8_t* data = nullptr;
  int64_t size = 0;
};

// One request: its service's profile (limits, user agent, redirects) and what this one
// sends. Start it from the profile with MakeHttpRequest (http_request_builder.h).
struct HttpRequest : HttpProfile {
  std::string_view url;            // absolute, UTF-8; kept alive by the caller
  std::string_view method = "GET";  // sent as given
  std::vector<HttpHeader> headers;  // sent only to the origin of `url` (not after a redirect elsewhere)
  HttpBodyView body;
  bool sendBody = false;           // the body is sent, also when it is empty
  std::function<bool()> cancel;    // true abandons the request; polled during the transfer
  std::function<bool(int32_t status)> acceptStatus;  // false stops before the body is read
};

// Where a request failed (HttpResponse::stage).
enum HttpStage : uint8_t {
  kHttpStageNone = 0,
  kHttpStageArguments = 1,
  kHttpStageUrlText = 2,
  kHttpStageUrl = 3,
  kHttpStageSession = 4,
  kHttpStageConnection = 5,
  kHttpStageRequestCreation = 6,
  kHttpStageSending = 7,
  kHttpStageWaiting = 8,
  kHttpStageReceiving = 10,
};

struct HttpResponse {
  int32_t status = 0;          // final HTTP status, 0 when none arrived
  std::vector<uint8_t> body;   // body of the final response, as far as it was received
  uint8_t stage = kHttpStageNone;
  int32_t errorCode = 0;       // libcurl's numbering (CURLcode)
  int32_t statusErrorCode = 0;  // libcurl's code when no valid status could be read
  bool completed = false;      // ran to its end without error and was not stopped
  bool cancelled = false;      // by the cancel, or at cancelAfterMs
  bool bodyTooLarge = false;   // cut off at maxBodyBytes; earlier whole chunks are kept
};

// Never throws for a bad request or a network failure. TLS peers and host names are
// verified; only http and https are spoken; redirects are followed up to the request's
// maxRedirects times, never from https to http. The cancel and the request's deadlines
// are looked at at least every 50 ms while a transfer runs. Any thread; calls may run
// concurrently. Slow: blocks on the network.
HttpResponse SendHttpRequest(const HttpRequest& request);

// Sends one request: the client above, or a fake a test puts in its place.
using HttpFunction = std::function<HttpResponse(const HttpRequest& request)>;

}  // namespace player::platform
