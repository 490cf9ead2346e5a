// The one HTTP(S) client: one request, synchronously, on the calling thread, over libcurl.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// What a request may take when its caller names no other bound: a server that trickles
// a byte now and then, or sends an endless body, can neither hold a caller for ever nor
// fill its memory.
constexpr int64_t kHttpDefaultTotalTimeoutMs = 120'000;
constexpr uint64_t kHttpDefaultMaxBodyBytes = 64ull * 1024 * 1024;

struct HttpRequest {
  std::string_view url;            // absolute, UTF-8; kept alive by the caller
  std::string_view method = "GET";  // sent as given
  std::string_view userAgent;      // empty sends none
  std::vector<HttpHeader> headers;  // sent only to the origin of `url` (not after a redirect elsewhere)
  HttpBodyView body;
  bool sendBody = false;           // the body is sent, also when it is empty
  uint64_t maxHostLength = 0;      // characters; 0 = no limit
  uint64_t maxPathLength = 0;      // characters; 0 = no limit
  uint64_t maxQueryLength = 0;     // query and fragment with their '?' and '#'; 0 = no limit
  bool keepQuery = true;           // false drops query and fragment before sending
  bool useTimeouts = false;        // the four limits below apply
  int32_t resolveTimeoutMs = 0;    // the smaller positive one of these two bounds the connect phase
  int32_t connectTimeoutMs = 0;
  int32_t sendTimeoutMs = 0;       // longest silence while the body goes out
  int32_t idleTimeoutMs = 0;       // longest silence while the answer is awaited or received
  uint64_t maxBodyBytes = kHttpDefaultMaxBodyBytes;  // 0 = no limit
  int64_t totalTimeoutMs = kHttpDefaultTotalTimeoutMs;  // the whole request, redirects included; 0 = none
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
  bool cancelled = false;
  bool bodyTooLarge = false;   // cut off at maxBodyBytes; earlier whole chunks are kept
};

// Never throws for a bad request or a network failure. TLS peers and host names are
// verified; only http and https are spoken; redirects are followed up to 10 times,
// never from https to http. Any thread; calls may run concurrently. Slow: blocks on
// the network.
HttpResponse SendHttpRequest(const HttpRequest& request);

}  // namespace player::platform
