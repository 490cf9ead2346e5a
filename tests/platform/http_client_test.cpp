#include "platform/http_client.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_server.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using player::platform::HttpRequest;
using player::platform::HttpResponse;
using player::platform::SendHttpRequest;
using Clock = std::chrono::steady_clock;

std::string BodyText(const HttpResponse& response) {
  return std::string(response.body.begin(), response.body.end());
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A port on 127.0.0.1 where nothing listens.
std::string ClosedPortUrl() { return "http://127.0.0.1:9/"; }

TEST(HttpClientChecks, BadRequestsFailBeforeTheNetwork) {
  struct Case {
    const char* name;
    std::string url;
    std::string method = "GET";
    std::string user_agent;
    std::vector<player::platform::HttpHeader> headers;
    uint8_t stage;
    int32_t code;
    uint64_t max_host = 0, max_path = 0, max_query = 0;
    bool negative_timeout = false;
    bool negative_body = false;
  };
  const std::vector<Case> cases = {
      {"empty url", "", "GET", "", {}, 3, 43},
      {"ftp scheme", "ftp://127.0.0.1/file", "GET", "", {}, 3, 1},
      {"unknown scheme", "gopherx://127.0.0.1/file", "GET", "", {}, 3, 1},
      {"user and password", "http://user:secret@127.0.0.1:9/", "GET", "", {}, 3, 3},
      {"user only", "http://user@127.0.0.1:9/", "GET", "", {}, 3, 3},
      {"not a url", "just words", "GET", "", {}, 3, 3},
      {"nul in url", std::string("http://127.0.0.1:9/a\0b", 22), "GET", "", {}, 1, 43},
      {"url not utf-8", "http://127.0.0.1:9/\xff", "GET", "", {}, 2, 43},
      {"method with space", ClosedPortUrl(), "GE T", "", {}, 1, 43},
      {"method non-ascii", ClosedPortUrl(), "G\xc3\x89T", "", {}, 1, 43},
      {"empty method", ClosedPortUrl(), "", "", {}, 1, 43},
      {"user agent with line break", ClosedPortUrl(), "GET", "Tolvane\r\nX: y", {}, 1, 43},
      {"header value with line break", ClosedPortUrl(), "GET", "", {{"X-A", "1\r\nX-B: 2"}}, 1, 43},
      {"header name with space", ClosedPortUrl(), "GET", "", {{"X A", "1"}}, 1, 43},
      {"empty header name", ClosedPortUrl(), "GET", "", {{"", "1"}}, 1, 43},
      {"header value not utf-8", ClosedPortUrl(), "GET", "", {{"X-A", "\xc3"}}, 1, 43},
      {"negative time-out", ClosedPortUrl(), "GET", "", {}, 1, 43, 0, 0, 0, true},
      {"negative body length", ClosedPortUrl(), "GET", "", {}, 1, 43, 0, 0, 0, false, true},
      {"host too long", "http://127.0.0.1:9/", "GET", "", {}, 3, 43, 8},
      {"path too long", "http://127.0.0.1:9/abcdef", "GET", "", {}, 3, 43, 0, 6},
      {"query and fragment too long", "http://127.0.0.1:9/?abcde#efgh", "GET", "", {}, 3, 43, 0, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int cancel_calls = 0;
    HttpRequest request;
    request.url = c.url;
    request.method = c.method;
    request.userAgent = c.user_agent;
    request.headers = c.headers;
    request.maxHostLength = c.max_host;
    request.maxPathLength = c.max_path;
    request.maxQueryLength = c.max_query;
    request.useTimeouts = c.negative_timeout;
    request.idleTimeoutMs = c.negative_timeout ? -1 : 0;
    request.body.size = c.negative_body ? -1 : 0;
    request.cancel = [&] {
      ++cancel_calls;
      return false;
    };
    const HttpResponse response = SendHttpRequest(request);
    EXPECT_EQ(response.stage, c.stage);
    EXPECT_EQ(response.errorCode, c.code);
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.completed);
    // The first seven checks come before the cancel test, the URL checks after it.
    if (c.stage != 3) {
      EXPECT_EQ(cancel_calls, 0);
    }
  }
}

TEST(HttpClientChecks, QueryLimitCountsTheMarks) {
  // 4 + 1 + 4 + 1 = 10: allowed, so the request reaches the (closed) port.
  HttpRequest request;
  request.url = "http://127.0.0.1:9/?abcd#efgh";
  request.maxQueryLength = 10;
  const HttpResponse response = SendHttpRequest(request);
  EXPECT_EQ(response.stage, 5);
  EXPECT_EQ(response.errorCode, 7);
}

TEST(HttpClientChecks, ACancelThatAlreadyHoldsPreventsAnyConnection) {
  test::TempDir dir;
  const std::string log = (dir.path() / "requests.log").string();
  test::FakeServer server("tests/platform/http_fake_service.py", {"--log", log});
  const std::string url = server.base_url() + "/echo";
  HttpRequest request;
  request.url = url;
  request.cancel = [] { return true; };
  const HttpResponse response = SendHttpRequest(request);
  EXPECT_TRUE(response.cancelled);
  EXPECT_EQ(response.status, 0);
  EXPECT_EQ(response.stage, 0);
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(HttpClientChecks, ARefusedConnectionFailsAtTheConnectionStage) {
  const std::string url = ClosedPortUrl();
  HttpRequest request;
  request.url = url;
  const HttpResponse response = SendHttpRequest(request);
  EXPECT_EQ(response.stage, 5);
  EXPECT_EQ(response.errorCode, 7);
}

bool LibcurlLoaded() {
  void* library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
  if (library != nullptr) dlclose(library);
  return library != nullptr;
}

// A program that never downloads never maps libcurl and the libraries behind it.
TEST(HttpClientChecks, LibcurlIsLoadedByTheFirstRequestOnly) {
  EXPECT_FALSE(LibcurlLoaded()) << "loaded with the program";
  const std::string url = ClosedPortUrl();
  HttpRequest request;
  request.url = url;
  EXPECT_EQ(SendHttpRequest(request).stage, 5);
  EXPECT_TRUE(LibcurlLoaded());
}

class HttpClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    log_ = (dir_->path() / "requests.log").string();
    server_ = new test::FakeServer("tests/platform/http_fake_service.py", {"--log", log_});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }

  static std::string Url(const std::string& path) { return server_->base_url() + path; }

  // Log lines (one JSON object each) of requests whose path starts with `path`.
  static std::vector<std::string> Logged(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(test::ReadAll(log_));
    for (std::string line; std::getline(in, line);)
      if (line.find("\"path\": \"" + path) != std::string::npos) lines.push_back(line);
    return lines;
  }

  static HttpResponse Get(const std::string& url, const std::function<void(HttpRequest&)>& adjust = {}) {
    HttpRequest request;
    request.url = url;
    request.userAgent = "Tolvane/9.7";
    if (adjust) adjust(request);
    return SendHttpRequest(request);
  }

  static test::TempDir* dir_;
  static std::string log_;
  static test::FakeServer* server_;
};
test::TempDir* HttpClient::dir_ = nullptr;
std::string HttpClient::log_;
test::FakeServer* HttpClient::server_ = nullptr;

TEST_F(HttpClient, StatusHandling) {
  struct Case {
    std::string path;
    bool accept_2xx_only;
    int32_t status;
    std::string body;
    bool completed;
  } cases[] = {
      {"/text/5", false, 200, "xxxxx", true},
      {"/text/0", false, 200, "", true},
      {"/status/404", false, 404, "status 404", true},
      {"/status/500", false, 500, "status 500", true},
      {"/status/404", true, 404, "", false},
      {"/status/503", true, 503, "", false},
      {"/text/3", true, 200, "xxx", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<int32_t> asked;
    const HttpResponse response = Get(Url(c.path), [&](HttpRequest& r) {
      if (c.accept_2xx_only)
        r.acceptStatus = [&](int32_t status) {
          asked.push_back(status);
          return status >= 200 && status <= 299;
        };
    });
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(BodyText(response), c.body);
    EXPECT_EQ(response.completed, c.completed);
    EXPECT_EQ(response.stage, 0);
    EXPECT_EQ(response.errorCode, 0);
    if (c.accept_2xx_only) {
      EXPECT_EQ(asked, std::vector<int32_t>{c.status});
    }
  }
}

TEST_F(HttpClient, RedirectsAreFollowedUpToTheLimit) {
  std::vector<int32_t> asked;
  auto accept = [&](HttpRequest& r) {
    r.acceptStatus = [&](int32_t status) {
      asked.push_back(status);
      return true;
    };
  };
  HttpResponse ten = Get(Url("/redirect/10"), accept);
  EXPECT_TRUE(ten.completed);
  EXPECT_EQ(ten.status, 200);
  EXPECT_EQ(BodyText(ten), "arrived");  // the bodies of the 301 answers are not kept
  EXPECT_EQ(asked, std::vector<int32_t>{200});  // never asked about a redirect

  asked.clear();
  HttpResponse eleven = Get(Url("/redirect/11"), accept);
  EXPECT_FALSE(eleven.completed);
  EXPECT_EQ(eleven.stage, 8);
  EXPECT_EQ(eleven.errorCode, 47);
  EXPECT_TRUE(eleven.body.empty());
  EXPECT_TRUE(asked.empty());

  // A request's own limit takes the place of the ten.
  auto two = [](HttpRequest& r) { r.maxRedirects = 2; };
  EXPECT_TRUE(Get(Url("/redirect/2"), two).completed);
  const HttpResponse three = Get(Url("/redirect/3"), two);
  EXPECT_FALSE(three.completed);
  EXPECT_EQ(three.errorCode, 47);
}

TEST_F(HttpClient, RedirectsLeaveOnlyForHttp) {
  const HttpResponse response = Get(Url("/redirect-to?url=ftp://127.0.0.1/file"));
  EXPECT_FALSE(response.completed);
  EXPECT_EQ(response.stage, 8);
  EXPECT_EQ(response.errorCode, 1);
  const HttpResponse local = Get(Url("/redirect-to?url=file:///etc/passwd"));
  EXPECT_EQ(local.stage, 8);
  EXPECT_EQ(local.errorCode, 1);
  EXPECT_TRUE(local.body.empty());
}

TEST_F(HttpClient, CustomHeadersStayWithTheirOrigin) {
  const std::string port = std::to_string(server_->port());
  auto with_key = [](HttpRequest& r) { r.headers = {{"X-Api-Key", "secret-key-123"}}; };

  const HttpResponse same = Get(Url("/redirect-to?url=/echo/same"), with_key);
  EXPECT_EQ(BodyText(same), "GET /echo/same");
  const auto same_lines = Logged("/echo/same");
  ASSERT_EQ(same_lines.size(), 1u);
  EXPECT_NE(same_lines[0].find("secret-key-123"), std::string::npos);

  // "localhost" is another host name for the same server: another origin.
  const HttpResponse other =
      Get(Url("/redirect-to?url=http://localhost:" + port + "/echo/other"), with_key);
  EXPECT_EQ(BodyText(other), "GET /echo/other");
  const auto other_lines = Logged("/echo/other");
  ASSERT_EQ(other_lines.size(), 1u);
  EXPECT_EQ(other_lines[0].find("secret-key-123"), std::string::npos);
  EXPECT_NE(other_lines[0].find("Tolvane/9.7"), std::string::npos);
}

TEST_F(HttpClient, RedirectMethodRules) {
  const std::string body = "payload";
  struct Case {
    int code;
    std::string method;
    std::string want;
  } cases[] = {
      {303, "POST", "GET /echo/m303"},
      {302, "POST", "GET /echo/m302"},
      {301, "POST", "GET /echo/m301"},
      {307, "POST", "POST /echo/m307"},
      {308, "PUT", "PUT /echo/m308"},
      {303, "DELETE", "GET /echo/m303d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string target = c.want.substr(c.want.find(' ') + 1);
    const HttpResponse response =
        Get(Url("/redirect-to?code=" + std::to_string(c.code) + "&url=" + target), [&](HttpRequest& r) {
          r.method = c.method;
          r.body = {reinterpret_cast<const uint8_t*>(body.data()), static_cast<int64_t>(body.size())};
          r.sendBody = true;
        });
    EXPECT_TRUE(response.completed);
    EXPECT_EQ(BodyText(response), c.want);
    const auto lines = Logged(target);
    ASSERT_EQ(lines.size(), 1u);
    const bool body_sent = lines[0].find("\"body\": \"payload\"") != std::string::npos;
    EXPECT_EQ(body_sent, c.code == 307 || c.code == 308);
  }
}

TEST_F(HttpClient, DroppingTheQuerySendsOnlyThePath) {
  const HttpResponse response = Get(Url("/echo/q?x=1#frag"), [](HttpRequest& r) { r.keepQuery = false; });
  EXPECT_EQ(BodyText(response), "GET /echo/q");
  const HttpResponse kept = Get(Url("/echo/k?x=1#frag"));
  EXPECT_EQ(BodyText(kept), "GET /echo/k?x=1");
}

TEST_F(HttpClient, BodyLimit) {
  auto limit = [](uint64_t max) { return [max](HttpRequest& r) { r.maxBodyBytes = max; }; };
  const HttpResponse exact = Get(Url("/text/1000"), limit(1000));
  EXPECT_TRUE(exact.completed);
  EXPECT_FALSE(exact.bodyTooLarge);
  EXPECT_EQ(exact.body.size(), 1000u);

  const HttpResponse over = Get(Url("/text/1001"), limit(1000));
  EXPECT_FALSE(over.completed);
  EXPECT_TRUE(over.bodyTooLarge);
  EXPECT_EQ(over.stage, 0);
  EXPECT_LE(over.body.size(), 1000u);

  // Whole chunks before the one that would cross the limit are kept, nothing of that one.
  const HttpResponse chunks = Get(Url("/chunks/4/1000/150"), limit(2500));
  EXPECT_TRUE(chunks.bodyTooLarge);
  EXPECT_EQ(BodyText(chunks), std::string(1000, 'a') + std::string(1000, 'b'));
}

TEST_F(HttpClient, EveryRequestHasATotalTimeAndABodyCapUnlessTheCallerNamesOthers) {
  // A server that never goes idle but never ends: only the total time stops it.
  auto start = Clock::now();
  const HttpResponse dripping = Get(Url("/drip"), [](HttpRequest& r) { r.totalTimeoutMs = 1500; });
  EXPECT_FALSE(dripping.completed);
  EXPECT_EQ(dripping.errorCode, 28);
  EXPECT_EQ(dripping.stage, 10);
  EXPECT_LT(SecondsSince(start), 5.0);

  // The default cap holds without any setting; a caller may lift it.
  const std::string just_over = Url("/text/" + std::to_string(player::platform::kHttpDefaultMaxBodyBytes + 1));
  const HttpResponse capped = Get(just_over);
  EXPECT_TRUE(capped.bodyTooLarge);
  EXPECT_LE(capped.body.size(), player::platform::kHttpDefaultMaxBodyBytes);
  const HttpResponse lifted = Get(just_over, [](HttpRequest& r) { r.maxBodyBytes = 0; });
  EXPECT_TRUE(lifted.completed);
  EXPECT_EQ(lifted.body.size(), player::platform::kHttpDefaultMaxBodyBytes + 1);

  EXPECT_GT(HttpRequest().totalTimeoutMs, 0);
  for (auto negative :
       {+[](HttpRequest& r) { r.totalTimeoutMs = -1; }, +[](HttpRequest& r) { r.cancelAfterMs = -1; }}) {
    const HttpResponse refused = Get(Url("/text/1"), negative);
    EXPECT_EQ(refused.stage, 1);
    EXPECT_EQ(refused.errorCode, 43);
  }
}

// A request may carry two limits on the whole exchange; the earlier one ends it, as a
// time-out or as a cancel, whichever kind it is.
TEST_F(HttpClient, TheEarlierWholeRequestLimitEndsADripAsItsOwnKind) {
  const struct {
    int64_t total_ms;
    int64_t cancel_after_ms;
    bool cancelled;
    const char* what;
  } cases[] = {
      {player::platform::kHttpDefaultTotalTimeoutMs, 1500, true, "the cancel limit alone"},
      {60000, 1500, true, "the cancel limit first"},
      {1500, 60000, false, "the time-out first"},
  };
  for (const auto& c : cases) {
    const auto start = Clock::now();
    const HttpResponse response = Get(Url("/drip"), [&](HttpRequest& r) {
      r.totalTimeoutMs = c.total_ms;
      r.cancelAfterMs = c.cancel_after_ms;
    });
    EXPECT_FALSE(response.completed) << c.what;
    EXPECT_EQ(response.cancelled, c.cancelled) << c.what;
    EXPECT_EQ(response.errorCode, c.cancelled ? 0 : 28) << c.what;
    EXPECT_EQ(response.stage, c.cancelled ? 0 : 10) << c.what;
    EXPECT_EQ(response.status, 200) << c.what;
    EXPECT_LT(SecondsSince(start), 30.0) << c.what;
  }
}

TEST_F(HttpClient, TimeOutsNameThePhaseThatStalled) {
  auto idle = [](HttpRequest& r) {
    r.useTimeouts = true;
    r.connectTimeoutMs = 2000;
    r.idleTimeoutMs = 1000;
  };
  auto start = Clock::now();
  const HttpResponse silent = Get(Url("/silent-after-headers"), idle);
  EXPECT_EQ(silent.stage, 10);
  EXPECT_EQ(silent.errorCode, 28);
  EXPECT_EQ(silent.status, 200);
  EXPECT_LT(SecondsSince(start), 6.0);

  start = Clock::now();
  const HttpResponse unanswered = Get(Url("/never-answer"), idle);
  EXPECT_EQ(unanswered.stage, 8);
  EXPECT_EQ(unanswered.errorCode, 28);
  EXPECT_EQ(unanswered.status, 0);
  EXPECT_LT(SecondsSince(start), 6.0);

  // A quiet transfer is looked at far more often than the limit: an answer three times
  // the limit late is never taken.
  const HttpResponse late = Get(Url("/late/900"), [](HttpRequest& r) {
    r.useTimeouts = true;
    r.idleTimeoutMs = 300;
  });
  EXPECT_EQ(late.stage, 8);
  EXPECT_EQ(late.errorCode, 28);
  EXPECT_FALSE(late.completed);

  // An upload to a server that never reads it stalls once the socket buffers are full.
  std::vector<uint8_t> big(64u << 20, 'u');
  start = Clock::now();
  const HttpResponse upload = Get(Url("/upload-stall"), [&](HttpRequest& r) {
    r.method = "POST";
    r.body = {big.data(), static_cast<int64_t>(big.size())};
    r.sendBody = true;
    r.useTimeouts = true;
    r.sendTimeoutMs = 1500;
    r.idleTimeoutMs = 1500;
  });
  EXPECT_EQ(upload.stage, 7);
  EXPECT_EQ(upload.errorCode, 28);
  EXPECT_LT(SecondsSince(start), 10.0);
}

TEST_F(HttpClient, CancellationDuringATransferReturnsPromptly) {
  std::atomic<bool> stop{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    stop = true;
  });
  const auto start = Clock::now();
  const HttpResponse response = Get(Url("/drip"), [&](HttpRequest& r) { r.cancel = [&] { return stop.load(); }; });
  const double seconds = SecondsSince(start);
  canceller.join();
  EXPECT_TRUE(response.cancelled);
  EXPECT_FALSE(response.completed);
  EXPECT_EQ(response.stage, 0);
  EXPECT_LT(seconds, 3.0);
}

TEST_F(HttpClient, ACallbackThatThrowsIsReportedAsAnArgumentFailure) {
  const HttpResponse accept = Get(Url("/text/4"), [](HttpRequest& r) {
    r.acceptStatus = [](int32_t) -> bool { throw std::runtime_error("refused"); };
  });
  EXPECT_EQ(accept.stage, 1);
  EXPECT_EQ(accept.errorCode, 42);
  EXPECT_FALSE(accept.completed);

  const HttpResponse cancel = Get(Url("/text/4"), [](HttpRequest& r) {
    r.cancel = []() -> bool { throw std::runtime_error("broken"); };
  });
  EXPECT_EQ(cancel.stage, 1);
  EXPECT_EQ(cancel.errorCode, 42);
}

TEST_F(HttpClient, HeadDoesNotWaitForABody) {
  const auto start = Clock::now();
  const HttpResponse response = Get(Url("/anything"), [](HttpRequest& r) {
    r.method = "HEAD";
    r.useTimeouts = true;
    r.idleTimeoutMs = 5000;
  });
  EXPECT_TRUE(response.completed);
  EXPECT_EQ(response.status, 200);
  EXPECT_LT(SecondsSince(start), 3.0);
}

TEST(HttpClientTls, ASelfSignedCertificateIsRefused) {
  test::TempDir dir;
  const std::string cert = (dir.path() / "cert.pem").string();
  const std::string key = (dir.path() / "key.pem").string();
  const auto made = test::RunProcess({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                      key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                                      "-addext", "subjectAltName=IP:127.0.0.1"},
                                     true);
  ASSERT_EQ(made.exit_code, 0) << made.output;
  test::FakeServer server("tests/platform/tls_fake_service.py", {"--cert", cert, "--key", key});
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  HttpRequest request;
  request.url = url;
  const HttpResponse response = SendHttpRequest(request);
  EXPECT_EQ(response.stage, 5);
  EXPECT_EQ(response.errorCode, 60);
  EXPECT_TRUE(response.body.empty());
  EXPECT_FALSE(response.completed);
}

}  // namespace
