// The get-voice job against the loopback fake of the voice service, on generated movies.
#include "lector/rozozi_zi_get_worker.h"

#include "lector/voice_delivery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <regex>

#include "tests/lector/fake_voice_service.h"
#include "tests/lector/lector_job_fixture.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"

namespace {

using lector_test::Quoted;
using lector_test::Utf8;
using lector_test::Wide;
using player_core::RozoziZIUpdate;
namespace fs = std::filesystem;

// One cue from second 1 to second 3, with CRLF line ends. The first test below expects the
// uploaded file to have the same hash as this text, so the job's preparation must leave it
// unchanged.
constexpr char kSubRip[] = "1\r\n00:00:01,000 --> 00:00:03,000\r\nDzie\xC5\x84 dobry\r\n\r\n";
constexpr char kVoiceText[] = "Dzień dobry, to jest lektor.";

// The job's platform with quick sleeps, scripted answers and a record of the questions.
class TestWorker : public tl::PosixLectorWorker {
 public:
  using tl::PosixLectorWorker::PosixLectorWorker;
  // Sleeps a twenty-fifth of what was asked, so 1000 ms take 40, but adds up the full amount.
  // Tests can then check the job's pacing without waiting for it.
  void SleepMs(uint32_t ms) override {
    slept_ms += ms;
    tl::PosixLectorWorker::SleepMs(ms / 25);
  }
  // Scripted answers are used up in order; once there are none, the answer is yes. The question is
  // recorded in either case.
  bool ConfirmSubtitleSelection(const std::wstring& question) override {
    questions.push_back(question);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void QueueUpdate(const player_core::RozoziZIRequest& request, RozoziZIUpdate update) override {
    if (update.kind == player_core::kRozoziZISetText && !cancel_on_status.empty() && update.text == cancel_on_status) {
      controller_to_cancel->CancelForMediaChange();
    }
    tl::PosixLectorWorker::QueueUpdate(request, std::move(update));
  }
  // Fails just the writes to a name with ".partial-" in it, the step before an existing voice is
  // replaced.
  bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) override {
    if (fail_partial_writes && path.find(L".partial-") != std::wstring::npos) return false;
    return tl::PosixLectorWorker::WriteFileBytes(path, bytes);
  }
  uint64_t GetDiskFreeBytesForFile(const std::wstring& path) override {
    // The real query runs even when its result is replaced, so a path it cannot handle still
    // throws.
    const uint64_t real = tl::PosixLectorWorker::GetDiskFreeBytesForFile(path);
    return free_bytes ? *free_bytes : real;
  }

  std::vector<std::wstring> questions;
  std::deque<bool> answers;
  std::wstring cancel_on_status;
  player_core::RozoziZIController* controller_to_cancel = nullptr;
  bool fail_partial_writes = false;
  std::optional<uint64_t> free_bytes;
  uint64_t slept_ms = 0;  // asked for, before the speed-up
};

std::string Sha256(const fs::path& path) {
  // sha256sum prints 64 hexadecimal digits and then the file name; the digits are kept.
  const auto run = test::RunProcess({"sha256sum", path.string()});
  return run.output.substr(0, 64);
}

class GetWorkerTest : public testing::Test {
 protected:
  // The worker gets no HTTP function, so its requests travel through a real client to the loopback
  // service.
  GetWorkerTest() : worker_(controller_, {}, {}, scope_, {}, L"") {
    worker_.controller_to_cancel = &controller_;
    // Four seconds of small video with stereo sound, matching the length_ms of 4000 below.
    const auto clip = test::GeneratedMedia(
        "lector_get_clip.mkv", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=4", "-f", "lavfi", "-i",
                                "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "mpeg4", "-c:a", "aac",
                                "-ac", "2"});
    movie_ = dir_.path() / "film.mkv";
    // Jobs look for files beside the movie and write there, so each test works on a copy in a
    // folder of its own.
    fs::copy_file(clip, movie_);
    request_.media_path = Wide(movie_.string());
    request_.email = L"konto@tolvane.pl";
    request_.code = L"1234";
    request_.voice_language = "pl";
    request_.service_base_url = fake_.base();
    request_.length_ms = 4000;
    request_.time_ms = 1234;
    limits_.hardware_threads = 1;
  }

  // The job runs on the test's own thread, so its updates are complete when it returns. Taking
  // them empties the queue, and a second run in the same test returns just its own.
  std::vector<RozoziZIUpdate> Run() {
    player_core::RunRozoziZIGetWorker(request_, worker_, limits_);
    return controller_.TakePendingUpdates();
  }

  // Writes the subtitle beside the movie and names it in the request. Without this call the
  // request has no external subtitle.
  void UseExternalSubtitle() { request_.external_subtitle_path = Wide(dir_.Write("film.srt", kSubRip).string()); }

  // "script/w or postAction" of each logged request.
  std::vector<std::string> Exchanges() const {
    std::vector<std::string> out;
    // The patterns contain a parenthesis followed by a quote, which would end a plain raw string;
    // hence the "re" delimiter.
    const std::regex script(R"re("script": "([^"]+)")re"), w(R"re("w": "([^"]+)")re"),
        action(R"re("postAction": "([^"]+)")re");
    for (const auto& line : fake_.Log()) {
      std::smatch m;
      // A CheckAI.php request whose w is TrackAI becomes "CheckAI.php/TrackAI". The postAction is
      // used when there is no w, and a line without a script starts with "?".
      std::string entry = std::regex_search(line, m, script) ? m[1].str() : "?";
      if (std::regex_search(line, m, w)) {
        entry += "/" + m[1].str();
      } else if (std::regex_search(line, m, action)) {
        entry += "/" + m[1].str();
      }
      out.push_back(entry);
    }
    return out;
  }

  // Later texts overwrite earlier ones, so this is what the user is left looking at when the job
  // ends.
  static std::string LastStatus(const std::vector<RozoziZIUpdate>& updates) {
    std::string status = "<none>";
    for (const auto& u : updates) {
      if (u.kind == player_core::kRozoziZISetText && u.control == "LRozoziZIStatus") status = Utf8(u.text);
    }
    return status;
  }

  static std::vector<std::string> Statuses(const std::vector<RozoziZIUpdate>& updates) {
    std::vector<std::string> out;
    for (const auto& u : updates) {
      if (u.kind == player_core::kRozoziZISetText && u.control == "LRozoziZIStatus") out.push_back(Utf8(u.text));
    }
    return out;
  }

  // Returns the first match as a pointer into the given vector. Keep that vector alive and
  // unchanged while using it, and do not pass a temporary.
  static const RozoziZIUpdate* Find(const std::vector<RozoziZIUpdate>& updates, int32_t kind) {
    for (const auto& u : updates) {
      if (u.kind == kind) return &u;
    }
    return nullptr;
  }

  // One scripted reply for the track list: a generated voice of this length and text, with OK-2|
  // in front as the mark of a finished voice.
  static std::string VoiceReply(int seconds) {
    return R"({"voice": {"seconds": )" + std::to_string(seconds) + R"(, "text": )" + Quoted(kVoiceText) +
           R"(, "prefix": "OK-2|"}})";
  }

  std::vector<std::string> FilesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The order matters: worker_ is built from controller_ and scope_, so they are declared before
  // it and destroyed after it.
  test::TempDir dir_;
  lector_test::FakeVoiceService fake_;
  player_core::RozoziZIController controller_;
  player::platform::PosixTempScope scope_;
  TestWorker worker_;
  player_core::RozoziZIRequest request_;
  player_core::RozoziZIGetLimits limits_;
  fs::path movie_;
};

// The full course of a new voice: account check, first poll, upload when the service asks for the
// subtitle, polls until the voice comes, and a closing account check.
TEST_F(GetWorkerTest, NarratorModeSendsTheSubtitleOnRequestAndHandsOverTheServedVoice) {
  UseExternalSubtitle();
  // Replies are used in order and the last of a list is repeated, so the single user reply serves
  // both account checks. OK-0 asks for the subtitle, OK-1|50 reports progress and OK-2| brings the
  // voice.
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}], "send": [{"body": "OK"}], "track": [{"body": "OK-0"},
                   {"body": "OK-1|50"}, )" + VoiceReply(2) + "]}");
  const auto updates = Run();
  EXPECT_EQ(Exchanges(), (std::vector<std::string>{"CheckAI.php/user", "CheckAI.php/TrackAI", "CheckAI_Send.php/Send",
                                                   "CheckAI.php/TrackAI", "CheckAI.php/TrackAI", "CheckAI.php/user"}));
  const auto log = fake_.Log();
  EXPECT_NE(log[2].find(R"("sf": {"filename": "TOLtemp.srt")"), std::string::npos) << log[2];
  // The log carries a hash of the uploaded file, so equal hashes mean that the same bytes arrived.
  EXPECT_NE(log[2].find(Sha256(dir_.path() / "film.srt")), std::string::npos) << "sf is the prepared SubRip";
  EXPECT_EQ(log[1].find("rebuild"), std::string::npos);

  const auto* voice = Find(updates, player_core::kRozoziZIAddAiVoice);
  ASSERT_NE(voice, nullptr) << LastStatus(updates);
  const fs::path file = Utf8(voice->text);
  EXPECT_EQ(file.parent_path(), fs::path(scope_.path()));
  // Must be given the same length and text as the scripted reply to produce the same MP3.
  const std::string served = fake_.Voice(2, kVoiceText);
  // Guards the comparison below, which two empty strings would also pass.
  EXPECT_GT(served.size(), 1000u);
  // Compared inside EXPECT_TRUE so that a failure does not print the binary content.
  EXPECT_TRUE(test::ReadAll(file) == served) << "the delivered file is the served MP3";
  // The flag marks the delivered file as a temporary one.
  EXPECT_TRUE(voice->flag);
  EXPECT_EQ(voice->value, request_.ai_volume);
  EXPECT_EQ(worker_.questions.size(), 1u) << "the subtitle confirmation";
  EXPECT_FALSE(fs::exists(dir_.path() / "film_TolvaneAIVoice.mp3")) << "a new voice is not stored beside the movie";
  EXPECT_FALSE(fs::exists(Utf8(worker_.TempFilePath(L"TOLtemp.srt")))) << "the prepared subtitle is removed";
  EXPECT_EQ(LastStatus(updates), "Plik Rozozi ZI pobrany");
}

// The rebuild mark is sent with the account check, the first poll and the upload. Once the upload
// is accepted, the next poll goes out without it.
TEST_F(GetWorkerTest, RebuildGoesOutUntilTheUploadIsAccepted) {
  UseExternalSubtitle();
  request_.rebuild = true;
  fake_.Control(R"({"user": [{"body": "OK|10|3|1"}], "send": [{"body": "OK"}], "track": [{"body": "OK-0"},
                   )" + VoiceReply(1) + "]}");
  const auto updates = Run();
  ASSERT_NE(Find(updates, player_core::kRozoziZIAddAiVoice), nullptr) << LastStatus(updates);
  const auto log = fake_.Log();
  // The checks below index the log, so a different count has to stop the test here: account check,
  // poll, upload, poll, account check.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_NE(log[0].find(R"("rebuild": "1")"), std::string::npos) << "the account check of a known subtitle";
  EXPECT_NE(log[1].find(R"("rebuild": "1")"), std::string::npos);
  EXPECT_NE(log[2].find(R"("rebuild": "1")"), std::string::npos) << "the upload";
  EXPECT_EQ(log[3].find("rebuild"), std::string::npos) << "after the accepted upload";
}

TEST_F(GetWorkerTest, AVoiceBesideTheMovieIsReusedWithoutAskingTheService) {
  const std::string kept = "ID3 a voice made before";
  // The movie's name without its extension plus this suffix is where the job looks for an earlier
  // voice. No subtitle is set, so a job that did not find the file would end by asking for one.
  dir_.Write("film_TolvaneAIVoice.mp3", kept);
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}]})");
  const auto updates = Run();
  EXPECT_EQ(Exchanges(), std::vector<std::string>{"CheckAI.php/user"}) << "only the closing account check";
  EXPECT_TRUE(worker_.questions.empty());
  const auto* voice = Find(updates, player_core::kRozoziZIAddAiVoice);
  ASSERT_NE(voice, nullptr) << LastStatus(updates);
  EXPECT_EQ(test::ReadAll(Utf8(voice->text)), kept);
  EXPECT_EQ(test::ReadAll(dir_.path() / "film_TolvaneAIVoice.mp3"), kept);
}

TEST_F(GetWorkerTest, FinalRepliesAndRefusalsEndTheJobWithTheirText) {
  // The exchange count shows how far each job got. Those that stop at the account check make one
  // request and ask the user nothing; those that reach the service's answer make two and have
  // asked for confirmation. With 5 and 5 in the account reply the job stops, with 5 and 1 it goes
  // on. In the last case HTTP status 500 outweighs a body that looks like a finished voice.
  const struct {
    const char* name;
    bool subtitle;
    bool rebuild;
    std::string user;
    std::string track;
    const char* status;
    size_t exchanges;
    size_t questions;
  } cases[] = {
      {"rebuild without subtitle", false, true, "OK|10|3|1", R"({"body": "OK-0"})", "Najpierw wybierz napisy do filmu.", 1, 0},
      {"nothing to read", false, false, "OK|10|3|0", R"({"body": "OK-0"})", "Najpierw wybierz napisy do filmu.", 1, 0},
      {"no voices", true, false, "OK|5|5|0", R"({"body": "OK-0"})",
       "Na koncie nie ma dostępnych Lektorów AI. Doładuj konto.", 1, 0},
      {"ver", true, false, "OK|5|1|0", R"({"body": "ver"})", "Używasz nieaktualnej wersji Tolvanea, pobierz najnowszą", 2, 1},
      {"nil", true, false, "OK|5|1|0", R"({"body": "nil"})", "Problem z logowaniem, sprawdź adres e-mail i kod.", 2, 1},
      {"0", true, false, "OK|5|1|0", R"({"body": "0"})", "Na koncie nie ma dostępnych Lektorów AI. Doładuj konto.", 2, 1},
      {"500", true, false, "OK|5|1|0", R"({"status": 500, "body": "OK-2|x"})",
       "Problem z połączeniem, spróbuj ponownie później...", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new service for each case, so its log counts that case's requests alone.
    lector_test::FakeVoiceService fake;
    request_.service_base_url = fake.base();
    // The request is shared by all the cases, so what an earlier one set has to be cleared.
    request_.external_subtitle_path.clear();
    if (c.subtitle) UseExternalSubtitle();
    request_.rebuild = c.rebuild;
    worker_.questions.clear();
    fake.Control(R"({"user": [{"body": )" + Quoted(c.user) + R"(}], "track": [)" + c.track + "]}");
    const auto updates = Run();
    EXPECT_EQ(LastStatus(updates), c.status);
    EXPECT_EQ(fake.Log().size(), c.exchanges);
    EXPECT_EQ(worker_.questions.size(), c.questions);
    EXPECT_EQ(Find(updates, player_core::kRozoziZIAddAiVoice), nullptr);
    ASSERT_FALSE(updates.empty());
    // However the job ends, its last update is for the get button. A path that returned without it
    // would fail here.
    EXPECT_EQ(updates.back().control, "btnRozoziZIGet");
  }
}

TEST_F(GetWorkerTest, AServiceThatCannotBeReachedIsAConnectionProblemInTheUsersLanguage) {
  UseExternalSubtitle();
  // Loopback with a port where no service is expected, so the connection itself fails and there is
  // no reply to interpret.
  request_.service_base_url = "http://127.0.0.1:9/ZIDOR/";
  const auto updates = Run();
  EXPECT_EQ(LastStatus(updates), "Problem z połączeniem, spróbuj ponownie później...");
  // Checks every status along the way, not just the last: technical wording must not reach the
  // user at any point.
  for (const auto& status : Statuses(updates)) EXPECT_EQ(status.find("HTTP"), std::string::npos) << status;
}

TEST_F(GetWorkerTest, ProgressTextsAndTheLimitOnUnlistedReplies) {
  UseExternalSubtitle();
  // The percentages 3, 26 and 99 must between them bring out the three texts checked below. The
  // last reply is in no known form and is repeated until the job gives up.
  fake_.Control(R"({"user": [{"body": "OK|5|1|0"}], "track": [{"body": "OK-1|3"}, {"body": "OK-1|26"},
                   {"body": "OK-1|99"}, {"body": "busy"}]})");
  limits_.unlisted_replies = std::chrono::milliseconds(1500);
  const auto start = std::chrono::steady_clock::now();
  const auto updates = Run();
  // Given up by the short limit, not the five minutes of the real one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  const auto statuses = Statuses(updates);
  const auto has = [&](const char* text) { return std::find(statuses.begin(), statuses.end(), text) != statuses.end(); };
  EXPECT_TRUE(has("AI: Analizowanie napisów, liczb, nazw własnych..."));
  EXPECT_TRUE(has("AI pracuje - proszę czekać..."));
  EXPECT_TRUE(has("Optymalizacja dźwięku - proszę czekać..."));
  EXPECT_EQ(LastStatus(updates), "Problem z połączeniem, spróbuj ponownie później...");
  // The account check and one poll for each of the four scripted replies make five requests. A
  // sixth means that the unknown reply was followed by another poll.
  EXPECT_GT(fake_.Log().size(), 5u) << "unlisted replies are asked again";
}

// A service that keeps asking for the subtitles it accepted, or answers only garbage, is
// given up: a few uploads, and polls spaced at least a second apart and further and further.
TEST_F(GetWorkerTest, EndlessUploadRequestsAndGarbageRepliesAreGivenUp) {
  UseExternalSubtitle();
  // Both lists have one entry that repeats, so the service accepts each upload and asks for the
  // subtitle again. Only the job's own limit ends this.
  fake_.Control(R"({"user": [{"body": "OK|5|1|0"}], "track": [{"body": "OK-0"}], "send": [{"body": "OK"}]})");
  auto updates = Run();
  auto exchanges = Exchanges();
  EXPECT_EQ(std::count(exchanges.begin(), exchanges.end(), "CheckAI_Send.php/Send"), limits_.subtitle_uploads);
  EXPECT_EQ(LastStatus(updates), "Problem z połączeniem, spróbuj ponownie później...");

  fake_.Control(R"({"user": [{"body": "OK|5|1|0"}], "track": [{"body": "PK<html>garbage"}]})");
  limits_.unlisted_replies = std::chrono::milliseconds(2000);
  worker_.slept_ms = 0;
  // The service's log goes on growing from run to run. Its length here marks where the second
  // run's requests begin.
  const size_t before = fake_.Log().size();
  updates = Run();
  exchanges = Exchanges();
  const auto polls = std::count(exchanges.begin() + static_cast<std::ptrdiff_t>(before), exchanges.end(),
                                std::string("CheckAI.php/TrackAI"));
  EXPECT_GE(polls, 2);
  // Uses the pauses the job asked for, not the shortened ones. There is one pause fewer than there
  // are polls, so 5 polls need at least 4000 ms.
  EXPECT_GE(worker_.slept_ms, 1000u * static_cast<uint64_t>(polls - 1)) << "faster than once a second";
  EXPECT_LE(polls, 12) << "the pauses grow while the replies stay garbage";
  EXPECT_EQ(LastStatus(updates), "Problem z połączeniem, spróbuj ponownie później...");
}

TEST_F(GetWorkerTest, ALongRunOfProgressRepliesIsNotGivenUp) {
  UseExternalSubtitle();
  std::string track;
  // Fifteen replies, 30 to 44 percent, each held back for 100 ms. Together they take at least 1.5
  // seconds, longer than the limit of one second set below, so progress must not count towards
  // that limit.
  for (int i = 0; i < 15; ++i) track += R"({"body": "OK-1|)" + std::to_string(30 + i) + R"(", "delay_ms": 100}, )";
  fake_.Control(R"({"user": [{"body": "OK|5|1|0"}], "track": [)" + track + VoiceReply(1) + "]}");
  limits_.unlisted_replies = std::chrono::milliseconds(1000);
  const auto updates = Run();
  EXPECT_NE(Find(updates, player_core::kRozoziZIAddAiVoice), nullptr) << LastStatus(updates);
}

// The voice beside the movie may be replaced only once a complete new one is on disk. Each failure
// before that point must leave the old bytes as they were.
TEST_F(GetWorkerTest, AReadyReplyWithoutAVoiceOrAFailedRewriteLeavesTheOldVoiceWhole) {
  const std::string old_voice = "ID3 the old voice";
  const auto voice_file = dir_.Write("film_TolvaneAIVoice.mp3", old_voice);
  UseExternalSubtitle();
  // Without this the voice beside the movie would be reused and the service not asked for a new
  // one.
  request_.rebuild = true;
  // A finished mark with no separator, and one with a separator but no voice after it. Both count
  // as a broken voice file.
  for (const char* reply : {"OK-2", "OK-2|"}) {
    lector_test::FakeVoiceService fake;
    request_.service_base_url = fake.base();
    fake.Control(R"({"user": [{"body": "OK|5|1|1"}], "track": [{"body": )" + Quoted(reply) + "}]}");
    const auto updates = Run();
    EXPECT_EQ(LastStatus(updates), "Błąd: Problem z plikiem głosu") << reply;
    EXPECT_EQ(Find(updates, player_core::kRozoziZIAddAiVoice), nullptr);
    EXPECT_EQ(test::ReadAll(voice_file), old_voice) << reply;
  }
  // From here on the service delivers a proper voice and it is the disk write that fails.
  worker_.fail_partial_writes = true;
  request_.service_base_url = fake_.base();
  fake_.Control(R"({"user": [{"body": "OK|5|1|1"}], "track": [)" + VoiceReply(1) + "]}");
  const auto updates = Run();
  EXPECT_EQ(LastStatus(updates), "Błąd: nie można zastąpić pliku Rozozi ZI");
  EXPECT_EQ(test::ReadAll(voice_file), old_voice);
  // The exact list also proves that no partial file stays beside the movie.
  EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"film.mkv", "film.srt", "film_TolvaneAIVoice.mp3"}));
}

TEST_F(GetWorkerTest, InsertModeWithoutRoomFailsBeforeTheConfirmationAndAnyTracking) {
  UseExternalSubtitle();
  request_.insert_audio_track = true;
  fake_.Control(R"({"user": [{"body": "OK|5|1|0"}], "track": [{"body": "OK-0"}]})");
  const uint64_t movie_size = fs::file_size(movie_);
  // The job needs the size of the movie plus 512 MiB, and this is one byte less. The missing
  // amount is shown with one decimal, so a single byte appears as 0.0 GB.
  worker_.free_bytes = movie_size + (uint64_t{512} << 20) - 1;
  auto updates = Run();
  EXPECT_EQ(LastStatus(updates), "Błąd: Za mało miejsca na plik wynikowy. Brakujące miejsce: 0.0 GB");
  // The lack of room is found before the user is asked anything and before the first poll.
  EXPECT_TRUE(worker_.questions.empty());
  EXPECT_EQ(Exchanges(), std::vector<std::string>{"CheckAI.php/user"});

  // Exactly enough passes the check and reaches the confirmation.
  worker_.free_bytes = movie_size + (uint64_t{512} << 20);
  worker_.answers = {false};
  updates = Run();
  EXPECT_EQ(worker_.questions.size(), 1u);
  // The log covers both runs: one account check from each, and no poll.
  EXPECT_EQ(Exchanges().size(), 2u) << "refused at the confirmation: no tracking";

  // An export folder reserved for a refused job is not left behind.
  const auto root = dir_.path() / "exports";
  fs::create_directory(root);
  request_.export_root = Wide(root.string());
  // The free space set above is still just enough, so this run also gets as far as the
  // confirmation and is refused there.
  worker_.answers = {false};
  Run();
  EXPECT_TRUE(fs::is_empty(root));
}

}  // namespace

namespace {

using lector_test::Utf8;
namespace fs = std::filesystem;

// QueueDownloadedVoice() is given just the request and the voice's bytes; what it delivers is read
// back through the fixture's Updates().
class DownloadedVoiceTest : public lector_test::LectorJobTest {};

TEST_F(DownloadedVoiceTest, EachVoiceGetsAFileOfItsOwnAndAnUnmeasurableOneIsRemoved) {
  // Six bytes that are not playable sound. They are accepted as long as level matching is off,
  // because delivery alone does not need to decode them. The zero byte shows that the content is
  // written by length.
  const std::vector<uint8_t> voice = {'I', 'D', '3', 0, 1, 2};
  request_.ai_volume = 120.0;
  request_.voice_track_index = 2;
  player_core::QueueDownloadedVoice(request_, voice);
  player_core::QueueDownloadedVoice(request_, voice);
  const auto updates = Updates();
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_NE(updates[0].text, updates[1].text) << "two deliveries, two files";
  for (const auto& u : updates) {
    EXPECT_EQ(u.kind, player_core::kRozoziZIAddAiVoice);
    EXPECT_EQ(fs::path(Utf8(u.text)).parent_path(), fs::path(scope_.path()));
    EXPECT_TRUE(Utf8(u.text).find("TolvaneAIVoice.mp3.partial-") != std::string::npos) << Utf8(u.text);
    EXPECT_TRUE(u.flag) << "a temporary file";
    EXPECT_EQ(u.value, 120.0);
    EXPECT_EQ(u.track_index, 2);
    EXPECT_FALSE(u.level_measured);
    EXPECT_EQ(test::ReadAll(Utf8(u.text)), std::string(voice.begin(), voice.end()));
  }

  // From here on the voice has to be decoded to measure its loudness, so the same six bytes now
  // fail.
  request_.level_matching = true;
  try {
    player_core::QueueDownloadedVoice(request_, voice);
    ADD_FAILURE() << "not audio";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "błąd analizy głośności lektora");
  }
  // The failed delivery must not announce a file that has been removed.
  EXPECT_TRUE(Updates().empty());
  // The two files of the first deliveries are still there, so the clean-up removed its own file
  // and no other.
  EXPECT_EQ(std::distance(fs::directory_iterator(scope_.path()), {}), 2) << "the third file is removed";

  const auto tone = test::GeneratedMedia("lector_tone.mp3", {"-f", "lavfi", "-i",
                                                             "sine=frequency=440:sample_rate=48000:duration=2", "-ac",
                                                             "2", "-c:a", "libmp3lame"});
  const std::string bytes = test::ReadAll(tone);
  player_core::QueueDownloadedVoice(request_, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const auto measured = Updates();
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_TRUE(measured[0].level_measured);
  // For two channels 10 * log10(2) is about 3.01 dB. A tone at or below full scale therefore ends
  // up under -3.
  EXPECT_LT(measured[0].level_db, -3.0) << "the level less 10·log10 of two channels";

  // Ten seconds of silence is a voice all the same: delivered, with no level to match.
  const auto silence = test::GeneratedMedia("lector_silence.mp3", {"-f", "lavfi", "-i",
                                                                   "anullsrc=r=48000:cl=stereo", "-t", "10", "-c:a",
                                                                   "libmp3lame"});
  const std::string quiet = test::ReadAll(silence);
  // Level matching is still on. Silence decodes but gives no level, so it is delivered unmeasured,
  // while bytes that cannot be decoded are an error.
  EXPECT_NO_THROW(player_core::QueueDownloadedVoice(request_, std::vector<uint8_t>(quiet.begin(), quiet.end())));
  const auto silent = Updates();
  ASSERT_EQ(silent.size(), 1u);
  EXPECT_EQ(silent[0].kind, player_core::kRozoziZIAddAiVoice);
  EXPECT_FALSE(silent[0].level_measured);
  EXPECT_EQ(test::ReadAll(Utf8(silent[0].text)), quiet);
}

}  // namespace
