/*
 * Runs the NapiProjekt check against a Python fake over loopback and judges it by the queued
 * record, the notification and the request bodies the fake stores. One folder, one server and one
 * movie serve the whole suite, while each test gets its own route and platform. A test sets the
 * route and starts a check, then Await polls for the record and for the job to end. Stored bodies
 * pile up over the suite, so tests compare their count with the one taken in SetUp.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"
#include "subtitles/napiprojekt_client.h"
#include "subtitles/service_addresses.h"
#include "subtitles/service_time_limit.h"
#include "tests/subtitles/loopback_platform.h"
#include "tests/support/fake_server.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace player::core::subtitle_services {
namespace {

namespace fs = std::filesystem;
using napiprojekt::UpdateType;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kTenMiB = 10u << 20;
constexpr char kSubtitle[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\nZa\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84\r\n";

// A sparse file of `size` bytes whose first and last bytes are set, so the MD5 of the
// first 10 MiB differs from the whole file's.
fs::path MakeMovie(const fs::path& path, uint64_t size) {
  std::ofstream out(path, std::ios::binary);
  out << "movie";
  out.close();
  fs::resize_file(path, size);
  // Opening for both reading and writing keeps the file at its full length; output mode alone
  // would truncate it to nothing.
  std::fstream last(path, std::ios::binary | std::ios::in | std::ios::out);
  // For kTenMiB + 1 the byte lands at offset 10485760, the first one outside the hashed part. The
  // size must be at least 1.
  last.seekp(static_cast<std::streamoff>(size - 1));
  last.put('x');
  return path;
}

// Python computes the expected hash, so the test does not depend on the client's own MD5 code.
std::string Md5OfFirstTenMiB(const fs::path& path) {
  const test::ProcessResult result = test::RunProcess(
      {test::Python3(), "-c", "import hashlib,sys; print(hashlib.md5(open(sys.argv[1],'rb').read(10485760)).hexdigest())",
       path.string()});
  // Keeps the 32 hex digits and drops the newline that print adds. A failed run with less output
  // gives a shorter string, which the caller's size check catches.
  return result.output.substr(0, 32);
}

class NapiProjektClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    fs::create_directory(dir_->path() / "bodies");
    const fs::path subtitle = dir_->Write("subtitle.srt", kSubtitle);
    server_ = new test::FakeServer("tests/subtitles/napiprojekt_fake.py",
                                   {"--log", (dir_->path() / "requests.log").string(), "--bodies",
                                    (dir_->path() / "bodies").string(), "--subtitle", subtitle.string()});
    // One byte over 10 MiB is the smallest size that gets an identifier here; a movie of exactly
    // 10 MiB gets none.
    movie_ = new fs::path(MakeMovie(dir_->path() / "Film.mkv", kTenMiB + 1));
  }
  static void TearDownTestSuite() {
    delete movie_;
    // The server goes before the folder, because its log and request bodies are in there.
    delete server_;
    delete dir_;
  }
  void SetUp() override {
    route_ = std::make_shared<std::string>("found");
    // The platform shares route_ with the fixture, so a route that Start writes later reaches it
    // without building a new platform.
    platform_ = test::LoopbackPlatform({NapiProjektBase()}, server_->base_url(), route_);
    requests_before_ = Requests();
  }
  void TearDown() override {
    // The job has to end before the fixture does, since the notification callback holds a pointer
    // to it. The time limit outlives a test, so it is put back for the next one.
    ShutdownNapiProjekt();
    SetServiceRequestTimeLimit(kServiceRequestTimeLimit);
  }

  static size_t Requests() { return test::RequestBodies(dir_->path() / "bodies").Count(); }
  // Bodies are numbered from 1 without gaps, so their count is also the number of the newest.
  static std::string LastBody() { return test::RequestBodies(dir_->path() / "bodies").Body(Requests()); }

  bool Start(const std::string& route, const fs::path& movie) {
    *route_ = route;
    return StartNapiProjektCheck({movie.wstring()}, platform_, [this](UpdateType type) {
      // An atomic store, so the callback may run on another thread than the test.
      notified_ = static_cast<int>(type);
    });
  }
  // The record of the check; the bound is only for a hang.
  napiprojekt::Update Await() {
    napiprojekt::Update update;
    const auto end = Clock::now() + test::kHangBound;
    // Once the record is taken, the second loop waits for the job itself to finish. A start during
    // a running check is refused, so without that wait the next Start in a loop of cases could
    // fail.
    while (!PopNapiProjektUpdate(&update)) {
      if (Clock::now() > end) {
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and an empty record returned.
        ADD_FAILURE() << "no record";
        return update;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (IsNapiProjektBusy() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return update;
  }
  UpdateType Check(const std::string& route, const fs::path& movie) {
    EXPECT_TRUE(Start(route, movie)) << route;
    return Await().type;
  }

  static test::TempDir* dir_;
  static test::FakeServer* server_;
  static fs::path* movie_;
  std::shared_ptr<std::string> route_;
  std::shared_ptr<const SubtitlePlatformServices> platform_;
  // -1 means that no notification has come in.
  std::atomic<int> notified_{-1};
  size_t requests_before_ = 0;
};

test::TempDir* NapiProjektClient::dir_ = nullptr;
test::FakeServer* NapiProjektClient::server_ = nullptr;
fs::path* NapiProjektClient::movie_ = nullptr;

TEST_F(NapiProjektClient, FoundWithTheGoldenRequestBody) {
  ASSERT_TRUE(Start("found", *movie_));
  const napiprojekt::Update update = Await();
  EXPECT_EQ(update.type, UpdateType::kFound);
  EXPECT_EQ(update.media_path, movie_->wstring());
  EXPECT_EQ(std::string(update.bytes.begin(), update.bytes.end()), kSubtitle);
  EXPECT_EQ(notified_.load(), static_cast<int>(UpdateType::kFound));

  // Exactly one new body must exist before LastBody is read, or it could belong to an earlier
  // test.
  ASSERT_EQ(Requests(), requests_before_ + 1);
  const std::string md5 = Md5OfFirstTenMiB(*movie_);
  ASSERT_EQ(md5.size(), 32u);
  // The six hyphens are the two that open each multipart delimiter and the four that begin the
  // boundary itself, as the Content-Type header below shows.
  const std::string part = "------TolvaneNapiProjekt56a7de31\r\nContent-Disposition: form-data; name=\"";
  EXPECT_EQ(LastBody(), part + "mode\"\r\n\r\n1\r\n" + part + "client\"\r\n\r\nNapiProjekt\r\n" + part +
                            "client_ver\"\r\n\r\n2.0.0.2151\r\n" + part + "downloaded_subtitles_id\"\r\n\r\n" + md5 +
                            "\r\n" + part + "downloaded_subtitles_txt\"\r\n\r\n1\r\n" + part +
                            "downloaded_subtitles_lang\"\r\n\r\nPL\r\n------TolvaneNapiProjekt56a7de31--\r\n");
  const std::string log = test::ReadAll(dir_->path() / "requests.log");
  EXPECT_NE(log.find("\"User-Agent\": \"TolvaneX/9.7\""), std::string::npos);
  EXPECT_NE(log.find("\"Content-Type\": \"multipart/form-data; boundary=----TolvaneNapiProjekt56a7de31\""),
            std::string::npos);
}

TEST_F(NapiProjektClient, RepliesThatAreNoSubtitle) {
  struct Case {
    const char* route;
    UpdateType type;
  };
  // An answer that arrives but holds no usable subtitle counts as not found, while an HTTP error
  // or a reply that cannot be taken in full counts as a connection error.
  const Case cases[] = {
      {"nocdata", UpdateType::kNotFound},       {"loose", UpdateType::kNotFound},
      {"html", UpdateType::kNotFound},          {"binary", UpdateType::kNotFound},
      {"404", UpdateType::kConnectionError},    {"endless", UpdateType::kConnectionError},
      {"big", UpdateType::kConnectionError},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the value left by the case before would hide a missing
    // notification.
    notified_ = -1;
    ASSERT_TRUE(Start(c.route, *movie_)) << c.route;
    const napiprojekt::Update update = Await();
    EXPECT_EQ(update.type, c.type) << c.route;
    EXPECT_TRUE(update.bytes.empty()) << c.route;
    EXPECT_EQ(notified_.load(), static_cast<int>(c.type)) << c.route;
  }
}

TEST_F(NapiProjektClient, TrickleEndsAtTheTimeLimitAsNoConnection) {
  SetServiceRequestTimeLimit(std::chrono::milliseconds(1500));
  const auto start = Clock::now();
  EXPECT_EQ(Check("trickle", *movie_), UpdateType::kConnectionError);
  // The bound is loose against the limit of 1.5 seconds, so a slow machine does not fail the test.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST_F(NapiProjektClient, NoIdentifierMeansNoConnectionAndNoRequest) {
  const fs::path small = MakeMovie(dir_->path() / "Small.mkv", kTenMiB);
  EXPECT_EQ(Check("found", small), UpdateType::kConnectionError);
  // Both movies are accepted as jobs and fail inside them, while the empty path and the null
  // platform below are refused by the start call itself.
  EXPECT_EQ(Check("found", dir_->path() / "missing.mkv"), UpdateType::kConnectionError);
  EXPECT_EQ(Requests(), requests_before_);
  EXPECT_FALSE(StartNapiProjektCheck({L""}, platform_, {}));
  EXPECT_FALSE(StartNapiProjektCheck({movie_->wstring()}, nullptr, {}));
}

TEST_F(NapiProjektClient, ShutdownDuringASlowReplyQueuesNothingAndASecondStartIsRefused) {
  ASSERT_TRUE(Start("slow", *movie_));
  EXPECT_FALSE(StartNapiProjektCheck({movie_->wstring()}, platform_, {}));
  EXPECT_TRUE(IsNapiProjektBusy());
  // Waits until the fake has stored the request, so that the shutdown meets a request under way
  // and not a job that has yet to send.
  const auto end = Clock::now() + test::kHangBound;
  while (Requests() == requests_before_ && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(Requests(), requests_before_ + 1) << "the second start sent nothing";
  const auto start = Clock::now();
  ShutdownNapiProjekt();
  // Well before the reply, which comes after a minute.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  napiprojekt::Update update;
  EXPECT_FALSE(PopNapiProjektUpdate(&update));
  EXPECT_FALSE(IsNapiProjektBusy());
  EXPECT_EQ(notified_.load(), -1);
}

TEST_F(NapiProjektClient, ALargeSparseMovieIsReadOnlyAsFarAsItsIdentifier) {
  // The 64-bit operand matters: 4 shifted by 30 is 4294967296, which does not fit a 32-bit int.
  const fs::path huge = MakeMovie(dir_->path() / "Huge.mkv", uint64_t{4} << 30);
  const uint64_t before = test::BytesReadByProcess();
  EXPECT_EQ(Check("found", huge), UpdateType::kFound);
  const uint64_t read = test::BytesReadByProcess() - before;
  // The lower bound shows that the counter sees the hashing at all. The upper one allows 1 MiB for
  // whatever else the process reads, far below the 4 GiB of the movie.
  EXPECT_GE(read, kTenMiB);
  EXPECT_LT(read, kTenMiB + (1u << 20));
}

}  // namespace
}  // namespace player::core::subtitle_services
