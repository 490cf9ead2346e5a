/*
 * Sends one HTTP or HTTPS request through a libcurl loaded at run time and reports the outcome as
 * flags, a stage and a code in libcurl's numbering. SendHttpRequest checks the arguments and the
 * URL, then runs one hop at a time on a single easy and multi handle, following redirects itself.
 * Each hop has its own Transfer, which the libcurl callbacks fill with flags and activity times
 * while Perform polls. SettleOutcome then ranks those flags above libcurl's own result. The two
 * deadlines are fixed once and shared by the hops, so redirects cannot stretch them.
 */
#include "platform/http_client.h"

#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "platform/curl_library.h"
#include "platform/strict_utf8.h"

namespace player::platform {
namespace {

// libcurl's numbering for the failures the client reports itself.
constexpr int32_t kUnsupportedProtocol = CURLE_UNSUPPORTED_PROTOCOL;  // 1
constexpr int32_t kFailedInit = CURLE_FAILED_INIT;                    // 2
constexpr int32_t kMalformedUrl = CURLE_URL_MALFORMAT;                // 3
constexpr int32_t kNotBuiltIn = CURLE_NOT_BUILT_IN;                   // 4
constexpr int32_t kOutOfMemory = CURLE_OUT_OF_MEMORY;                 // 27
constexpr int32_t kTimedOut = CURLE_OPERATION_TIMEDOUT;               // 28
constexpr int32_t kAbortedByCallback = CURLE_ABORTED_BY_CALLBACK;     // 42
constexpr int32_t kBadArgument = CURLE_BAD_FUNCTION_ARGUMENT;         // 43
constexpr int32_t kTooManyRedirects = CURLE_TOO_MANY_REDIRECTS;       // 47

using Clock = std::chrono::steady_clock;

// When the whole request ends, from the call on: as cancelled, and as timed out.
struct Deadlines {
  // The maximum stands for no limit: no clock reading reaches it, so the comparisons need no
  // separate case for an unset deadline.
  Clock::time_point cancel_at = Clock::time_point::max();
  Clock::time_point time_out_at = Clock::time_point::max();
};

// `ms` after `start`; never for 0, and no later than the clock can tell.
Clock::time_point After(Clock::time_point start, int64_t ms) {
  if (ms <= 0) return Clock::time_point::max();
  // The room left on the clock is measured before adding, because start plus a huge ms would
  // overflow. With ms = 1500 the result is start + 1.5 s; with the largest int64_t the comparison
  // fails and the deadline becomes no limit.
  const int64_t room =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - start).count();
  return ms < room ? start + std::chrono::milliseconds(ms) : Clock::time_point::max();
}

HttpResponse Failure(uint8_t stage, int32_t code) {
  HttpResponse response;
  response.stage = stage;
  response.errorCode = code;
  return response;
}

// libcurl receives these texts as C strings, which would end at an embedded NUL and so differ from
// what was checked.
bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Valid means: no NUL byte, and the text survives the strict conversion to wide text
// and back unchanged. The empty text is valid.
bool IsValidUtf8(std::string_view text) {
  if (text.empty()) return true;
  if (HasNul(text)) return false;
  const std::string copy(text);
  const std::wstring wide = vlc_lib::platform::Utf8ToWide(copy.c_str());
  // An empty wide text is taken as a refused conversion; input that is really empty has already
  // returned above.
  return !wide.empty() && vlc_lib::platform::WideToUtf8(wide) == copy;
}

bool IsTokenChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the NUL that ends the set, so a zero byte would pass as a token character
  // without the second test.
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!IsTokenChar(c)) return false;
  return true;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Does not depend on the locale, unlike tolower, so schemes and header names compare the same
// whatever locale the program sets.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string AsciiLowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// libcurl is loaded at the first request (curl_library.h); every call comes after GlobalInit
// found it loaded.
const CurlLibrary& Curl() { return *LoadCurlLibrary(); }

// libcurl initialisation happens once per process; its result is kept. A libcurl that cannot
// be loaded fails every request as one that cannot start.
CURLcode GlobalInit() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  // Should two threads send their first requests together, call_once holds one back until result
  // is written, so the read below needs no lock.
  std::call_once(once, [] {
    result = LoadCurlLibrary() != nullptr ? Curl().global_init(CURL_GLOBAL_ALL) : CURLE_FAILED_INIT;
  });
  return result;
}

// This deleter and the three after it go through the loaded function table. unique_ptr calls them
// for non-null handles only, and such a handle exists only after GlobalInit succeeded, so Curl()
// has a library to dereference.
struct UrlDeleter {
  void operator()(CURLU* url) const { Curl().url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct EasyDeleter {
  void operator()(CURL* easy) const { Curl().easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct MultiDeleter {
  void operator()(CURLM* multi) const { Curl().multi_cleanup(multi); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Reads one part of a parsed URL (still encoded). CURLUE_OK with the text, or the code.
CURLUcode GetPart(CURLU* url, CURLUPart part, std::string& out, unsigned flags = 0) {
  // libcurl allocates the text, so its own free must release it. On failure out keeps its former
  // value: callers look at the code first or clear the text themselves, as ReadOrigin does for a
  // missing port.
  char* text = nullptr;
  const CURLUcode code = Curl().url_get(url, part, &text, flags);
  if (code == CURLUE_OK) {
    out = text != nullptr ? text : "";
    Curl().free(text);
  }
  return code;
}

// Scheme, host and port of a URL: headers given for one origin never travel to another.
struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
  bool operator==(const Origin&) const = default;
};

bool ReadOrigin(CURLU* url, Origin& origin) {
  std::string scheme, host, port;
  if (GetPart(url, CURLUPART_SCHEME, scheme) != CURLUE_OK) return false;
  if (GetPart(url, CURLUPART_HOST, host) != CURLUE_OK) return false;
  // CURLU_DEFAULT_PORT fills an absent port in from the scheme, so an https URL without a port and
  // one that names 443 both give "443" and count as the same origin.
  if (GetPart(url, CURLUPART_PORT, port, CURLU_DEFAULT_PORT) != CURLUE_OK) port.clear();
  origin = {AsciiLowerCopy(scheme), AsciiLowerCopy(host), port};
  return true;
}

bool IsHttpScheme(std::string_view scheme) {
  return EqualsIgnoringAsciiCase(scheme, "http") || EqualsIgnoringAsciiCase(scheme, "https");
}

// One hop of the request: what it sends and the state its callbacks keep.
struct Transfer {
  const HttpRequest& request;
  const Deadlines& deadlines;
  HttpResponse& response;
  std::string_view method;
  bool send_body = false;
  bool body_expected = false;
  bool upload_expected = false;
  // Chooses the silence limit in ShouldStop: false while the body is still going up, true once an
  // answer is awaited. SendHttpRequest starts it as the negation of body_expected; DebugCallback,
  // ProgressCallback and HeaderCallback move it on.
  bool receiving = false;
  bool final_status_seen = false;
  // acceptStatus refused the status. SettleOutcome reports this deliberate end as not completed,
  // without a stage or an error code.
  bool stopped = false;
  bool redirecting = false;
  bool body_too_large = false;
  bool cancelled = false;
  bool callback_failed = false;
  bool timed_out = false;
  bool request_sent = false;
  int32_t parsed_status = 0;
  bool location_seen = false;
  uint8_t callback_stage = kHttpStageArguments;
  int32_t callback_code = 0;
  uint8_t timeout_stage = kHttpStageNone;
  Clock::time_point last_activity = Clock::now();

  Transfer(const HttpRequest& r, const Deadlines& d, HttpResponse& out) : request(r), deadlines(d), response(out) {}

  void Activity() { last_activity = Clock::now(); }
  void CallbackFailed(uint8_t stage, int32_t code) {
    callback_failed = true;
    callback_stage = stage;
    // Code 0 marks an exception from one of the caller's callbacks, which SettleOutcome reports as
    // kAbortedByCallback; a failed allocation brings its own code.
    if (code != 0) callback_code = code;
  }
};

// The debug stream tells when the request head goes out, which starts the silence limits, and
// shows activity in both directions. libcurl calls this only because SetUpHop turns
// CURLOPT_VERBOSE on. Incoming bytes count only once receiving is set; otherwise an early answer
// would keep renewing the send limit while the upload stands still.
int DebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  switch (type) {
    case CURLINFO_HEADER_OUT: {
      t.request_sent = true;
      if (t.body_expected) {
        // data has no terminating NUL, hence the view with its size. The method is taken from the
        // line really sent: "POST /x HTTP/1.1" gives "POST" and keeps the hop in the sending
        // phase, while "GET" or "HEAD" moves it straight to receiving although a body was set.
        const std::string_view text(data, size);
        const std::string_view method = text.substr(0, text.find(' '));
        t.upload_expected = !(method == "GET" || method == "HEAD");
        t.receiving = !t.upload_expected;
      }
      t.Activity();
      break;
    }
    case CURLINFO_DATA_OUT:
    case CURLINFO_SSL_DATA_OUT:
      t.Activity();
      break;
    case CURLINFO_HEADER_IN:
    case CURLINFO_DATA_IN:
    case CURLINFO_SSL_DATA_IN:
      if (t.receiving) t.Activity();
      break;
    default:
      break;
  }
  return 0;
}

// libcurl calls this for each complete header line, through each header block of the hop.
// Returning length goes on; returning 0 makes libcurl fail the transfer, which is how a refused
// status or a throwing callback ends it. Exceptions are caught here because they must not unwind
// through libcurl's C code.
size_t HeaderCallback(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  std::string_view line(data, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  if (line.substr(0, 5) == "HTTP/") {
    int32_t status = 0;
    const size_t space = line.find(' ');
    // Three characters must follow the space. "HTTP/1.1 404 Not Found" has its space at index 8
    // and the digits at 9 to 11, giving 4 * 100 + 0 * 10 + 4 = 404. A shorter line, or one with
    // other characters there, leaves status 0.
    if (space != std::string_view::npos && line.size() >= space + 4) {
      const std::string_view digits = line.substr(space + 1, 3);
      bool ok = true;
      for (char c : digits) ok = ok && c >= '0' && c <= '9';
      if (ok) status = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    }
    // A status line opens a new block, so what an interim 1xx block left behind is cleared; a
    // Location seen there must not turn the final answer into a redirect.
    t.parsed_status = status;
    t.location_seen = false;
    t.final_status_seen = false;
    t.stopped = false;
    t.redirecting = false;
    t.response.status = status;
    return length;
  }
  // The size test keeps line[8] in range. Only the header's presence is noted, since
  // SendHttpRequest asks libcurl for the resolved target.
  if (line.size() >= 9 && EqualsIgnoringAsciiCase(line.substr(0, 8), "location") && line[8] == ':') {
    t.location_seen = true;
    return length;
  }
  if (!line.empty()) return length;

  // The empty line that ends a header block.
  if (t.parsed_status >= 100 && t.parsed_status <= 199) return length;
  t.final_status_seen = true;
  t.response.status = t.parsed_status;
  // A 3xx without Location falls through to acceptStatus like an ordinary answer and its body is
  // kept. One with Location is never shown to the caller's callback.
  if (t.parsed_status >= 300 && t.parsed_status <= 399 && t.location_seen) {
    t.redirecting = true;
  } else if (t.request.acceptStatus) {
    try {
      if (!t.request.acceptStatus(t.parsed_status)) {
        t.stopped = true;
        return 0;  // ends the transfer before the body is read
      }
    } catch (...) {
      // A caller's callback failed: reported as a callback failure, not hidden.
      t.CallbackFailed(kHttpStageArguments, 0);
      return 0;
    }
  }
  // An answer can be complete before the upload is, and that ends the sending phase too, except
  // when no status could be parsed while the body is still on its way.
  if (!(t.body_expected && !t.receiving && t.parsed_status == 0)) t.receiving = true;
  t.Activity();
  return length;
}

size_t WriteCallback(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  if (t.redirecting) return length;  // the body of a redirect is discarded
  if (t.stopped || t.cancelled || t.callback_failed) return 0;
  // Compared by subtraction so that no sum of sizes can overflow; the first test keeps the
  // subtraction itself from wrapping. With a limit of 10 and 7 bytes held, a chunk of 3 fits,
  // while one of 4 is refused whole and the 7 bytes stay in the body. A limit of 0 means none.
  if (t.request.maxBodyBytes != 0 &&
      (t.response.body.size() > t.request.maxBodyBytes ||
       length > t.request.maxBodyBytes - t.response.body.size())) {
    t.body_too_large = true;
    t.response.bodyTooLarge = true;
    return 0;
  }
  try {
    t.response.body.insert(t.response.body.end(), reinterpret_cast<const uint8_t*>(data),
                           reinterpret_cast<const uint8_t*>(data) + length);
  } catch (const std::bad_alloc&) {
    t.CallbackFailed(kHttpStageReceiving, kOutOfMemory);
    return 0;
  }
  t.Activity();
  return length;
}

// The stage a transfer that ran out of time had reached.
uint8_t StalledStage(const Transfer& t) {
  // With no request sent, the time went into lookup, connecting or the TLS handshake. After that,
  // receiving separates the upload from the answer, and the end of the final header block
  // separates waiting from reading the body.
  if (!t.request_sent) return kHttpStageConnection;
  if (t.receiving) return t.final_status_seen ? kHttpStageReceiving : kHttpStageWaiting;
  return kHttpStageSending;
}

// The caller's cancel, the request's two deadlines, then the silence limits. True when
// the transfer must end.
bool ShouldStop(Transfer& t) {
  if (t.request.cancel) {
    try {
      if (t.request.cancel()) {
        t.cancelled = true;
        return true;
      }
    } catch (...) {
      // A caller's callback failed: reported as a callback failure, not hidden.
      t.CallbackFailed(kHttpStageArguments, 0);
      return true;
    }
  }
  // Read after the caller's cancel has run, so the time spent in it counts too. The cancel
  // deadline is tested first and wins when both have passed by the same look.
  const Clock::time_point now = Clock::now();
  if (now >= t.deadlines.cancel_at) {
    t.cancelled = true;
    return true;
  }
  if (now >= t.deadlines.time_out_at) {
    t.timed_out = true;
    t.timeout_stage = StalledStage(t);
    return true;
  }
  // Until the request head is out, silence is bounded only by libcurl's connect timeout and the
  // deadlines. Afterwards one limit applies at a time: with sendTimeoutMs 2000 and the last upload
  // activity 2010 ms ago the hop ends in the sending stage, while an idleTimeoutMs of 500 plays no
  // part until receiving is set.
  if (t.request.useTimeouts && t.request_sent) {
    const auto silence_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - t.last_activity).count();
    if (t.receiving) {
      if (t.request.idleTimeoutMs > 0 && silence_ms >= t.request.idleTimeoutMs) {
        t.timed_out = true;
        t.timeout_stage = t.final_status_seen ? kHttpStageReceiving : kHttpStageWaiting;
        return true;
      }
    } else if (t.request.sendTimeoutMs > 0 && silence_ms >= t.request.sendTimeoutMs) {
      t.timed_out = true;
      t.timeout_stage = kHttpStageSending;
      return true;
    }
  }
  return false;
}

int ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t upload_total,
                     curl_off_t upload_now) {
  auto& t = *static_cast<Transfer*>(user);
  // Once the whole body has been taken, the wait is for the server and the silence starts again
  // from zero. The test for a positive total keeps out calls made before the size is known, when 0
  // >= 0 would already look like a finished upload.
  if (t.upload_expected && !t.receiving && upload_total > 0 && upload_now >= upload_total) {
    t.receiving = true;
    t.Activity();
  }
  // Asked here as well as in Perform's loop, so a long stretch inside one multi_perform can be
  // ended too. A non-zero return makes libcurl abort the transfer.
  return ShouldStop(t) ? 1 : 0;
}

// Runs one hop. libcurl's own loop looks at a quiet transfer about once a second, so a
// silence limit could run a whole second over (a reply 2.6 s late passed a 2 s limit);
// this loop looks at least every kStopCheckMs, and so keeps the request's deadlines too.
constexpr int kStopCheckMs = 50;

CURLcode Perform(CURLM* multi, CURL* easy, Transfer& t) {
  if (Curl().multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (Curl().multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      // Stays in place when no finished message for this handle turns up, so a missing result is
      // never read as success.
      result = CURLE_FAILED_INIT;
      while (CURLMsg* message = Curl().multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
      }
      break;
    }
    if (ShouldStop(t)) {
      // ShouldStop has recorded the reason in t, and SettleOutcome looks at that before this code.
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Sleeps until a socket is ready or kStopCheckMs is over, so on a quiet transfer a limit is
    // noticed about 50 ms late at most.
    if (Curl().multi_poll(multi, nullptr, 0, kStopCheckMs, nullptr) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
  }
  // Needed on each way out after the handle was added: SendHttpRequest resets the same easy handle
  // and adds it again for the next hop.
  Curl().multi_remove_handle(multi, easy);
  return result;
}

uint8_t StageForResult(CURLcode result, const Transfer& t) {
  // Codes that belong to one phase map straight to it. A timeout or a receive error can come in
  // several, so StalledStage reads the phase from t. Codes not listed are placed by progress
  // alone, and one that comes before the request was sent counts as request creation.
  switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return kHttpStageUrl;
    case CURLE_FAILED_INIT:
      return kHttpStageSession;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_PEER_FAILED_VERIFICATION:
      return kHttpStageConnection;
    case CURLE_SEND_ERROR:
      return kHttpStageSending;
    case CURLE_TOO_MANY_REDIRECTS:
      return kHttpStageWaiting;
    case CURLE_PARTIAL_FILE:
    case CURLE_WRITE_ERROR:
      return kHttpStageReceiving;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
      return StalledStage(t);
    default:
      if (t.final_status_seen) return kHttpStageReceiving;
      if (t.request_sent) return t.receiving ? kHttpStageWaiting : kHttpStageSending;
      return kHttpStageRequestCreation;
  }
}

// What one hop sends.
struct Hop {
  std::string url;
  // Views the request's method or a literal, so it is valid as long as the request is.
  std::string_view method;
  bool send_body = false;
  bool send_headers = true;
};

// Sets the options of one hop; the first failing option's code, or CURLE_OK.
CURLcode SetUpHop(CURL* easy, const HttpRequest& request, const Hop& hop, curl_slist* headers,
                  Transfer& t) {
  // The copies provide the terminating NUL and may go at return, because libcurl copies string
  // options. The body is different: CURLOPT_POSTFIELDS only stores the pointer, so the request's
  // body must stay in place until the hop has ended.
  const std::string method(hop.method);
  const std::string user_agent(request.userAgent);
  CURLcode c = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    // After a failure the remaining options are skipped, so c keeps the first error. Each value
    // must already have the type libcurl reads for its option, which is why the numbers are
    // written as 1L or cast to curl_off_t.
    if (c == CURLE_OK) c = Curl().easy_setopt(easy, option, value);
  };
  set(CURLOPT_URL, hop.url.c_str());
  set(CURLOPT_CUSTOMREQUEST, method.c_str());
  // A HEAD answer announces a body it never sends; without this libcurl would wait for it.
  if (hop.method == "HEAD") set(CURLOPT_NOBODY, 1L);
  if (!request.userAgent.empty()) set(CURLOPT_USERAGENT, user_agent.c_str());
  // When the headers are withheld nothing of them remains from the hop before, because easy_reset
  // has cleared the options.
  if (headers != nullptr && hop.send_headers) set(CURLOPT_HTTPHEADER, headers);
  if (hop.send_body) {
    // An empty body still needs a non-null pointer: given null, libcurl would ask its read
    // callback for the data. It is static because libcurl keeps the pointer and not the contents.
    static const char kEmpty[] = "";
    const char* data = request.body.size > 0 ? reinterpret_cast<const char*>(request.body.data) : kEmpty;
    set(CURLOPT_POSTFIELDS, data);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size));
  }
  // Redirects are followed by SendHttpRequest itself, so that https never falls back to
  // http and the caller's headers stay with the origin they were written for.
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(&t));
  set(CURLOPT_HEADERFUNCTION, &HeaderCallback);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
  set(CURLOPT_WRITEFUNCTION, &WriteCallback);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
  set(CURLOPT_VERBOSE, 1L);
  set(CURLOPT_DEBUGFUNCTION, &DebugCallback);
  set(CURLOPT_DEBUGDATA, static_cast<void*>(&t));
  if (request.useTimeouts) {
    const int32_t a = request.resolveTimeoutMs;
    const int32_t b = request.connectTimeoutMs;
    // libcurl has one limit for lookup and connecting together, so the smaller positive value is
    // used: 3000 and 5000 give 3000, 0 and 5000 give 5000. With both 0 libcurl's own default
    // stays.
    long connect_ms = 0;
    if (a > 0 && b > 0) connect_ms = a < b ? a : b;
    else if (a > 0) connect_ms = a;
    else if (b > 0) connect_ms = b;
    if (connect_ms > 0) set(CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
  }
  return c;
}

// Checks the request before anything touches the network; a failure response or none.
bool CheckArguments(const HttpRequest& request, HttpResponse& failure) {
  if (request.url.empty()) {
    failure = Failure(kHttpStageUrl, kBadArgument);
    return false;
  }
  // The order of the checks decides the stage reported: a NUL in the URL ends here as an argument
  // failure, while other URL text that does not convert gets the URL-text stage below. A null body
  // pointer is accepted only with size 0.
  if (HasNul(request.url) || HasNul(request.method) || HasNul(request.userAgent) ||
      request.body.size < 0 || (request.body.size > 0 && request.body.data == nullptr)) {
    failure = Failure(kHttpStageArguments, kBadArgument);
    return false;
  }
  if (!IsValidUtf8(request.url)) {
    failure = Failure(kHttpStageUrlText, kBadArgument);
    return false;
  }
  if (!IsToken(request.method) || !IsValidUtf8(request.method) || !IsValidUtf8(request.userAgent) ||
      HasLineBreak(request.userAgent)) {
    failure = Failure(kHttpStageArguments, kBadArgument);
    return false;
  }
  for (const HttpHeader& header : request.headers) {
    // A line break inside a value would end the header there and make the rest of it a header of
    // its own.
    if (!IsToken(header.name) || !IsValidUtf8(header.value) || HasLineBreak(header.value)) {
      failure = Failure(kHttpStageArguments, kBadArgument);
      return false;
    }
  }
  if (request.totalTimeoutMs < 0 || request.cancelAfterMs < 0) {
    failure = Failure(kHttpStageArguments, kBadArgument);
    return false;
  }
  // The four values are read only when useTimeouts is set, so otherwise even negative ones pass.
  if (request.useTimeouts && (request.resolveTimeoutMs < 0 || request.connectTimeoutMs < 0 ||
                              request.sendTimeoutMs < 0 || request.idleTimeoutMs < 0)) {
    failure = Failure(kHttpStageArguments, kBadArgument);
    return false;
  }
  return true;
}

// Parses, checks and normalises the URL; the normalised text or a failure.
bool PrepareUrl(const HttpRequest& request, std::string& normalised, Origin& origin,
                HttpResponse& failure) {
  UrlHandle url(Curl().url());
  if (!url) {
    failure = Failure(kHttpStageUrl, kOutOfMemory);
    return false;
  }
  const std::string text(request.url);
  // The flag lets unknown schemes parse, so that they are reported below as an unsupported
  // protocol and not as a malformed URL.
  const CURLUcode parsed = Curl().url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (parsed != CURLUE_OK) {
    failure = Failure(kHttpStageUrl, parsed == CURLUE_OUT_OF_MEMORY ? kOutOfMemory : kMalformedUrl);
    return false;
  }
  std::string scheme, host, path, query, fragment, ignored;
  if (GetPart(url.get(), CURLUPART_SCHEME, scheme) != CURLUE_OK ||
      GetPart(url.get(), CURLUPART_HOST, host) != CURLUE_OK ||
      GetPart(url.get(), CURLUPART_PATH, path) != CURLUE_OK) {
    failure = Failure(kHttpStageUrl, kMalformedUrl);
    return false;
  }
  const CURLUcode query_code = GetPart(url.get(), CURLUPART_QUERY, query);
  const CURLUcode fragment_code = GetPart(url.get(), CURLUPART_FRAGMENT, fragment);
  // A missing query or fragment is normal and passes; any other code is a failure.
  if ((query_code != CURLUE_OK && query_code != CURLUE_NO_QUERY) ||
      (fragment_code != CURLUE_OK && fragment_code != CURLUE_NO_FRAGMENT)) {
    failure = Failure(kHttpStageUrl, kMalformedUrl);
    return false;
  }
  const bool has_query = query_code == CURLUE_OK;
  const bool has_fragment = fragment_code == CURLUE_OK;
  if (!IsHttpScheme(scheme)) {
    failure = Failure(kHttpStageUrl, kUnsupportedProtocol);
    return false;
  }
  // Success is what gets refused here: a URL that carries a user or a password is not accepted.
  if (GetPart(url.get(), CURLUPART_USER, ignored) == CURLUE_OK ||
      GetPart(url.get(), CURLUPART_PASSWORD, ignored) == CURLUE_OK) {
    failure = Failure(kHttpStageUrl, kMalformedUrl);
    return false;
  }
  std::wstring wide[4];
  const std::string* parts[4] = {&host, &path, &query, &fragment};
  for (int i = 0; i < 4; ++i) {
    if (parts[i]->empty()) continue;
    wide[i] = vlc_lib::platform::Utf8ToWide(parts[i]->c_str());
    if (wide[i].empty() || !IsValidUtf8(*parts[i])) {
      failure = Failure(kHttpStageUrlText, kBadArgument);
      return false;
    }
  }
  // The 1 added to each part counts its "?" or "#": for "?a=1#x" the sum is 4 + 2 = 6. The lengths
  // are in wide characters of the still encoded text, and a limit of 0 means none.
  const uint64_t query_length = (has_query ? wide[2].size() + 1 : 0) + (has_fragment ? wide[3].size() + 1 : 0);
  if ((request.maxHostLength != 0 && wide[0].size() > request.maxHostLength) ||
      (request.maxPathLength != 0 && wide[1].size() > request.maxPathLength) ||
      (request.maxQueryLength != 0 && query_length > request.maxQueryLength)) {
    failure = Failure(kHttpStageUrl, kBadArgument);
    return false;
  }
  // Comes after the length checks, so a query that is too long is refused even when it would not
  // be sent.
  if (!request.keepQuery &&
      (Curl().url_set(url.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK ||
       Curl().url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK)) {
    failure = Failure(kHttpStageUrl, kMalformedUrl);
    return false;
  }
  // Both are read back from the same parsed handle, so the text sent and the origin used for later
  // comparisons agree.
  if (GetPart(url.get(), CURLUPART_URL, normalised) != CURLUE_OK || !ReadOrigin(url.get(), origin)) {
    failure = Failure(kHttpStageUrl, kMalformedUrl);
    return false;
  }
  return true;
}

// The outcome of one finished hop, in the order of precedence.
void SettleOutcome(CURL* easy, CURLcode result, Transfer& t, HttpResponse& response) {
  long code = 0;
  const CURLcode info = Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  // libcurl gives code 0 when no answer came. After a refused connection, result 7 therefore goes
  // into statusErrorCode and, through the last failing branch below, into errorCode with the
  // connection stage.
  if (info == CURLE_OK && code >= 1 && code <= 999) {
    response.status = static_cast<int32_t>(code);
  } else {
    response.statusErrorCode = result != CURLE_OK ? result : info;
  }
  // Stopping a transfer for one of these reasons also makes libcurl return an error, so result is
  // tested last; otherwise a cancel or a full body would look like a transport failure. A cancel
  // and an oversized body set only their flag, without a stage or code.
  if (t.cancelled) {
    response.cancelled = true;
  } else if (t.body_too_large) {
    response.bodyTooLarge = true;
  } else if (t.callback_failed) {
    response.stage = t.callback_stage;
    response.errorCode = t.callback_code != 0 ? t.callback_code : kAbortedByCallback;
  } else if (t.stopped) {
    response.completed = false;
  } else if (t.timed_out) {
    response.stage = t.timeout_stage;
    response.errorCode = kTimedOut;
  } else if (result != CURLE_OK) {
    response.errorCode = result;
    response.stage = StageForResult(result, t);
  } else {
    response.completed = true;
  }
}

// The method and body after a redirect: 303 turns everything but HEAD into a bodiless
// GET, and so do 301 and 302 for POST, as browsers do; 307 and 308 keep both.
void AdjustForRedirect(int32_t status, Hop& hop) {
  // A PUT answered with 302 therefore goes on as PUT with its body, while a POST given the same
  // answer continues as GET without one.
  if ((status == 303 && hop.method != "HEAD") || ((status == 301 || status == 302) && hop.method == "POST")) {
    hop.method = "GET";
    hop.send_body = false;
  }
}

// The caller's cancel or the cancel deadline, looked at before each hop: the response that
// ends the request (keeping the last status), or none.
std::optional<HttpResponse> AbandonedBeforeHop(const HttpRequest& request, const Deadlines& deadlines,
                                                 int32_t status) {
  try {
    // Only the cancel deadline is looked at here; SendHttpRequest tests the total time limit
    // itself, just before it runs the hop.
    if ((request.cancel && request.cancel()) || Clock::now() >= deadlines.cancel_at) {
      HttpResponse cancelled;
      cancelled.status = status;
      cancelled.cancelled = true;
      return cancelled;
    }
  } catch (...) {
    // A caller's callback failed: reported, not hidden.
    return Failure(kHttpStageArguments, kAbortedByCallback);
  }
  return std::nullopt;
}

}  // namespace

HttpResponse SendHttpRequest(const HttpRequest& request) {
  HttpResponse failure;
  if (!CheckArguments(request, failure)) return failure;
  const Clock::time_point started = Clock::now();
  const Deadlines deadlines{After(started, request.cancelAfterMs), After(started, request.totalTimeoutMs)};
  // Asked before libcurl is loaded, so a request cancelled in advance starts nothing. No answer
  // exists yet, hence status 0.
  if (auto abandoned = AbandonedBeforeHop(request, deadlines, 0)) return *abandoned;
  const CURLcode init = GlobalInit();
  if (init != CURLE_OK) return Failure(kHttpStageSession, init);

  Hop hop;
  Origin origin;
  if (!PrepareUrl(request, hop.url, origin, failure)) return failure;
  hop.method = request.method;
  hop.send_body = request.sendBody;

  if (request.useTimeouts && (request.resolveTimeoutMs > 0 || request.connectTimeoutMs > 0)) {
    // Only a resolver that runs asynchronously is bounded by the connect limit.
    const curl_version_info_data* version = Curl().version_info(CURLVERSION_NOW);
    if (version == nullptr || (version->features & CURL_VERSION_ASYNCHDNS) == 0)
      return Failure(kHttpStageArguments, kNotBuiltIn);
  }

  EasyHandle easy(Curl().easy_init());
  if (!easy) return Failure(kHttpStageSession, kFailedInit);
  // The handles serve all the hops, so a redirect to the same host can reuse an open connection.
  // multi is declared after easy and so is destroyed before it.
  MultiHandle multi(Curl().multi_init());
  if (!multi) return Failure(kHttpStageSession, kFailedInit);

  HeaderList headers;
  for (const HttpHeader& header : request.headers) {
    const std::string line = header.name + ": " + header.value;
    // slist_append returns the head of the list, or null with the old list intact, which headers
    // then still frees. On success the old pointer must be released before the reset, because
    // reset would free the very list that appended points to.
    curl_slist* appended = Curl().slist_append(headers.get(), line.c_str());
    if (appended == nullptr) return Failure(kHttpStageRequestCreation, kOutOfMemory);
    (void)headers.release();
    headers.reset(appended);
  }

  // Follows the hop in progress, while origin stays that of the first URL: the scheme test
  // compares neighbouring hops, the header test compares with the start.
  std::string current_scheme = origin.scheme;
  for (uint32_t redirects = 0;; ++redirects) {
    // Made anew for each hop, so neither the flags nor the body of a redirect reach the next
    // answer. It is declared before t, which holds a reference to it.
    HttpResponse response;
    Transfer t(request, deadlines, response);
    t.method = hop.method;
    t.send_body = hop.send_body;
    t.body_expected = hop.send_body && request.body.size > 0;
    t.receiving = !t.body_expected;

    // Clears the previous hop's options, among them the pointers to its Transfer, which no longer
    // exists; open connections and the DNS cache are kept.
    Curl().easy_reset(easy.get());
    const CURLcode setup = SetUpHop(easy.get(), request, hop, headers.get(), t);
    if (setup != CURLE_OK) return Failure(kHttpStageRequestCreation, setup);
    // The whole request's time limit runs in Perform's loop, with the cancel; a hop that
    // would start after it has passed is not started.
    if (Clock::now() >= deadlines.time_out_at) {
      response.stage = kHttpStageWaiting;
      response.errorCode = kTimedOut;
      return response;
    }
    t.Activity();
    const CURLcode result = Perform(multi.get(), easy.get(), t);
    SettleOutcome(easy.get(), result, t, response);
    // A redirect is followed only when its hop ended cleanly; a cancel or an error while its body
    // was still being read is the final outcome.
    if (!t.redirecting || !response.completed) return response;

    // A redirect: follow it ourselves within the limits.
    response.completed = false;
    // redirects counts those already followed. With maxRedirects 2 the third redirect answer ends
    // the request as a failure that keeps its status; with 0 the first one does.
    if (redirects == request.maxRedirects) {
      response.stage = kHttpStageWaiting;
      response.errorCode = kTooManyRedirects;
      return response;
    }
    // Owned by the easy handle, so it has to be copied into hop.url before the next easy_reset.
    char* target = nullptr;
    UrlHandle next(Curl().url());
    if (Curl().easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &target) != CURLE_OK || target == nullptr ||
        !next || Curl().url_set(next.get(), CURLUPART_URL, target, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
      response.stage = kHttpStageWaiting;
      response.errorCode = kMalformedUrl;
      return response;
    }
    Origin next_origin;
    // ReadOrigin has lower-cased both schemes, so plain comparison is enough. Going from http to
    // https is allowed, and from then on current_scheme bars the way back.
    if (!ReadOrigin(next.get(), next_origin) || !IsHttpScheme(next_origin.scheme) ||
        (current_scheme == "https" && next_origin.scheme != "https")) {
      response.stage = kHttpStageWaiting;
      response.errorCode = kUnsupportedProtocol;
      return response;
    }
    if (auto abandoned = AbandonedBeforeHop(request, deadlines, response.status)) return *abandoned;
    hop.url = target;
    // Compared with the first origin and not the previous one: on a path from one host to another
    // and back, the middle hop goes without the caller's headers and the last one carries them
    // again.
    hop.send_headers = next_origin == origin;
    AdjustForRedirect(response.status, hop);
    current_scheme = next_origin.scheme;
  }
}

}  // namespace player::platform
