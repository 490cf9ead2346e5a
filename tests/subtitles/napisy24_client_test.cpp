/*
 * Runs Napisy24 downloads and uploads against a Python fake over loopback and compares the
 * records, the stored files and the exact request bodies. A job first asks the link service for
 * addresses, which the client keeps for later jobs, and then sends its forms; an upload also looks
 * up an IMDb number and sends a check before the subtitle. SetUp makes the client forget the
 * addresses, so a test's first request is the one for links. Tests share the server and its
 * growing log, so each looks only at what was added after its SetUp.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/field_scramble.h"
#include "platform/posix_settings_services.h"
#include "platform/posix_subtitle_platform.h"
#include "playback/files/media_fingerprint.h"
#include "subtitles/napisy24_client.h"
#include "subtitles/napisy24_text.h"
#include "subtitles/service_addresses.h"
#include "subtitles/service_time_limit.h"
#include "tests/subtitles/loopback_platform.h"
#include "tests/subtitles/subtitle_archive_fixtures.h"
#include "tests/support/fake_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace player::core::subtitle_services {
namespace {

namespace fs = std::filesystem;
using napisy24::UpdateType;
using player_core::ScrambleField;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kTenMiB = 10u << 20;
// Must equal the client's own boundary, because whole request bodies are compared byte for byte.
constexpr char kBoundary[] = "----JrefzkxWlnowj33x1i4e27s";
// Long and distinctive enough that each appearance in the log or in captured output can be found
// by plain text search.
constexpr char kApiKey[] = "TestKey0123456789abcdefABCDEF0123";

fs::path MakeMovie(const fs::path& path, uint64_t size) {
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the resize. The name makes the contents of differently named movies differ; the rest is
  // zeros, and size 0 leaves an empty file.
  std::ofstream(path, std::ios::binary) << "movie " << path.filename().string();
  fs::resize_file(path, size);
  return path;
}

// A part opens with its delimiter and ends with a line break, so parts can be joined by plain
// addition. Closed then adds the final delimiter, which has two more hyphens at its end.
std::string Field(const std::string& name, const std::string& value) {
  return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
         "\r\n";
}
std::string File(const std::string& name, const std::string& file_name, const std::string& data) {
  return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" +
         file_name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + data + "\r\n";
}
std::string Closed(const std::string& parts) { return parts + "--" + kBoundary + "--\r\n"; }

std::string Utf16LeWithBom(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (const wchar_t c : text) {
    // The low byte goes first: U+015B becomes 5B 01. Only the lower 16 bits are kept, so the text
    // must stay within the characters that need no surrogate pair.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return bytes;
}

// A subtitle of `lines` lines holding both NapiProjekt advertisements, and its text after
// the cleanup, in UTF-8.
struct SubtitleFixture {
  std::wstring text;
  std::string cleaned;
};
// Takes the first `lines` entries of two parallel lists, so `lines` may be at most 15 and both
// lists must keep the same order and length. With 14 the text stops after the last time line,
// before "Koniec".
SubtitleFixture Subtitle(size_t lines) {
  const std::wstring one = L"www.NapiProjekt.pl - nowa jako\u015b\u0107 napis\u00f3w.";
  const std::wstring two = one + L"|Napisy zosta\u0142y specjalnie dopasowane do Twojej wersji filmu.";
  const std::vector<std::wstring> all = {L"1", L"00:00:01,000 --> 00:00:02,000", two, L"", L"2",
                                         L"00:00:03,000 --> 00:00:04,000", one, L"", L"3",
                                         L"00:00:05,000 --> 00:00:06,000", L"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144",
                                         L"", L"4", L"00:00:07,000 --> 00:00:08,000", L"Koniec"};
  const std::string banner(napisy24_text::kNapisy24Banner);
  // In the first cue two advertisements joined by "|" shrink to a single banner, and in the second
  // one advertisement becomes one banner, so the number of lines stays the same.
  const std::vector<std::string> cleaned = {"1", "00:00:01,000 --> 00:00:02,000", banner, "", "2",
                                            "00:00:03,000 --> 00:00:04,000", banner, "", "3",
                                            "00:00:05,000 --> 00:00:06,000",
                                            "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84",
                                            "", "4", "00:00:07,000 --> 00:00:08,000", "Koniec"};
  SubtitleFixture fixture;
  for (size_t i = 0; i < lines; ++i) {
    // The last line gets no line break, so a text of 15 lines holds 14 breaks.
    fixture.text += all[i] + (i + 1 < lines ? L"\r\n" : L"");
    fixture.cleaned += cleaned[i] + (i + 1 < lines ? "\r\n" : "");
  }
  return fixture;
}

class Napisy24Client : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A Polish system whose code set is UTF-8.
    setenv("LC_ALL", "pl_PL.UTF-8", 1);
    setenv("LANG", "pl_PL.UTF-8", 1);
    // gettext puts LANGUAGE before the locale, so a value inherited from the shell could make this
    // look like another system. UploadsThatSendNothing sets it on purpose.
    unsetenv("LANGUAGE");
    dir_ = new test::TempDir();
    fs::create_directory(dir_->path() / "bodies");
    // The archive that the fake serves; a successful download is expected to unpack to
    // FixtureSubtitle().
    const std::vector<uint8_t> archive = test::SubtitleArchive("upper_srt");
    const fs::path archive_path = dir_->Write("archive.zip", std::string(archive.begin(), archive.end()));
    server_ = new test::FakeServer("tests/subtitles/napisy24_fake.py",
                                   {"--log", (dir_->path() / "requests.log").string(), "--bodies",
                                    (dir_->path() / "bodies").string(), "--archive", archive_path.string()});
    movie_ = new fs::path(MakeMovie(dir_->path() / "Film.mkv", kTenMiB + 1));
  }
  static void TearDownTestSuite() {
    delete movie_;
    // Stops the server while the folder it logs into still exists.
    delete server_;
    delete dir_;
  }
  void SetUp() override {
    // Addresses learned in an earlier test would otherwise be reused, and the request counts
    // below, which include the link request, would be one short.
    ForgetNapisy24ServiceLinks();
    route_ = std::make_shared<std::string>("dl");
    // Both services lead to the one fake, so their requests share a single numbering and a single
    // log.
    platform_ = test::LoopbackPlatform({LinksBase(), OpenSubtitlesRestBase()}, server_->base_url(), route_);
    requests_before_ = Requests();
    // The log runs on through the suite; Log() cuts it here, so counts cover this test alone.
    log_before_ = test::ReadAll(dir_->path() / "requests.log").size();
  }
  void TearDown() override { ShutdownNapisy24(); }

  static size_t Requests() { return test::RequestBodies(dir_->path() / "bodies").Count(); }
  // Numbered from 1 within the test: after a fresh start, 1 is the link request and 2 is the first
  // one after it.
  std::string RequestBody(size_t n) const { return test::RequestBodies(dir_->path() / "bodies").Body(requests_before_ + n); }
  std::string Log() const { return test::ReadAll(dir_->path() / "requests.log").substr(log_before_); }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search moves on by one character, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  void Wait() {
    const auto end = Clock::now() + test::kHangBound;
    while (IsNapisy24Busy() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_FALSE(IsNapisy24Busy());
  }
  std::vector<napisy24::Update> Download(const std::string& route, const fs::path& movie, bool automatic) {
    *route_ = route;
    Napisy24Input input;
    input.media_path = movie.wstring();
    EXPECT_TRUE(StartNapisy24Download(input, automatic, platform_, {})) << route;
    Wait();
    // Every queued record is taken, so that a test can insist on exactly one and nothing is left
    // for the next download.
    std::vector<napisy24::Update> records;
    napisy24::Update update;
    while (PopNapisy24Update(&update)) records.push_back(std::move(update));
    return records;
  }
  // The values come back formatted in the send form: 5400000 ms as 01:30:00, the size as 1920x1080
  // and the rate as 25.
  Napisy24Input UploadInput(const fs::path& subtitle) const {
    Napisy24Input input;
    input.media_path = movie_->wstring();
    input.subtitle_path = subtitle.wstring();
    input.interface_language = L"Polski";
    input.duration_ms = 5400000;
    input.width = 1920;
    input.height = 1080;
    input.frame_rate = 25.0;
    input.opensubtitles_api_key = kApiKey;
    return input;
  }
  void Upload(const std::string& route, const Napisy24Input& input) {
    *route_ = route;
    // The start must succeed even for inputs that end up sending nothing, because those are turned
    // down inside the job. An upload leaves no record and calls no callback, so tests judge it by
    // the requests alone.
    ASSERT_TRUE(StartNapisy24Upload(input, platform_, [](UpdateType) { ADD_FAILURE() << "an upload reports nothing"; }));
    Wait();
    napisy24::Update update;
    EXPECT_FALSE(PopNapisy24Update(&update));
  }
  fs::path WriteSubtitle(const std::string& name, const std::string& bytes) const {
    // The folder name joins the request count with the first two letters of the file name, such as
    // subs12Fi. Files called Film.srt from different tests can so lie apart while keeping the name
    // that the upload sends.
    const fs::path folder = dir_->path() / ("subs" + std::to_string(requests_before_) + name.substr(0, 2));
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  }

  static test::TempDir* dir_;
  static test::FakeServer* server_;
  static fs::path* movie_;
  std::shared_ptr<std::string> route_;
  std::shared_ptr<const SubtitlePlatformServices> platform_;
  size_t requests_before_ = 0;
  size_t log_before_ = 0;
};

test::TempDir* Napisy24Client::dir_ = nullptr;
test::FakeServer* Napisy24Client::server_ = nullptr;
fs::path* Napisy24Client::movie_ = nullptr;

TEST_F(Napisy24Client, DownloadSendsTheGoldenFormAndStoresBesideTheMovie) {
  const fs::path folder = dir_->path() / "dl";
  fs::create_directory(folder);
  const fs::path movie = MakeMovie(folder / "Film.mkv", kTenMiB + 1);
  // The expected hashes come from the program's own fingerprint code, so this test checks how they
  // are sent and not how they are computed.
  const auto fingerprint = media_fingerprint::Get(movie.wstring());
  ASSERT_TRUE(fingerprint && !fingerprint->md5.empty());
  const std::vector<napisy24::Update> records = Download("dl", movie, false);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, UpdateType::kSaved);
  EXPECT_EQ(records[0].stored_path, (folder / "Film.srt").wstring());
  const std::vector<uint8_t> expected = test::FixtureSubtitle();
  EXPECT_EQ(test::ReadAll(folder / "Film.srt"), std::string(expected.begin(), expected.end()));
  ASSERT_EQ(Requests(), requests_before_ + 2) << "the link service, then the form";
  // The order of the fields is part of the comparison. The action and version go as plain text,
  // while the hashes, the size and the language are scrambled.
  EXPECT_EQ(RequestBody(2), Closed(Field("postAction", "CheckSub") + Field("postVer", "AV10.0") +
                                   Field("fh", ScrambleField(fingerprint->movie_hash)) +
                                   Field("md", ScrambleField(fingerprint->md5)) +
                                   Field("fs", ScrambleField(std::to_string(kTenMiB + 1))) + Field("nl", ScrambleField("pl"))));
  const std::string log = Log();
  // The route stands before the service's own path, which shows that the request went through the
  // loopback rewrite.
  EXPECT_NE(log.find("\"path\": \"/dl/TolvaneLinks/links.php\""), std::string::npos);
  EXPECT_NE(log.find("\"User-Agent\": \"Tolvane/9.7\""), std::string::npos);
  EXPECT_NE(log.find(std::string("\"Content-Type\": \"multipart/form-data; boundary=") + kBoundary + "\""),
            std::string::npos);

  // The name is now taken by a file with other contents, so the second download must store under
  // Film.1.srt.
  std::ofstream(folder / "Film.srt", std::ios::trunc) << "another";
  const std::vector<napisy24::Update> again = Download("dltext", movie, false);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].stored_path, (folder / "Film.1.srt").wstring());
  // The log covers both downloads of this test, so one link request means that the second used the
  // remembered addresses.
  EXPECT_EQ(Count(Log(), "links.php"), 1u) << "the addresses are asked once per run";
}

TEST_F(Napisy24Client, DownloadAnswers) {
  struct Case {
    const char* route;
    bool automatic;
    UpdateType type;
  };
  const Case cases[] = {
      {"dlok1", false, UpdateType::kNotFound},    {"dlok0", false, UpdateType::kNotFound},
      {"dlerror", true, UpdateType::kNotFound},   {"dlnopk", false, UpdateType::kNotFound},
      {"dl404", false, UpdateType::kNoInternet},  {"dl", true, UpdateType::kFound},
  };
  for (const Case& c : cases) {
    // Makes each case ask for links under its own route and not reuse the addresses of the case
    // before.
    ForgetNapisy24ServiceLinks();
    const std::vector<napisy24::Update> records = Download(c.route, *movie_, c.automatic);
    ASSERT_EQ(records.size(), 1u) << c.route;
    EXPECT_EQ(records[0].type, c.type) << c.route;
    EXPECT_EQ(records[0].automatic, c.automatic) << c.route;
    EXPECT_EQ(records[0].media_path, movie_->wstring()) << c.route;
    // In this table only the automatic request yields a subtitle, and its bytes come in the record
    // because no file is written.
    if (c.type == UpdateType::kFound) {
      EXPECT_EQ(records[0].extension, L".srt");
      EXPECT_EQ(records[0].bytes, test::FixtureSubtitle());
    }
  }
  EXPECT_FALSE(fs::exists(dir_->path() / "Film.srt")) << "an automatic request writes nothing";
  // An empty movie ends as kNoInternet even on the route that serves a subtitle.
  const fs::path empty = MakeMovie(dir_->path() / "Empty.mkv", 0);
  const std::vector<napisy24::Update> records = Download("dl", empty, false);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, UpdateType::kNoInternet);
}

// Where a job may not write beside the movie (the base platform says so), the bytes go to
// the main thread to store.
TEST_F(Napisy24Client, WithoutBackgroundWritingTheDownloadIsHandedOver) {
  const player::platform::PosixSettingsServices settings(L"", L"");
  const std::shared_ptr<const SubtitlePlatformServices> loopback = platform_;
  // The function holds the loopback platform through its own pointer, since platform_ is being
  // replaced. Requests thus still reach the fake, while the rest behaves as the base class does.
  platform_ = std::make_shared<player::platform::PosixSubtitlePlatform>(
      settings, [loopback](const player::platform::HttpRequest& request) { return loopback->SendHttpRequest(request); });
  ASSERT_FALSE(platform_->CanWriteSubtitleInBackground());
  const fs::path folder = dir_->path() / "handed";
  fs::create_directory(folder);
  // A movie well under 10 MiB is enough for a download; it merely has no MD5 to send.
  const std::vector<napisy24::Update> records = Download("dl", MakeMovie(folder / "Film.mkv", 200000), false);
  // Lets go of the special platform while the settings it was built from are still alive; the
  // fixture's member would outlast them.
  platform_ = loopback;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, UpdateType::kDownloaded);
  EXPECT_EQ(records[0].extension, L".srt");
  EXPECT_EQ(records[0].bytes, test::FixtureSubtitle());
  EXPECT_FALSE(fs::exists(folder / "Film.srt"));
}

TEST_F(Napisy24Client, ATrickledAnswerEndsAtTheTimeLimitAsNoInternet) {
  SetServiceRequestTimeLimit(std::chrono::milliseconds(1500));
  const auto start = Clock::now();
  const std::vector<napisy24::Update> records = Download("dltrickle", *movie_, false);
  // Restored before the first ASSERT, because a failing one leaves the test at once and TearDown
  // does not reset the limit.
  SetServiceRequestTimeLimit(kServiceRequestTimeLimit);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, UpdateType::kNoInternet);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST_F(Napisy24Client, TheMd5IsSentOnlyForMoviesOverTenMiB) {
  // Exactly 10 MiB is still too small, since the movie has to be larger than that.
  const fs::path movie = MakeMovie(dir_->path() / "Exact.mkv", kTenMiB);
  Download("dl", movie, true);
  ASSERT_EQ(Requests(), requests_before_ + 2);
  // The field is still sent, with an empty value, and is not left out.
  EXPECT_NE(RequestBody(2).find(Field("md", "")), std::string::npos);
}

TEST_F(Napisy24Client, LinkServiceAnswersThatAreRefused) {
  // Each of these answers ends the job after the link request, before any form is sent.
  for (const char* route : {"nosend", "lower", "biglinks"}) {
    const std::vector<napisy24::Update> records = Download(route, *movie_, false);
    ASSERT_EQ(records.size(), 1u) << route;
    EXPECT_EQ(records[0].type, UpdateType::kNoInternet) << route;
  }
  Download("nosend", *movie_, false);
  EXPECT_EQ(Count(Log(), "links.php"), 4u) << "a refused answer is asked again by the next job";
  // Four jobs made four requests in all, so none of them got as far as the form.
  EXPECT_EQ(Requests(), requests_before_ + 4);
  // Addresses of another scheme are used as served, and lead nowhere.
  const std::vector<napisy24::Update> records = Download("ftplinks", *movie_, false);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, UpdateType::kNoInternet);
  // Only the fifth link request is added: this answer is accepted, but the form sent to its
  // addresses does not arrive at the fake.
  EXPECT_EQ(Requests(), requests_before_ + 5);
}

TEST_F(Napisy24Client, UploadChecksThenSendsTheCleanedSubtitle) {
  const SubtitleFixture subtitle = Subtitle(15);
  // The file is UTF-16 and holds the advertisements, so the upload has to convert it to UTF-8 as
  // well as clean it.
  const fs::path path = WriteSubtitle("Film.srt", Utf16LeWithBom(subtitle.text));
  // Both streams are captured around the upload alone, so the last check can tell whether the
  // client printed the key.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Upload("up0", UploadInput(path));
  const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  const auto fingerprint = media_fingerprint::Get(movie_->wstring());
  // The subtitle hash covers the cleaned UTF-8 bytes that are sent, not the bytes of the file on
  // disk.
  const std::vector<uint8_t> bytes(subtitle.cleaned.begin(), subtitle.cleaned.end());
  const std::string common = Field("hm", ScrambleField(fingerprint->movie_hash)) +
                             Field("md", ScrambleField(fingerprint->md5)) +
                             Field("hs", ScrambleField(napisy24_text::SubtitleHash(bytes))) +
                             Field("fs", ScrambleField(std::to_string(kTenMiB + 1)));
  ASSERT_EQ(Requests(), requests_before_ + 4) << "links, IMDb number, check, send";
  // The check carries the hashes, the size and the IMDb number that the lookup just before it
  // returned.
  EXPECT_EQ(RequestBody(3), Closed(Field("postAction", "Check") + common + Field("im", ScrambleField("0133093"))));
  // The send form repeats the common fields and adds the video's details. A rate of 25.0 is
  // written as 25, and the movie's name and the subtitle itself go unscrambled.
  EXPECT_EQ(RequestBody(4), Closed(Field("postAction", "Send") + common + Field("tm", ScrambleField("01:30:00")) +
                                   Field("dm", ScrambleField("1920x1080")) + Field("fp", ScrambleField("25")) +
                                   Field("im", ScrambleField("0133093")) + Field("fn", "Film.mkv") +
                                   File("sf", "Film.srt", subtitle.cleaned)));
  // The access key goes to the REST service alone, in its header, and nowhere else.
  const std::string log = Log();
  EXPECT_EQ(Count(log, std::string("\"Api-Key\": \"") + kApiKey + "\""), 1u);
  EXPECT_NE(log.find("\"User-Agent\": \"Tolvane V10.0\""), std::string::npos);
  // Together with the header count above, a total of one leaves no room for the key in any other
  // logged request.
  EXPECT_EQ(Count(log, kApiKey), 1u);
  EXPECT_EQ(output.find(kApiKey), std::string::npos);
}

TEST_F(Napisy24Client, UploadAnswersAndDescriptors) {
  const fs::path path = WriteSubtitle("Film.srt", Utf16LeWithBom(Subtitle(15).text));
  struct Case {
    const char* route;
    size_t requests;  // after the link service
    bool file;
    const char* imdb;
  };
  // The three outcomes are a send with the file but no IMDb number, a send without the file, and
  // no send at all. The number goes on as the service gave it, with or without its leading zero.
  const Case cases[] = {
      {"upspaced", 3, true, nullptr},
      {"up1", 3, false, "133093"},
      {"up2", 2, false, "0133093"},
  };
  for (const Case& c : cases) {
    ForgetNapisy24ServiceLinks();
    // Moves the starting point to this case, so RequestBody(3) is its own check and not that of
    // the first case.
    requests_before_ = Requests();
    Napisy24Input input = UploadInput(path);
    // A width of 0 leaves the size field empty even though the height is still 1080.
    input.width = 0;
    // 360000000 ms is 100 hours, so the hours must grow to three digits: 100:00:00.
    input.duration_ms = 360000000;
    input.frame_rate = 29.97;
    Upload(c.route, input);
    ASSERT_EQ(Requests(), requests_before_ + 1 + c.requests) << c.route;
    const std::string check = RequestBody(3);
    // Where there is no number, the check must not carry an empty field for it either.
    EXPECT_EQ(check.find(Field("im", ScrambleField(c.imdb ? c.imdb : ""))) != std::string::npos, c.imdb != nullptr)
        << c.route;
    // With two requests after the links, the lookup and the check, there is no fourth body to
    // read.
    if (c.requests < 3) continue;
    const std::string send = RequestBody(4);
    EXPECT_NE(send.find(Field("tm", ScrambleField("100:00:00")) + Field("dm", "") + Field("fp", ScrambleField("29.97"))),
              std::string::npos)
        << c.route;
    EXPECT_EQ(send.find("name=\"sf\"") != std::string::npos, c.file) << c.route;
    EXPECT_EQ(send.find("name=\"im\"") != std::string::npos, c.imdb != nullptr) << c.route;
  }
}

TEST_F(Napisy24Client, UploadsThatSendNothing) {
  // 14 lines are too few and 15 are enough, so this pair marks the limit from both sides.
  const fs::path short_one = WriteSubtitle("Short.srt", Utf16LeWithBom(Subtitle(14).text));
  const fs::path good = WriteSubtitle("Film.srt", Utf16LeWithBom(Subtitle(15).text));
  // A delimiter inside the subtitle would end its form part early, so such a text is not sent. Its
  // 16 line breaks make it long enough that length cannot be the reason.
  const fs::path boundary =
      WriteSubtitle("Bound.srt", "line\r\n--" + std::string(kBoundary) + "\r\n" + std::string(14, '\n'));
  Upload("up0", UploadInput(short_one));
  Upload("up0", UploadInput(boundary));
  Napisy24Input english = UploadInput(good);
  english.interface_language = L"English";
  Upload("up0", english);
  // Not even the link service was asked, so these inputs are turned down before any network use.
  EXPECT_EQ(Requests(), requests_before_);
  // The environment belongs to the whole process, so the Polish settings have to come back right
  // after this upload for the tests that follow.
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("LANGUAGE", "en", 1);
  Upload("up0", UploadInput(good));
  setenv("LC_ALL", "pl_PL.UTF-8", 1);
  setenv("LANG", "pl_PL.UTF-8", 1);
  unsetenv("LANGUAGE");
  EXPECT_EQ(Requests(), requests_before_) << "an English system sends nothing";
  Napisy24Input temp = UploadInput(good);
  temp.subtitle_path = L"/tmp/t.dll";
  Upload("up0", temp);
  EXPECT_EQ(Requests(), requests_before_);
}

TEST_F(Napisy24Client, AwkwardSubtitleFiles) {
  const SubtitleFixture subtitle = Subtitle(15);
  // One byte over 16 MiB, made of line breaks only, so that just the size can rule it out.
  const fs::path large = WriteSubtitle("Large.srt", std::string((16u << 20) + 1, '\n'));
  // C3 announces a two-byte UTF-8 character, but 28 cannot be its second byte. The 15 line breaks
  // keep the file from failing for being short.
  const fs::path invalid = WriteSubtitle("Bad.srt", "\xC3\x28" + std::string(15, '\n'));
  Upload("up0", UploadInput(large));
  Upload("up0", UploadInput(invalid));
  EXPECT_EQ(Requests(), requests_before_) << "too large, or neither UTF-8 nor the locale's code set";
  // UTF-16 uses two bytes per unit, so the added byte has no partner, and the text before it is
  // still sent whole.
  const fs::path odd = WriteSubtitle("Odd.srt", Utf16LeWithBom(subtitle.text) + "\x41");
  Upload("up0", UploadInput(odd));
  ASSERT_EQ(Requests(), requests_before_ + 4);
  EXPECT_NE(RequestBody(4).find(File("sf", "Odd.srt", subtitle.cleaned)), std::string::npos) << "the odd byte is dropped";
}

TEST_F(Napisy24Client, AFileNameCannotBreakItsPartHeader) {
  const fs::path path = WriteSubtitle("Fi\"lm\r\n.srt", Utf16LeWithBom(Subtitle(15).text));
  Upload("up0", UploadInput(path));
  ASSERT_EQ(Requests(), requests_before_ + 4);
  // A raw quote would end the file name early and a raw line break would start a new header line,
  // so they are sent as %22, %0D and %0A.
  EXPECT_NE(RequestBody(4).find("name=\"sf\"; filename=\"Fi%22lm%0D%0A.srt\"\r\n"), std::string::npos);
}

TEST_F(Napisy24Client, TheAccessKeyStaysWithItsOrigin) {
  const fs::path path = WriteSubtitle("Film.srt", Utf16LeWithBom(Subtitle(15).text));
  Upload("redirect", UploadInput(path));
  const std::string log = Log();
  // The host name shows that a request arrived under localhost, which counts as another origin
  // than the address first asked.
  ASSERT_NE(log.find("\"Host\": \"localhost:"), std::string::npos) << "the redirect was followed";
  // One appearance means that only the first request carried the key and the redirected one went
  // without it.
  EXPECT_EQ(Count(log, kApiKey), 1u) << "not sent on to another origin";
}

}  // namespace
}  // namespace player::core::subtitle_services
