// The account check against the loopback fake of the voice service.
#include "lector/rozozi_zi_user_worker.h"

#include <gtest/gtest.h>

#include "playback/files/media_fingerprint.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/lector/lector_job_fixture.h"
#include "tests/support/generated_media.h"

namespace {

using lector_test::Quoted;
using lector_test::Utf8;
using player_core::RozoziZIUpdate;

// Colours are compared as whole words, so the FF in the top byte counts too. Red, green and blue
// follow it, which leaves kGreen at half brightness, 0x80.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF008000;

// A test scripts the fake's answer with Reply, runs the check with RunJob, then judges the queued
// updates and, where it matters, the requests in the fake's log. The constructor points the
// request at the fake, so a test that wants no service there has to change service_base_url
// itself.
class AccountCheckTest : public lector_test::LectorJobTest {
 protected:
  AccountCheckTest() {
    request_.service_base_url = fake_.base();
    // The check sends a hash of the movie, so a real file has to exist at media_path; one second
    // of tiny video is enough.
    movie_ = test::GeneratedMedia("lector_account.mkv",
                                  {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-c:v", "mpeg4"});
    request_.media_path = lector_test::Wide(movie_.string());
  }

  void Reply(const std::string& body, int status = 200) {
    // Control takes JSON, so the body passes through Quoted while the status is written as a bare
    // number.
    fake_.Control(R"({"user": [{"status": )" + std::to_string(status) + R"(, "body": )" + Quoted(body) + "}]}");
  }

  std::vector<RozoziZIUpdate> RunJob(bool quiet) {
    // The worker function is called directly, not on the controller's thread. Updates() has to
    // give the updates of this run alone, because tests compare one-element lists after several
    // runs.
    player_core::RunRozoziZIUserWorker(request_, quiet, worker_);
    return Updates();
  }

  // The last status: its colour and its text.
  static std::pair<uint32_t, std::string> Status(const std::vector<RozoziZIUpdate>& updates) {
    std::pair<uint32_t, std::string> status{0, "<none>"};
    for (const auto& u : updates) {
      if (u.control != "LRozoziZIStatus") continue;
      // An update carries one kind of change, so colour and text are tracked apart and the result
      // pairs the last of each.
      if (u.kind == player_core::kRozoziZISetTextColor) status.first = u.color;
      if (u.kind == player_core::kRozoziZISetText) status.second = Utf8(u.text);
    }
    return status;
  }

  // Returns the last match, or null if there is none; an empty control matches updates of any
  // control. The pointer leads into the given vector, which must outlive it.
  static const RozoziZIUpdate* Find(const std::vector<RozoziZIUpdate>& updates, int32_t kind,
                                    const std::string& control = "") {
    const RozoziZIUpdate* found = nullptr;
    for (const auto& u : updates) {
      if (u.kind == kind && (control.empty() || u.control == control)) found = &u;
    }
    return found;
  }

  static void ExpectNoAccountText(const std::vector<RozoziZIUpdate>& updates) {
    for (const auto& u : updates) {
      EXPECT_EQ(u.text.find(L"konto@tolvane.pl"), std::wstring::npos);
      EXPECT_EQ(u.text.find(L"1234"), std::wstring::npos);
    }
  }

  lector_test::FakeVoiceService fake_;
  std::filesystem::path movie_;
};

TEST_F(AccountCheckTest, FiguresOfTheAccountAreShownAsReceived) {
  Reply("OK|10|12|0");
  const auto updates = RunJob(false);
  EXPECT_EQ(TextsOf(updates, "LRozoziZIMyTotal2"), std::vector<std::wstring>{L"10"});
  EXPECT_EQ(TextsOf(updates, "LRozoziZIMyUsed2"), std::vector<std::wstring>{L"12"});
  // 10 minus 12 is -2, but the available figure stops at 0.
  EXPECT_EQ(TextsOf(updates, "LRozoziZIMyAvailable2"), std::vector<std::wstring>{L"0"});
  EXPECT_EQ(Status(updates).second, "") << "the status is cleared";
  const auto* rebuild = Find(updates, player_core::kRozoziZISetVisible, "chkLectorRebuild");
  ASSERT_NE(rebuild, nullptr);
  EXPECT_FALSE(rebuild->flag);
  const auto* done = Find(updates, player_core::kRozoziZIAccountCheckDone);
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(done->flag);
  // Enabling the button must be the very last update, queued after the report that the check is
  // done.
  EXPECT_EQ(updates.back().kind, player_core::kRozoziZISetEnabled);
  EXPECT_EQ(updates.back().control, "btnRozoziZICheck");
  ExpectNoAccountText(updates);

  // The fake read the account and the movie back out of their scramble.
  const auto log = fake_.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(R"("script": "CheckAI.php")"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(R"("u": "konto@tolvane.pl")"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(R"("c": "1234")"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(R"("w": "user")"), std::string::npos) << log[0];
  // The hash is computed again from the same file, so the test holds whatever bytes the encoder
  // produced.
  const auto fingerprint = media_fingerprint::Get(request_.media_path);
  ASSERT_NE(fingerprint, nullptr);
  EXPECT_NE(log[0].find(R"("hm": ")" + fingerprint->movie_hash + "\""), std::string::npos) << log[0];
}

TEST_F(AccountCheckTest, TheFourthFieldTellsWhetherTheVoiceIsOwned) {
  // Only a fourth field of exactly "0" means the voice is not owned: "1", "00", an empty field and
  // a missing one all count as owned. The available figure is 5 - 2 = 3 throughout.
  const struct {
    const char* reply;
    bool owned;
    const char* available;
  } cases[] = {
      {"OK|5|2|0", false, "3"}, {"OK|5|2|1", true, "3"},  {"OK|5|2", true, "3"},
      {"OK|5|2|", true, "3"},   {"OK|5|2|00", true, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    Reply(c.reply);
    // No reply here leads to -7, so reading 3 afterwards proves that the core wrote the figure.
    int available = -7;
    EXPECT_EQ(player_core::RozoziZIUserCore(request_, false, &available, ""), c.owned);
    EXPECT_EQ(std::to_string(available), c.available);
    const auto updates = Updates();
    // Find returns the last match, so for an owned voice the later show wins over the earlier
    // hide.
    const auto* rebuild = Find(updates, player_core::kRozoziZISetVisible, "chkLectorRebuild");
    ASSERT_NE(rebuild, nullptr);
    EXPECT_EQ(rebuild->flag, c.owned) << "hidden first, shown only for an owned voice";
    const auto* tick = Find(updates, player_core::kRozoziZISetChecked, "chkLectorRebuild");
    EXPECT_EQ(tick != nullptr, c.owned);
    if (tick != nullptr) {
      EXPECT_FALSE(tick->flag);
    }
    const auto status = Status(updates);
    EXPECT_EQ(status.first, c.owned ? kGreen : 0u);
    EXPECT_EQ(status.second, c.owned ? "Posiadasz już tego Lektora - pobierz" : "");
  }
}

TEST_F(AccountCheckTest, FailedChecksShowTheirTextInRed) {
  // A reply starting with "nil" means an unknown address. Other short replies lose their first two
  // characters, so "abcde" shows "cde", while "ab" has nothing after them and is shown whole. A
  // bad HTTP status wins over a well-formed body, and the 302-character reply is too long to be
  // shown.
  const struct {
    std::string reply;
    int status;
    std::string shown;
  } cases[] = {
      {"nil", 200, "Brak adresu e-mail w bazie"},
      {"nil and more", 200, "Brak adresu e-mail w bazie"},
      {"abcde", 200, "Problem: cde"},
      {"ab", 200, "Problem: ab"},
      {"OK|1|0|0", 500, "Problem z połączeniem, spróbuj ponownie później..."},
      // Replies outside the grammar are no answer: never shown raw, never an owned voice.
      {"", 200, "Problem z połączeniem, spróbuj ponownie później..."},
      {"OK", 200, "Problem z połączeniem, spróbuj ponownie później..."},
      {"OK|PK garbage|yy", 200, "Problem z połączeniem, spróbuj ponownie później..."},
      {"LDOUT-LANDED-<html>\\n<body>Parked</body></html>", 200, "Problem z połączeniem, spróbuj ponownie później..."},
      {std::string("ab") + std::string(300, 'x'), 200, "Problem z połączeniem, spróbuj ponownie później..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    Reply(c.reply, c.status);
    const auto updates = RunJob(false);
    EXPECT_EQ(Status(updates), std::make_pair(kRed, c.shown));
    const auto* done = Find(updates, player_core::kRozoziZIAccountCheckDone);
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->flag);
  }
}

TEST_F(AccountCheckTest, HostileRepliesNeitherOverflowNorShowBrokenText) {
  // The body is given in hex because the bytes ff and fe never occur in UTF-8 text.
  fake_.Control(R"({"user": [{"body_hex": "4f4b7cff fe7c307c30"}]})");
  auto updates = RunJob(false);
  EXPECT_TRUE(TextsOf(updates, "LRozoziZIMyTotal2").empty()) << "figures that are no numbers are no answer";
  EXPECT_EQ(Status(updates), std::make_pair(kRed, std::string("Problem z połączeniem, spróbuj ponownie później...")));

  const std::string huge(100, '9');
  Reply("OK|" + huge + "|1|0");
  updates = RunJob(false);
  EXPECT_EQ(Utf8(TextsOf(updates, "LRozoziZIMyTotal2").at(0)), huge);
  // The total is shown as received, but for the subtraction it is capped at 2147483647, the
  // largest 32-bit int; taking away 1 used gives 2147483646.
  EXPECT_EQ(TextsOf(updates, "LRozoziZIMyAvailable2"), std::vector<std::wstring>{L"2147483646"});
  Reply("OK|1|" + huge + "|0");
  updates = RunJob(false);
  // The used figure is capped the same way, so 1 - 2147483647 is negative and becomes 0 without
  // wrapping round.
  EXPECT_EQ(TextsOf(updates, "LRozoziZIMyAvailable2"), std::vector<std::wstring>{L"0"});
}

TEST_F(AccountCheckTest, QuietChecksChangeNoStatusButTheVoiceSampleFailure) {
  for (const auto& [reply, status] : {std::pair<std::string, int>{"nil", 200}, {"abc", 200}, {"OK|1|0|0", 503}}) {
    Reply(reply, status);
    const auto updates = RunJob(true);
    EXPECT_EQ(Status(updates).second, "<none>") << reply;
  }
  Reply("OK|3|1|1");
  auto updates = RunJob(true);
  EXPECT_EQ(Status(updates).second, "<none>") << "not even the owned notice";
  EXPECT_EQ(Find(updates, player_core::kRozoziZISetChecked), nullptr);
  // Quiet mode holds back the notice and the tick, yet the rebuild box still appears for an owned
  // voice.
  EXPECT_TRUE(Find(updates, player_core::kRozoziZISetVisible, "chkLectorRebuild")->flag);

  request_.use_voice_sample = true;
  request_.voice_sample_path = lector_test::Wide((dir_.path() / "missing.wav").string());
  updates = RunJob(true);
  EXPECT_EQ(Status(updates), std::make_pair(kRed, std::string("Problem z plikiem głosu")));
  // Three failed checks and one good one make four requests; the run with the missing sample adds
  // none.
  EXPECT_EQ(fake_.Log().size(), 4u) << "no exchange without the sample";
}

TEST_F(AccountCheckTest, WithoutCodeOrLanguageNothingIsSentAndTheJobStillReports) {
  Reply("OK|1|0|0");
  // Each pass leaves out one thing only: first the code, where a lone space counts as blank, then
  // the language with the code put back.
  for (const bool blank_code : {true, false}) {
    request_.code = blank_code ? L" " : L"1234";
    request_.voice_language = blank_code ? "pl" : "";
    const auto updates = RunJob(false);
    EXPECT_TRUE(TextsOf(updates, "LRozoziZIMyTotal2").empty()) << "the figures stay";
    const auto* done = Find(updates, player_core::kRozoziZIAccountCheckDone);
    ASSERT_NE(done, nullptr);
    EXPECT_FALSE(done->flag);
    EXPECT_EQ(updates.back().control, "btnRozoziZICheck");
  }
  EXPECT_TRUE(fake_.Log().empty());
}

// Offline, the check says what the other services say then.
TEST_F(AccountCheckTest, ATransportFailureIsAConnectionProblemAndACancelShowsNothing) {
  // Nothing is expected to listen on port 1 of the loopback, so the connection fails without
  // leaving the machine.
  request_.service_base_url = "http://127.0.0.1:1/ZIDOR/";
  auto updates = RunJob(false);
  EXPECT_EQ(Status(updates), std::make_pair(kRed, std::string("Problem z połączeniem, spróbuj ponownie później...")));
  ExpectNoAccountText(updates);
  updates = RunJob(true);
  EXPECT_EQ(Status(updates).second, "<none>");
  ASSERT_NE(Find(updates, player_core::kRozoziZIAccountCheckDone), nullptr);

  // The address goes back to the fake first; otherwise its empty log would not show that the
  // cancelled job sent nothing.
  request_.service_base_url = fake_.base();
  controller_.CancelForMediaChange();
  // A cancelled job queues no update at all, not even the done report or the button that every
  // failed check above still gives.
  EXPECT_TRUE(RunJob(false).empty());
  EXPECT_TRUE(fake_.Log().empty());
}

}  // namespace
