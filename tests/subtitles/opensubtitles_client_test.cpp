/*
 * Runs the OpenSubtitles client against a fake server and checks the records it queues, the
 * requests it sends and the notifications it gives. A test picks the server's behaviour by route,
 * starts a search or download, waits for the job to end and then pops its records. The server, the
 * movie and the directory of request bodies are shared by the suite, so each test counts requests
 * from a baseline. The client runs one job at a time, so a job has to end before the next one
 * starts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix_subtitle_platform.h"
#include "playback/files/media_fingerprint.h"
#include "subtitles/opensubtitles_client.h"
#include "subtitles/save_subtitle_beside_media.h"
#include "subtitles/service_addresses.h"
#include "tests/subtitles/loopback_platform.h"
#include "tests/subtitles/subtitle_archive_fixtures.h"
#include "tests/support/fake_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace player::core::subtitle_services {
namespace {

namespace fs = std::filesystem;
using opensubtitles::UpdateType;
using Clock = std::chrono::steady_clock;

// The temporary stream closes at the end of its statement, so the text is on disk before the
// resize pads or cuts the file to the exact size. The name in the content makes differently named
// movies differ.
fs::path MakeMovie(const fs::path& path, uint64_t size) {
  std::ofstream(path, std::ios::binary) << "movie " << path.filename().string();
  fs::resize_file(path, size);
  return path;
}

// Expected requests are compared byte for byte, so these builders fix the element order and the
// absence of whitespace. Values go in as given; the caller passes them already escaped.
std::string Body(const std::string& method, const std::string& params) {
  return "<?xml version=\"1.0\"?><methodCall><methodName>" + method + "</methodName><params>" + params +
         "</params></methodCall>";
}
std::string Param(const std::string& value) { return "<param><value><string>" + value + "</string></value></param>"; }
std::string Member(const std::string& name, const std::string& value) {
  return "<member><name>" + name + "</name><value><string>" + value + "</string></value></member>";
}

class OpenSubtitlesClient : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directories and archives are made before the server starts, because it is given their
    // paths. The pointers are static since SetUpTestSuite runs once, without a fixture object.
    dir_ = new test::TempDir();
    fs::create_directory(dir_->path() / "bodies");
    fs::create_directory(dir_->path() / "zips");
    for (const char* name : {"upper_srt", "last_wins", "only_nfo"}) {
      const std::vector<uint8_t> bytes = test::SubtitleArchive(name);
      std::ofstream(dir_->path() / "zips" / (std::string(name) + ".zip"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    server_ = new test::FakeServer("tests/subtitles/opensubtitles_fake.py",
                                   {"--log", (dir_->path() / "requests.log").string(), "--bodies",
                                    (dir_->path() / "bodies").string(), "--zips", (dir_->path() / "zips").string()});
    // 131072 bytes is the smallest size these tests see searched; one byte less is turned down in
    // SmallMoviesAreNotSearched.
    movie_ = new fs::path(MakeMovie(dir_->path() / "Film.mkv", 131072));
  }
  // The server goes before the directory it writes its log and request bodies to.
  static void TearDownTestSuite() {
    delete movie_;
    delete server_;
    delete dir_;
  }
  // The platform holds the same string as route_, so a test can change the route later without
  // building a new platform.
  void SetUp() override {
    route_ = std::make_shared<std::string>("empty");
    platform_ = test::LoopbackPlatform({OpenSubtitlesBase()}, server_->base_url(), route_);
    requests_before_ = Requests();
  }
  // Also runs after a failed ASSERT, which may leave a job running whose callback captures this
  // fixture.
  void TearDown() override { ShutdownOpenSubtitles(); }

  static size_t Requests() { return test::RequestBodies(dir_->path() / "bodies").Count(); }
  // The body of this test's n-th request (1-based).
  std::string RequestBody(size_t n) const { return test::RequestBodies(dir_->path() / "bodies").Body(requests_before_ + n); }
  OpenSubtitlesInput Input(const fs::path& movie, const std::string& language = "PL") const {
    return {movie.wstring(), "user", "secret", language};
  }
  // The route is set before the start, because the job may send its first request at once.
  bool Search(const std::string& route, const OpenSubtitlesInput& input, bool automatic, bool auto_download) {
    *route_ = route;
    return StartOpenSubtitlesSearch(input, automatic, auto_download, platform_,
                                    [this](UpdateType type) { notified_.push_back(type); });
  }
  // Every record of the job, once it has ended.
  std::vector<opensubtitles::Update> Records() {
    // The deadline turns a hung job into a failure instead of an endless wait. The check below is
    // an EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto end = Clock::now() + test::kHangBound;
    while (IsOpenSubtitlesBusy() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(IsOpenSubtitlesBusy());
    std::vector<opensubtitles::Update> records;
    opensubtitles::Update update;
    while (PopOpenSubtitlesUpdate(&update)) records.push_back(std::move(update));
    return records;
  }
  // Reduces the records to their types, so one comparison checks both their number and their
  // order.
  std::vector<UpdateType> Types(const std::vector<opensubtitles::Update>& records) {
    std::vector<UpdateType> types;
    for (const auto& record : records) types.push_back(record.type);
    return types;
  }
  std::string ZipLink(const std::string& name) const { return server_->base_url() + "/zip/" + name; }

  static test::TempDir* dir_;
  static test::FakeServer* server_;
  static fs::path* movie_;
  std::shared_ptr<std::string> route_;
  std::shared_ptr<const SubtitlePlatformServices> platform_;
  std::vector<UpdateType> notified_;  // written by the job, read once it has ended
  // Bodies already stored before this test; with 7 of them, RequestBody(1) reads the eighth.
  size_t requests_before_ = 0;
};

test::TempDir* OpenSubtitlesClient::dir_ = nullptr;
test::FakeServer* OpenSubtitlesClient::server_ = nullptr;
fs::path* OpenSubtitlesClient::movie_ = nullptr;

TEST_F(OpenSubtitlesClient, GoldenLogInSearchAndLogOut) {
  const std::string hash = media_fingerprint::Get(movie_->wstring())->movie_hash;
  // The array is left open after the hash criterion, so that a case can append a second struct
  // before the closing tags in end.
  const std::string by_hash = "<param><value><array><data><value><struct>" + Member("sublanguageid", "all") +
                              Member("moviehash", hash) + Member("moviebytesize", "131072") + "</struct></value>";
  const std::string end = "</data></array></value></param>";
  struct Case {
    const char* name;
    std::string query;
  };
  // Film.mkv is searched by hash alone. The other names add a second criterion: the title with its
  // year, or the title with season and episode, where S01E02 becomes 1 and 2 without leading
  // zeros. The resolution is dropped from both.
  const Case cases[] = {
      {"Film.mkv", ""},
      {"Movie.Name.2010.1080p.mkv",
       "<value><struct>" + Member("sublanguageid", "all") + Member("query", "Movie Name 2010") + "</struct></value>"},
      {"Some.Show.S01E02.720p.mkv", "<value><struct>" + Member("sublanguageid", "all") + Member("query", "Some Show") +
                                        Member("season", "1") + Member("episode", "2") + "</struct></value>"},
  };
  for (const Case& c : cases) {
    const fs::path movie = dir_->path() / c.name;
    // The copies have the same bytes, so the expected hash and size hold for every case and only
    // the name varies. Copying the movie onto itself would throw, hence the test.
    if (movie != *movie_) fs::copy_file(*movie_, movie, fs::copy_options::overwrite_existing);
    // Moves the baseline for each case, so the body numbers below start at 1 again.
    requests_before_ = Requests();
    OpenSubtitlesInput input = Input(movie);
    // Covers the five characters XML escapes, and the password adds a two-byte UTF-8 letter that
    // has to pass through unchanged.
    input.user_name = "u\"&'<>";
    input.password = "p\"&'<>\xc5\xbc";
    ASSERT_TRUE(Search("empty", input, false, false));
    const std::vector<opensubtitles::Update> records = Records();
    // A search without hits still queues one kResults record with an empty list, which tells it
    // apart from a failure.
    ASSERT_EQ(Types(records), std::vector<UpdateType>{UpdateType::kResults}) << c.name;
    EXPECT_TRUE(records[0].results.empty());
    EXPECT_FALSE(records[0].automatic);
    ASSERT_EQ(Requests(), requests_before_ + 3) << c.name;
    EXPECT_EQ(RequestBody(1), Body("LogIn", Param("u&quot;&amp;&apos;&lt;&gt;") +
                                                Param("p&quot;&amp;&apos;&lt;&gt;\xc5\xbc") + Param("en") +
                                                Param("Tolvane v10.0")));
    EXPECT_EQ(RequestBody(2), Body("SearchSubtitles", Param("tok3n") + by_hash + c.query + end)) << c.name;
    EXPECT_EQ(RequestBody(3), Body("LogOut", Param("tok3n")));
  }
  // The log covers the whole suite, so these checks show that some request carried the header or
  // path, not which one.
  const std::string log = test::ReadAll(dir_->path() / "requests.log");
  EXPECT_NE(log.find("\"User-Agent\": \"Tolvane/9.7\""), std::string::npos);
  EXPECT_NE(log.find("\"Content-Type\": \"text/xml; charset=utf-8\""), std::string::npos);
  EXPECT_NE(log.find("\"path\": \"/empty/xml-rpc\""), std::string::npos);
}

TEST_F(OpenSubtitlesClient, ThePasswordGoesIntoTheLogInBodyAlone) {
  OpenSubtitlesInput input = Input(*movie_);
  input.password = "Pa55-w0rd-only-for-LogIn";
  // Capturing starts before the job and stops after Records() has waited for its end, so output
  // from the job's whole run is included.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Search("auto", input, true, true));
  const std::vector<opensubtitles::Update> records = Records();
  const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  ASSERT_EQ(Requests(), requests_before_ + 4);
  EXPECT_NE(RequestBody(1).find(input.password), std::string::npos);
  // Requests 2 to 4 are everything after the log-in, as the count above has just confirmed.
  for (size_t n = 2; n <= 4; ++n) EXPECT_EQ(RequestBody(n).find(input.password), std::string::npos) << n;
  EXPECT_EQ(output.find(input.password), std::string::npos);
  for (const auto& record : records) {
    for (const auto& hit : record.results) EXPECT_EQ(hit.download_link.find(L"Pa55"), std::wstring::npos);
  }
}

TEST_F(OpenSubtitlesClient, SmallMoviesAreNotSearched) {
  const fs::path small = MakeMovie(dir_->path() / "Small.mkv", 131071);
  // The search is accepted and the size is judged inside the job, so the refusal arrives as a
  // record and a notification, without any request.
  ASSERT_TRUE(Search("empty", Input(small), true, false));
  const std::vector<opensubtitles::Update> records = Records();
  ASSERT_EQ(Types(records), std::vector<UpdateType>{UpdateType::kConnectionError});
  EXPECT_TRUE(records[0].automatic);
  EXPECT_EQ(records[0].media_path, small.wstring());
  EXPECT_EQ(Requests(), requests_before_);
  EXPECT_EQ(notified_, std::vector<UpdateType>{UpdateType::kConnectionError});
  // An empty path or a null platform is refused at the start instead: the call returns false.
  EXPECT_FALSE(StartOpenSubtitlesSearch(Input(""), false, false, platform_, {}));
  EXPECT_FALSE(StartOpenSubtitlesSearch(Input(*movie_), false, false, nullptr, {}));
}

// The single request is the log-in; without a session there is nothing to search with or log out
// of.
TEST_F(OpenSubtitlesClient, RefusedLogInSearchesNothingAndLogsNothingOut) {
  ASSERT_TRUE(Search("unauthorized", Input(*movie_), false, false));
  EXPECT_EQ(Types(Records()), std::vector<UpdateType>{UpdateType::kConnectionError});
  EXPECT_EQ(Requests(), requests_before_ + 1);
}

TEST_F(OpenSubtitlesClient, AutomaticChoice) {
  struct Case {
    const char* route;
    bool auto_download;
    std::vector<UpdateType> types;
  };
  // The results always come first. With auto_download off, the chosen hit is offered instead of
  // fetched; the nopl and nohash routes end without a choice, and a failed download adds an error
  // after the results already queued.
  const Case cases[] = {
      {"auto", true, {UpdateType::kResults, UpdateType::kDownloaded}},
      {"auto", false, {UpdateType::kResults, UpdateType::kOffer}},
      {"nopl", true, {UpdateType::kResults}},
      {"nohash", true, {UpdateType::kResults}},
      {"badlink", true, {UpdateType::kResults, UpdateType::kConnectionError}},
  };
  for (const Case& c : cases) {
    // Notifications pile up over the searches of one test, so each case starts with an empty list.
    notified_.clear();
    ASSERT_TRUE(Search(c.route, Input(*movie_), true, c.auto_download)) << c.route;
    const std::vector<opensubtitles::Update> records = Records();
    ASSERT_EQ(Types(records), c.types) << c.route;
    EXPECT_EQ(notified_, c.types) << c.route;
    for (const auto& record : records) EXPECT_TRUE(record.automatic) << c.route;
  }
  ASSERT_TRUE(Search("auto", Input(*movie_), true, true));
  const std::vector<opensubtitles::Update> records = Records();
  ASSERT_EQ(records.size(), 2u);
  ASSERT_EQ(records[0].results.size(), 2u);
  // The input asks for PL while the hit carries pl; the choice still lands on it.
  EXPECT_EQ(records[0].results[0].language_code, "pl");
  const opensubtitles::Update& downloaded = records[1];
  // The index points into the results of the first record, and the link is repeated so that both
  // can be matched to the same hit.
  EXPECT_EQ(downloaded.result_index, 0u);
  EXPECT_EQ(downloaded.download_link, records[0].results[0].download_link);
  EXPECT_EQ(downloaded.extension, L".srt");
  EXPECT_EQ(downloaded.bytes, test::FixtureSubtitle());
  // What the coordination then does with it: beside the movie, never over another file.
  const fs::path folder = dir_->path() / "store";
  fs::create_directory(folder);
  // Film.srt exists with other content, so the save has to step aside to Film.1.srt.
  std::ofstream(folder / "Film.srt") << "different";
  std::wstring stored;
  ASSERT_TRUE(SaveSubtitleBesideMedia(*platform_, (folder / "Film.mkv").wstring(), downloaded.extension,
                                      downloaded.bytes, &stored));
  EXPECT_EQ(stored, (folder / "Film.1.srt").wstring());
}

TEST_F(OpenSubtitlesClient, ShutdownDuringASlowSearchQueuesNothingAndSendsNoLogOut) {
  ASSERT_TRUE(Search("slow", Input(*movie_), false, false));
  EXPECT_FALSE(StartOpenSubtitlesSearch(Input(*movie_), false, false, platform_, {})) << "one job at a time";
  // Waits for the second request, the search after the log-in, so that the shutdown falls while
  // its answer is still pending.
  const auto end = Clock::now() + test::kHangBound;
  while (Requests() < requests_before_ + 2 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto start = Clock::now();
  ShutdownOpenSubtitles();
  // Well before the answer, which comes after a minute.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(Records().empty());
  // Gives a late log-out time to arrive before the count; two requests mean none was sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Requests(), requests_before_ + 2);
}

TEST_F(OpenSubtitlesClient, Downloads) {
  struct Case {
    std::string link;
    UpdateType type;
  };
  // A failing server path, an ftp link and an archive that yields no subtitle all end in the same
  // kConnectionError, so a caller cannot tell them apart by type.
  const Case cases[] = {
      {server_->base_url() + "/missing", UpdateType::kConnectionError},
      {server_->base_url() + "/ten", UpdateType::kConnectionError},
      {ZipLink("only_nfo.zip"), UpdateType::kConnectionError},
      {"ftp://127.0.0.1/zip/upper_srt.zip", UpdateType::kConnectionError},
      {ZipLink("upper_srt.zip"), UpdateType::kDownloaded},
  };
  for (const Case& c : cases) {
    opensubtitles::Result hit;
    // Widening char by char is enough because these links are plain ASCII.
    hit.download_link = std::wstring(c.link.begin(), c.link.end());
    ASSERT_TRUE(StartOpenSubtitlesDownload(Input(*movie_), hit, platform_, {})) << c.link;
    const std::vector<opensubtitles::Update> records = Records();
    ASSERT_EQ(Types(records), std::vector<UpdateType>{c.type}) << c.link;
    EXPECT_FALSE(records[0].automatic);
    // A direct download has no result list to point into, so the index stays 0 whether it succeeds
    // or fails.
    EXPECT_EQ(records[0].result_index, 0u);
    if (c.type == UpdateType::kDownloaded) {
      EXPECT_EQ(records[0].extension, L".srt");
      EXPECT_EQ(records[0].download_link, hit.download_link);
      EXPECT_EQ(records[0].bytes, test::FixtureSubtitle());
    }
  }
  // A default Result has no link, so the call returns false instead of starting a job that would
  // queue an error.
  EXPECT_FALSE(StartOpenSubtitlesDownload(Input(*movie_), opensubtitles::Result{}, platform_, {}));
}

}  // namespace
}  // namespace player::core::subtitle_services
