// What every request of one service looks like and may take: its user agent, the sizes
// of its address and answer, its silences and whole-exchange limits and its redirects.
// Each service keeps one constant of it beside its own code; requests start from it
// (MakeHttpRequest) and the HTTP client enforces every limit in it.
#pragma once

#include <cstdint>
#include <string_view>

namespace player::platform {

// What a request may take when its caller names no other bound: a server that trickles
// a byte now and then, or sends an endless body, can neither hold a caller for ever nor
// fill its memory.
constexpr int64_t kHttpDefaultTotalTimeoutMs = 120'000;
constexpr uint64_t kHttpDefaultMaxBodyBytes = 64ull * 1024 * 1024;
constexpr uint32_t kHttpDefaultMaxRedirects = 10;

struct HttpProfile {
  std::string_view userAgent;      // empty sends none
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
  // The whole request, redirects included, from the call on; 0 = none. Past it the
  // request fails as timed out in the stage it had reached.
  int64_t totalTimeoutMs = kHttpDefaultTotalTimeoutMs;
  // The same span for callers that count an exchange over their own time limit as no
  // answer rather than as a failure: past it the request ends as if cancelled. 0 = none.
  int64_t cancelAfterMs = 0;
  uint32_t maxRedirects = kHttpDefaultMaxRedirects;  // followed; one more fails the request
};

// The player's own web client: the list downloads and the OpenSubtitles and Napisy24 clients
// send alike, each with its own size cap.
inline constexpr HttpProfile kWebClientProfile{
    .userAgent = "Tolvane/9.7",
    .maxHostLength = 256,
    .maxPathLength = 2048,
    .maxQueryLength = 2048,
    .useTimeouts = true,
    .resolveTimeoutMs = 5000,
    .connectTimeoutMs = 5000,
    .sendTimeoutMs = 10000,
    .idleTimeoutMs = 15000,
};

}  // namespace player::platform
