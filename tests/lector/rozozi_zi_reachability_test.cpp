// The voice-over's service status check: its request, its reading of a reply, and one
// check through a job's platform against the loopback fake.
#include "lector/rozozi_zi_reachability.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "subtitles/service_addresses.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/lector/lector_job_fixture.h"

namespace {

using lector_test::Quoted;
using player::platform::HttpRequest;
using player::platform::HttpResponse;

// Builds a reply by hand, so that status, body and completion can each be varied alone.
HttpResponse Reply(int32_t status, const std::string& body, bool completed = true) {
  HttpResponse response;
  response.status = status;
  response.body.assign(body.begin(), body.end());
  response.completed = completed;
  return response;
}

TEST(Reachability, OnlyACompleted200ReplyBeginningWithOkIsOnline) {
  // The first two bytes must be exactly "OK" in upper case, and what follows doesn't matter, so
  // "OKAY" counts as online. The rows with other defects keep the body "OK", which leaves the
  // status or the missing completion as the only reason for offline.
  const struct {
    HttpResponse response;
    bool online;
    const char* what;
  } cases[] = {
      {Reply(200, "OK"), true, "OK"},
      {Reply(200, "OK\r\nLinkGetSub=http://x/get\r\n"), true, "OK and lines"},
      {Reply(200, "OKAY"), true, "anything after OK"},
      {Reply(200, "Ok"), false, "Ok"},
      {Reply(200, "ok"), false, "ok"},
      {Reply(200, "O"), false, "one byte"},
      {Reply(200, ""), false, "empty"},
      {Reply(200, " OK"), false, "leading space"},
      {Reply(404, "OK"), false, "not 200"},
      {Reply(0, "OK"), false, "no status"},
      {Reply(200, "OK", false), false, "not completed"},
  };
  for (const auto& c : cases) EXPECT_EQ(player_core::IsOnlineReply(c.response), c.online) << c.what;

  // The reply is complete, has status 200 and starts with "OK"; the size mark alone turns it
  // offline.
  HttpResponse cut = Reply(200, "OK");
  cut.bodyTooLarge = true;
  EXPECT_FALSE(player_core::IsOnlineReply(cut)) << "cut off at the size limit";
}

TEST(Reachability, TheRequestIsABareBoundedGet) {
  // The query and the fragment are there to show that the address is passed on whole and not
  // trimmed.
  const std::string url = "https://127.0.0.1/TolvaneLinks/links.php?a=1#b";
  bool asked = false;
  // The lambda both records the call and returns true, so one call to request.cancel proves that
  // the request forwards to it and hands back its result.
  const HttpRequest request = player_core::ReachabilityRequest(url, [&] { return asked = true; });
  EXPECT_EQ(request.url, url);
  EXPECT_EQ(request.method, "GET");
  EXPECT_TRUE(request.userAgent.empty());
  EXPECT_TRUE(request.headers.empty());
  EXPECT_FALSE(request.sendBody);
  EXPECT_EQ(request.body.size, 0);
  EXPECT_EQ(request.maxHostLength, 0u);
  EXPECT_EQ(request.maxPathLength, 0u);
  EXPECT_EQ(request.maxQueryLength, 0u);
  EXPECT_TRUE(request.keepQuery);
  EXPECT_TRUE(request.useTimeouts);
  // Each phase has its own limit of 2000 ms. A body that keeps arriving in small pieces never
  // trips the idle limit, which is why a total limit is needed as well.
  for (const int32_t ms :
       {request.resolveTimeoutMs, request.connectTimeoutMs, request.sendTimeoutMs, request.idleTimeoutMs}) {
    EXPECT_EQ(ms, 2000);
  }
  EXPECT_EQ(request.maxBodyBytes, 65536u);
  EXPECT_GT(request.totalTimeoutMs, 0) << "a trickling server cannot hold the check";
  // Calling an empty std::function throws, so the test stops here if no cancel function was set.
  ASSERT_TRUE(request.cancel);
  EXPECT_TRUE(request.cancel());
  EXPECT_TRUE(asked);
}

TEST(Reachability, TheLinkServiceIsAskedForItsLinksDocument) {
  EXPECT_EQ(player_core::ReachabilityUrl(),
            player::core::subtitle_services::LinksBase() + "/TolvaneLinks/links.php");
}

// One check through the job's platform; its request goes to the fake in place of the
// links base.
class ReachabilityCheckTest : public lector_test::LectorJobTest {
 protected:
  // The address is compared with the real one before it is swapped for the fake's. The other
  // fields are copied, so the check's size limit and cancel function stay in force, and its time
  // limits too while timed_ is true.
  ReachabilityCheckTest() {
    http_ = [this](const HttpRequest& r) {
      EXPECT_EQ(std::string(r.url), player_core::ReachabilityUrl());
      const std::string url = target_ + "/TolvaneLinks/links.php";
      HttpRequest copy = r;
      copy.url = url;
      // A case about the answer, not about time, must not turn offline because a loaded
      // machine kept the fake waiting past the two-second limits.
      if (!timed_) {
        for (int32_t* ms : {&copy.resolveTimeoutMs, &copy.connectTimeoutMs, &copy.sendTimeoutMs, &copy.idleTimeoutMs}) {
          *ms = 30000;
        }
        copy.totalTimeoutMs = 30000;
      }
      return player::platform::SendHttpRequest(copy);
    };
  }

  void Links(const std::string& reply_json) { fake_.Control(R"({"links": [)" + reply_json + "]}"); }
  // Runs the check on the test's own thread and passes the controller's current media generation,
  // so the check belongs to the media open now.
  bool Check() { return player_core::CheckServiceReachable(worker_, controller_.CurrentMediaGeneration()); }

  lector_test::FakeVoiceService fake_;
  // Has to be declared after fake_, because its initial value is read from the fake's root.
  std::string target_ = fake_.root();
  bool timed_ = true;  // the check's own time limits hold
};

TEST_F(ReachabilityCheckTest, TheFakesAnswerDecidesOnlineOrOffline) {
  // "OK" and 65534 more characters make 65536 bytes, exactly the request's limit and still online.
  // The oversize row sends one byte more and is offline.
  const std::string full = "OK" + std::string(65534, 'A');
  const struct {
    std::string reply;
    bool online;
    const char* what;
    bool timed;
  } cases[] = {
      {R"({"body": "OK\r\nLinkGetSub=x\r\n"})", true, "OK", false},
      {R"({"body": "Ok"})", false, "Ok", false},
      {R"({"body": "O"})", false, "one byte", false},
      {R"({"body": ""})", false, "empty", false},
      {R"({"status": 503, "body": "OK"})", false, "not 200", false},
      {R"({"body": )" + Quoted(full) + "}", true, "exactly 65536 bytes", false},
      {R"({"oversize": 65537})", false, "one byte over the limit", false},
      {R"({"delay_ms": 2600, "body": "OK"})", false, "silent past the idle limit", true},
      {R"({"trickle_ms": 150, "body": "OK----------------------------------------"})", false,
       "trickling past the whole exchange's limit", true},
  };
  for (const auto& c : cases) {
    timed_ = c.timed;
    Links(c.reply);
    EXPECT_EQ(Check(), c.online) << c.what;
  }
  // As many requests as cases means that a failed check is not repeated within the same call.
  EXPECT_EQ(fake_.Log().size(), std::size(cases)) << "one GET a check";
}

TEST_F(ReachabilityCheckTest, AStoppedServiceIsOffline) {
  // Port 1 on the loopback address stands for a service that isn't running; the connection fails
  // before there is a reply.
  target_ = "http://127.0.0.1:1";
  EXPECT_FALSE(Check());
}

TEST_F(ReachabilityCheckTest, ACheckCancelledAtShutdownIsOffline) {
  // The waiting answer would count as online, so the offline result can only come from the
  // cancellation.
  Links(R"({"body": "OK"})");
  controller_.CancelAndJoin();
  EXPECT_FALSE(Check());
}

TEST_F(ReachabilityCheckTest, APlatformThatCannotSendIsOffline) {
  // The exception has to be caught inside the check and turned into offline; if it got out, the
  // test would fail.
  http_ = [](const HttpRequest&) -> HttpResponse { throw std::runtime_error("no network here"); };
  EXPECT_FALSE(Check());
}

}  // namespace
