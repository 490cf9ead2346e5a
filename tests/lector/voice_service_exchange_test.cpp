// Exchanges with the loopback fake of the voice service: cancels, replies over their size
// or time limit, and a TLS peer the client must refuse.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "lector/voice_service_protocol.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/lector/lector_job_fixture.h"
#include "tests/support/process.h"

namespace {

using namespace player_core::lector_protocol;
using Clock = std::chrono::steady_clock;

// Each test gets its own fake service, and the constructor body can already ask for its address
// because the member fake_ is built before that body runs.
class VoiceServiceExchangeTest : public lector_test::LectorJobTest {
 protected:
  VoiceServiceExchangeTest() { request_.service_base_url = fake_.base(); }

  // Runs one exchange with a form that has no movie data and no subtitle hash, since the replies
  // are scripted and only the transport matters here.
  HttpResponse PostUserForm(ReplyKind kind = ReplyKind::Text) {
    player_core::MultipartFormData form = NewForm();
    BuildUserForm(request_, {}, "", form);
    return HttpPostMultipart(request_, kCheckScript, form, kind);
  }

  lector_test::FakeVoiceService fake_;
};

TEST_F(VoiceServiceExchangeTest, ACancelDuringASlowReplyGivesStatusZeroLongBeforeTheReply) {
  fake_.Control(R"({"user": [{"body": "OK|1|0|0", "delay_ms": 60000}]})");
  Clock::time_point cancelled_at;
  std::thread cancel([&] {
    // The pause lets the exchange get under way, so that the cancel meets a client already waiting
    // for the delayed reply.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancelled_at = Clock::now();
    controller_.CancelForMediaChange();
  });
  HttpResponse response;
  EXPECT_NO_THROW(response = PostUserForm());
  const auto returned_at = Clock::now();
  // The join must come before cancelled_at is read, because the other thread writes it. The return
  // time is taken earlier so that the join adds nothing to it.
  cancel.join();
  EXPECT_EQ(response.status, 0);
  EXPECT_TRUE(response.body.empty());
  EXPECT_LT(returned_at - cancelled_at, std::chrono::seconds(30));
}

TEST_F(VoiceServiceExchangeTest, RepliesOverTheirSizeOrTimeLimitFailWithinThem) {
  // The scripted replies are used in order, one per request. 70000 bytes is over the text limit of
  // 65536.
  fake_.Control(R"({"user": [{"oversize": 70000}, {"body": "OK|1|0|0"}]})");
  EXPECT_EQ(PostUserForm().status, 0) << "a text reply over 64 KiB";
  EXPECT_EQ(PostUserForm().text(), "OK|1|0|0") << "the next exchange is whole again";

  // Small limits stand in for the real ones, which take minutes.
  fake_.Control(R"({"user": [{"body": ")" + std::string(600, 'x') + R"(", "trickle_ms": 100}]})");
  player_core::MultipartFormData form = NewForm();
  BuildUserForm(request_, {}, "", form);
  const auto start = Clock::now();
  // The 600 bytes would take 60 s at 100 ms each. The 1 MiB size limit is far off, so only the
  // 1500 ms total can end this exchange.
  const HttpResponse trickled = HttpPostMultipart(request_, kCheckScript, form, ExchangeLimits{1 << 20, 1500});
  EXPECT_EQ(trickled.status, 0) << "a byte every 100 ms renews the silence limit, never the total";
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "the whole reply takes a minute";

  fake_.Control(R"({"user": [{"oversize": 2000}]})");
  player_core::MultipartFormData voice = NewForm();
  BuildUserForm(request_, {}, "", voice);
  // Here the limits are turned round: 2000 bytes break the 1000 byte limit, while 60 s leaves time
  // out of it.
  EXPECT_EQ(HttpPostMultipart(request_, kCheckScript, voice, ExchangeLimits{1000, 60000}).status, 0);
  // Two text exchanges, the trickle and the oversize reply make four requests, so a failed
  // exchange is not repeated.
  EXPECT_EQ(fake_.Log().size(), 4u);
}

TEST_F(VoiceServiceExchangeTest, AnHttpsServiceWithAnUntrustedCertificateIsRefused) {
  const std::string key = (dir_.path() / "key.pem").string();
  const std::string cert = (dir_.path() / "cert.pem").string();
  const auto made = test::RunProcess({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                      "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1"});
  ASSERT_EQ(made.exit_code, 0);
  test::FakeServer tls("tests/platform/tls_fake_service.py", {"--cert", cert, "--key", key});
  // Replaces the address of the plain fake that the constructor set.
  request_.service_base_url = "https://127.0.0.1:" + std::to_string(tls.port()) + "/ZIDOR/";
  // A refused peer is reported by an exception, unlike a cancel or a broken limit, which give
  // status 0.
  try {
    PostUserForm();
    ADD_FAILURE() << "the peer is not trusted";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "HTTP connection failed");
  }
}

}  // namespace
