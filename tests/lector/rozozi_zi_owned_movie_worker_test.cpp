// The owned-voice job against the loopback fake of the voice service.
#include "lector/rozozi_zi_owned_movie_worker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "playback/files/media_fingerprint.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/lector/lector_job_fixture.h"
#include "tests/support/generated_media.h"

namespace {

using lector_test::Utf8;
using lector_test::Wide;
using player_core::RozoziZIUpdate;
namespace fs = std::filesystem;

// ExpectOneFailure compares this as UTF-8 bytes, so the update's wide text goes through Utf8()
// first.
constexpr char kConnectionError[] = "Problem z połączeniem, spróbuj ponownie później...";

// Every test starts from a request that could succeed against the fake, and changes just the
// fields or replies it is about. The jobs run for real, with real HTTP to the loopback service and
// a real movie file, because the worker fingerprints the file behind media_path.
class OwnedMovieTest : public lector_test::LectorJobTest {
 protected:
  OwnedMovieTest() {
    request_.service_base_url = fake_.base();
    const auto movie = test::GeneratedMedia(
        "lector_owned.mkv", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-c:v", "mpeg4"});
    request_.media_path = Wide(movie.string());
    request_.length_ms = 1000;
    request_.owned_voice_id = "7";
    // -1 is the lowest track number a check reply may carry, as the reply table below shows.
    request_.voice_track_index = -1;
  }

  // The body goes as hex, so line ends and any byte reach the fake unchanged.
  void Reply(const char* route, const std::string& body, int status = 200) {
    std::string hex;
    // The byte must be unsigned: with a signed char, a byte above 127 would give a negative index
    // into kDigits.
    for (const unsigned char c : body) {
      constexpr char kDigits[] = "0123456789abcdef";
      hex += kDigits[c >> 4];
      hex += kDigits[c & 15];
    }
    fake_.Control(std::string(R"({")") + route + R"(": [{"status": )" + std::to_string(status) +
                  R"(, "body_hex": ")" + hex + R"("}]})");
  }

  // Calls the worker directly and collects the updates only after it has returned, so tests need
  // no waiting.
  std::vector<RozoziZIUpdate> RunJob(bool download) {
    player_core::RunOwnedMovieWorker(request_, download, worker_);
    return Updates();
  }

  size_t FilesInPrivateFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(scope_.path()), fs::directory_iterator()));
  }

  // A failing ASSERT in here leaves only this helper, not the test that called it; it guards the
  // reads of updates[0] that follow.
  static void ExpectOneFailure(const std::vector<RozoziZIUpdate>& updates, bool shown) {
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].kind, player_core::kRozoziZIShowMessage);
    EXPECT_EQ(Utf8(updates[0].text), kConnectionError);
    EXPECT_EQ(updates[0].flag, shown) << "only a failed download is shown";
  }

  // Members are built before the constructor's body runs, which is why base() can already be asked
  // there.
  lector_test::FakeVoiceService fake_;
};

TEST_F(OwnedMovieTest, CheckSendsTheAccountAndTheMovieHash) {
  Reply("owned", "NONE");
  RunJob(false);
  const auto log = fake_.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(R"("script": "OwnedMovie.php")"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(R"("postAction": "Check")"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(R"("u": "konto@tolvane.pl")"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(R"("c": "1234")"), std::string::npos) << log[0];
  EXPECT_EQ(log[0].find(R"("id")"), std::string::npos) << "a check names no voice: " << log[0];
  // The expected hash is computed from the same file the job was given, so the test does not
  // depend on the exact bytes the encoder produced.
  const auto fingerprint = media_fingerprint::Get(request_.media_path);
  ASSERT_NE(fingerprint, nullptr);
  EXPECT_NE(log[0].find(R"("hm": ")" + fingerprint->movie_hash + "\""), std::string::npos) << log[0];
}

TEST_F(OwnedMovieTest, CheckRepliesGiveTheOwnedVoiceOrASilentFailure) {
  // The table walks the edges of the reply format. A fourth field is ignored, the id is kept as
  // text so 40 digits survive, and the track must lie between -1 and 2147483647: -2 and 2147483648
  // both turn the whole reply into a failure. A trailing line end or lower case is not accepted
  // either.
  const struct {
    std::string reply;
    int status;
    bool valid;
    bool owned;
    const char* id;
    int32_t track;
  } cases[] = {
      {"NONE", 200, true, false, "", -1},
      {"OWNED|7|-1", 200, true, true, "7", -1},
      {"OWNED|123|2|more", 200, true, true, "123", 2},
      {"OWNED|1|2147483647", 200, true, true, "1", 2147483647},
      {"OWNED|" + std::string(40, '9') + "|0", 200, true, true, "9999999999999999999999999999999999999999", 0},
      {"NONE\n", 200, false, false, "", -1},
      {"none", 200, false, false, "", -1},
      {"OWNED||1", 200, false, false, "", -1},
      {"OWNED|12a|1", 200, false, false, "", -1},
      {"OWNED|12|", 200, false, false, "", -1},
      {"OWNED|12|-2", 200, false, false, "", -1},
      {"OWNED|12|2147483648", 200, false, false, "", -1},
      {"OWNED|12|" + std::string(40, '1'), 200, false, false, "", -1},
      {"", 200, false, false, "", -1},
      {"NONE", 500, false, false, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply + " / " + std::to_string(c.status));
    Reply("owned", c.reply, c.status);
    const auto updates = RunJob(false);
    // An unusable reply must look just like a failed connection, with the flag off because nobody
    // asked for the check to be made.
    if (!c.valid) {
      ExpectOneFailure(updates, false);
      continue;
    }
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].kind, player_core::kRozoziZIOwnedVoiceResult);
    EXPECT_EQ(updates[0].flag, c.owned);
    EXPECT_EQ(Utf8(updates[0].text), c.id);
    EXPECT_EQ(updates[0].track_index, c.track);
    EXPECT_EQ(updates[0].media_path, request_.media_path);
  }
}

TEST_F(OwnedMovieTest, DownloadHandsTheVoiceToTheNarratorInAFileOfItsOwn) {
  // The fake makes the sound from the length and the text, so Voice(2, "Lektor") further down
  // yields the same bytes to compare with.
  fake_.Control(R"({"download": [{"voice": {"seconds": 2, "text": "Lektor"}}]})");
  // The track, the volume and level matching are set so that each can be recognised in the update
  // that comes back.
  request_.voice_track_index = 3;
  request_.ai_volume = 90;
  request_.level_matching = true;
  const auto updates = RunJob(true);
  ASSERT_EQ(updates.size(), 1u);
  const RozoziZIUpdate& voice = updates[0];
  EXPECT_EQ(voice.kind, player_core::kRozoziZIAddAiVoice);
  EXPECT_TRUE(voice.flag) << "a temporary voice file";
  EXPECT_EQ(voice.track_index, 3);
  EXPECT_EQ(voice.value, 90);
  EXPECT_TRUE(voice.level_measured);
  const fs::path file = Utf8(voice.text);
  EXPECT_EQ(file.parent_path(), fs::path(scope_.path()));
  EXPECT_EQ(test::ReadAll(file), fake_.Voice(2, "Lektor"));

  const auto log = fake_.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find(R"("postAction": "Download")"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(R"("id": "7")"), std::string::npos) << log[0];
}

TEST_F(OwnedMovieTest, AFailedDownloadIsShownAndLeavesNoFile) {
  const struct {
    std::string body;
    int status;
  } cases[] = {{"", 200}, {"ID3 voice", 404}, {"", 500}};
  // An empty body fails even with status 200, and a body that is there does not rescue a 404.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body + " / " + std::to_string(c.status));
    Reply("download", c.body, c.status);
    ExpectOneFailure(RunJob(true), true);
    EXPECT_EQ(FilesInPrivateFolder(), 0u);
  }
}

TEST_F(OwnedMovieTest, AVoiceThatCannotBeMeasuredIsAFailedDownload) {
  Reply("download", "not a sound at all");
  // Status 200 and a body that is not empty get past the plain download checks, so it is the
  // measuring that fails here; it runs because level matching is on.
  request_.level_matching = true;
  ExpectOneFailure(RunJob(true), true);
  EXPECT_EQ(FilesInPrivateFolder(), 0u);
}

TEST_F(OwnedMovieTest, AFailedTransportFailsQuietlyForACheck) {
  // Normally nothing listens on port 1 of the loopback address, so the connection is refused at
  // once and no reply ever exists.
  request_.service_base_url = "http://127.0.0.1:1/ZIDOR/";
  ExpectOneFailure(RunJob(false), false);
}

TEST_F(OwnedMovieTest, AMediaChangeDuringTheExchangeEndsItWithoutUpdateOrFile) {
  // The controller moves to a new media generation as the exchange begins, as a media
  // change on the main thread would while the fake is still silent.
  fake_.Control(R"({"download": [{"delay_ms": 3000, "voice": {"seconds": 2, "text": "Lektor"}}],)"
                R"( "owned": [{"delay_ms": 3000, "body": "OWNED|7|-1"}]})");
  // The generation moves on just before the request is sent, so the job is already out of date
  // while the fake holds its answer back for 3 seconds.
  http_ = [this](const player::platform::HttpRequest& r) {
    controller_.CancelForMediaChange();
    return player::platform::SendHttpRequest(r);
  };
  for (const bool download : {false, true}) {
    SCOPED_TRACE(download);
    // The hook raised the generation in the previous round. Without reading it anew, the second
    // job would be stale before it sent anything and would not test the exchange.
    request_.media_generation = controller_.CurrentMediaGeneration();
    EXPECT_TRUE(RunJob(download).empty());
    EXPECT_EQ(FilesInPrivateFolder(), 0u);
  }
}

TEST_F(OwnedMovieTest, ACancelledJobAsksNothing) {
  // The request keeps the generation it had before this call, so the job is stale from its start.
  controller_.CancelForMediaChange();
  EXPECT_TRUE(RunJob(true).empty());
  EXPECT_TRUE(fake_.Log().empty());
}

TEST_F(OwnedMovieTest, ThePlatformIsInstalledOnlyForTheRun) {
  Reply("owned", "NONE");
  // Starts as true so that only the exception from WorkerPlatform() can turn it false.
  bool installed_after = true;
  // The probe runs in the same thread as the worker, right after it, so it asks for the platform
  // where the worker had it installed.
  std::thread job([&] {
    player_core::RunOwnedMovieWorker(request_, false, worker_);
    try {
      player_core::WorkerPlatform();
    } catch (const std::logic_error&) {
      installed_after = false;
    }
  });
  // Joining first makes the flag and the updates written by the thread ready to be read here.
  job.join();
  EXPECT_FALSE(installed_after);
  const auto updates = Updates();
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].kind, player_core::kRozoziZIOwnedVoiceResult);
}

}  // namespace
