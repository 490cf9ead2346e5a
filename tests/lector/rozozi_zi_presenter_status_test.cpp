// The voice-over tab's account check and service status while the settings form is open,
// on the committed settings form, with jobs that really run and HTTP the test answers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "form/node.h"
#include "form/node_lookup.h"
#include "tests/lector/presenter_job_fixture.h"

namespace {

using test::PresenterJobHost;
using test::SentRequest;

// Two fragments that tell the recorded requests apart for host_.Count: the path of the status GET,
// and the form field the account check posts.
constexpr char kLinks[] = "/TolvaneLinks/links.php";
constexpr char kAccountCheck[] = "name=\"w\"\r\n\r\nuser\r\n";
constexpr wchar_t kNoStatus[] = L"…";

class PresenterStatusTest : public test::PresenterJobTest {
 protected:
  // The answer reads links_reply_ when a request comes in, so a test changes the service's reply
  // by assigning that member. A request that isn't a GET gets the account reply, whose 10 and 3
  // the tab shows as a total of 10 and 7 available.
  void SetUp() override {
    PresenterJobTest::SetUp();
    host_.SetAnswer([this](const SentRequest& r) {
      if (r.method == "GET") return PresenterJobHost::Reply(200, links_reply_);
      return PresenterJobHost::Reply(200, "OK|10|3|0");
    });
  }

  // Polls with the form visible until a service status was taken: the button, given a text
  // no status has, shows the status again.
  void PollUntilStatus() {
    // A check must be due or already running here, because the loop never moves the host's clock.
    SetText("btnOnline", kNoStatus);
    // At 1 ms a turn the loop gives up after some 20 seconds, so a status that never comes fails
    // the test instead of hanging it.
    for (int i = 0; i < 20000 && TextOf("btnOnline") == kNoStatus; ++i) {
      presenter_.PollSettingsStatus(true);
      if (TextOf("btnOnline") == kNoStatus) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT leaves only this helper; the calling test goes on to its own expectations.
    ASSERT_NE(TextOf("btnOnline"), kNoStatus) << "no status was taken";
  }
  // Lets the account job end and applies what it sent.
  void FinishAccountCheck() {
    // The wait comes first, since a job that is still running may not have queued its results when
    // they are applied.
    PresenterJobHost::WaitIdle(presenter_.main_controller());
    presenter_.ApplyPendingUiUpdates();
  }
  // Moves only the host's clock, by which the presenter decides when the next check is due; no
  // real time passes.
  void Advance(int64_t ms) { host_.now_ms += ms; }
  ui::fmx::detail::Node* Online() { return ui::fmx::detail::find_named_node(settings_.get(), "btnOnline"); }

  std::string links_reply_ = "OK\r\nLinkGetSub=x\r\n";
};

TEST_F(PresenterStatusTest, OpeningTheFormChecksTheAccountAndTheServiceAtOnce) {
  WithAccount();
  presenter_.PollSettingsStatus(true);
  PollUntilStatus();
  FinishAccountCheck();
  EXPECT_EQ(host_.Count(kAccountCheck), 1u);
  EXPECT_EQ(host_.Count(kLinks), 1u);
  EXPECT_EQ(TextOf("LRozoziZIMyTotal2"), L"10") << "the account's figures are shown";
  EXPECT_EQ(TextOf("LRozoziZIMyAvailable2"), L"7");

  // Closing and opening the form again starts both again.
  presenter_.PollSettingsStatus(false);
  // The clock has not moved since the first checks, so a second pair shows that reopening does not
  // wait out the 2000 ms.
  presenter_.PollSettingsStatus(true);
  PollUntilStatus();
  FinishAccountCheck();
  EXPECT_EQ(host_.Count(kAccountCheck), 2u);
  EXPECT_EQ(host_.Count(kLinks), 2u);
}

// The account is filled in and 15000 ms go by, so neither a missing account nor the interval can
// explain the silence; the hidden form does.
TEST_F(PresenterStatusTest, TheFormHiddenAsksNothing) {
  WithAccount();
  for (int i = 0; i < 3; ++i) {
    presenter_.PollSettingsStatus(false);
    Advance(5000);
  }
  EXPECT_EQ(host_.platforms_made, 0);
  EXPECT_TRUE(host_.Sent().empty());
}

TEST_F(PresenterStatusTest, TheReplyDecidesTheButtonsLook) {
  const struct {
    const char* reply;
    bool online;
  } cases[] = {{"OK", true}, {"Ok", false}, {"O", false}, {"", false}, {"OK\r\nLinkGetSub=x", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    links_reply_ = c.reply;
    // Each case needs a check of its own, and without this step none would be due after the first.
    Advance(2000);
    PollUntilStatus();
    EXPECT_EQ(TextOf("btnOnline"), c.online ? L"ONLINE" : L"OFFLINE");
    uint32_t color = 0;
    ASSERT_TRUE(ui::fmx::get_node_text_color(settings_.get(), "btnOnline", &color));
    // The colour is the same in both states; the text and the image index are what differ.
    EXPECT_EQ(color, 0xFFAFFF40u);
    ASSERT_NE(Online(), nullptr);
    EXPECT_EQ(Online()->image_index, c.online ? 0 : 1);
    EXPECT_EQ(Online()->opacity, 1.0f);
  }
}

TEST_F(PresenterStatusTest, AResultIsTakenOnce) {
  PollUntilStatus();
  // This text differs from both statuses and from kNoStatus, so a result written a second time
  // would replace it.
  SetText("btnOnline", L"—");
  for (int i = 0; i < 50; ++i) presenter_.PollSettingsStatus(true);  // the clock stands still
  EXPECT_EQ(TextOf("btnOnline"), L"—");
  EXPECT_EQ(host_.Count(kLinks), 1u) << "the next check waits 2000 ms";
}

TEST_F(PresenterStatusTest, AFailingPlatformOrTransportIsOffline) {
  // First the job gets no platform at all, then it gets one whose transport throws; both must end
  // as an ordinary offline result.
  host_.refuse_platforms = true;
  PollUntilStatus();
  EXPECT_EQ(TextOf("btnOnline"), L"OFFLINE");

  host_.refuse_platforms = false;
  host_.SetAnswer([](const SentRequest&) -> player::platform::HttpResponse { throw std::runtime_error("down"); });
  Advance(2000);
  PollUntilStatus();
  EXPECT_EQ(TextOf("btnOnline"), L"OFFLINE");
}

TEST_F(PresenterStatusTest, ChecksFollowEvery2000Ms) {
  PollUntilStatus();
  // At 1999 ms the check is not yet due; the one further millisecond makes it 2000 and lets it
  // start.
  Advance(1999);
  presenter_.PollSettingsStatus(true);
  EXPECT_EQ(host_.Count(kLinks), 1u);
  Advance(1);
  PollUntilStatus();
  EXPECT_EQ(host_.Count(kLinks), 2u);
}

// Online with the account's figures shown; the next balance check is due.
class AutoCheckTest : public PresenterStatusTest {
 protected:
  // The account goes in before the first poll, because opening the form is what starts the account
  // check. The asserts make sure each test begins from exactly one check and a known total.
  void SetUp() override {
    PresenterStatusTest::SetUp();
    WithAccount();
    PollUntilStatus();
    FinishAccountCheck();
    ASSERT_EQ(host_.Count(kAccountCheck), 1u);
    ASSERT_EQ(TextOf("LRozoziZIMyTotal2"), L"10");
  }
  // One pass 2000 ms later, with any check it starts finished.
  void NextPass() {
    // The order matters: the clock makes the check due, the poll takes its status, and only then
    // can an account job started on that pass be waited for.
    Advance(2000);
    PollUntilStatus();
    FinishAccountCheck();
  }
};

TEST_F(AutoCheckTest, AnUnknownBalanceIsCheckedAgain) {
  NextPass();
  EXPECT_EQ(host_.Count(kAccountCheck), 1u) << "a known balance is not asked for";
  SetText("LRozoziZIMyTotal2", L"?");  // as a media change leaves it
  NextPass();
  EXPECT_EQ(host_.Count(kAccountCheck), 2u);
  EXPECT_EQ(TextOf("LRozoziZIMyTotal2"), L"10");
}

TEST_F(AutoCheckTest, NotWhileTheCodeIsBeingTyped) {
  SetText("LRozoziZIMyTotal2", L"?");
  // The account is complete and the balance unknown, so the focus in the code field is the one
  // thing that holds the check back.
  ASSERT_TRUE(ui::fmx::focus_node(settings_.get(), "eRozoziZIUserCode"));
  NextPass();
  EXPECT_EQ(host_.Count(kAccountCheck), 1u);
}

TEST_F(AutoCheckTest, NotWhileACheckRuns) {
  SetText("LRozoziZIMyTotal2", L"?");
  // No job runs here; the disabled button alone tells the presenter that a check is under way.
  ui::fmx::set_node_enabled(settings_.get(), "btnRozoziZICheck", false);
  NextPass();
  EXPECT_EQ(host_.Count(kAccountCheck), 1u);
}

TEST_F(AutoCheckTest, AnEmptyCodeShowsTwoQuestionMarksAndAsksNothing) {
  SetText("eRozoziZIUserCode", L"");
  SetText("LRozoziZIMyTotal2", L"?");
  NextPass();
  EXPECT_EQ(TextOf("LRozoziZIMyTotal2"), L"??");
  // The second pass shows that the two question marks do not start a check later either.
  NextPass();
  EXPECT_EQ(host_.Count(kAccountCheck), 1u);
}

TEST_F(AutoCheckTest, NothingWhileOffline) {
  // The offline result is taken while the total is still known. Were the total unknown already,
  // the pass could act on the earlier online status.
  links_reply_ = "Ok";
  NextPass();  // takes the offline result
  SetText("LRozoziZIMyTotal2", L"?");
  NextPass();
  NextPass();
  EXPECT_EQ(host_.Count(kAccountCheck), 1u);
}

TEST_F(PresenterStatusTest, NoAccountNoCheck) {
  // An e-mail without a code is not an account, so opening the form asks only for the service
  // status.
  SetText("eRozoziZIUserEmail", L"ktos@example.com");
  PollUntilStatus();
  PresenterJobHost::WaitIdle(presenter_.main_controller());
  EXPECT_EQ(host_.Count(kAccountCheck), 0u);
}

}  // namespace
