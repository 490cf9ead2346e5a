/*
 * Exercises the radio list loader against a local scripted server, from download through the cache
 * file to the rows, and then the worker that runs a load in the background. The Radio tests share
 * one server, while each test gets its own temp folder and service object. Cache files therefore
 * do not pass from test to test, but the server's mode and request counter do, which is why the
 * mode is reset before a test and counts are compared with a baseline. The RadioRows and
 * RadioWorker tests run without that server and cover row clicks, remembered stations, URL
 * encoding and a load that throws.
 */
#include "core/radio_controller.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_get_bytes.h"
#include "tests/core/loopback_radio_services.h"
#include "tests/support/fake_server.h"
#include "tests/support/temp_dir.h"

namespace {

using player_core::PlaylistItem;
using player_core::RadioController;
using player_core::RadioLoadRequest;
using player_core::RadioLoadResult;
using player_core::RadioLoadStatus;
using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the wall clock during a run cannot upset the time
// limits.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::wstring> Titles(const RadioLoadResult& r) {
  std::vector<std::wstring> titles;
  for (const auto& row : r.rows) titles.push_back(row.title);
  return titles;
}

// Widens byte by byte, which is right for ASCII alone: a two-byte UTF-8 character would come out
// as two wrong wide characters.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The server pointer is static because gtest builds a new fixture object for each test.
// Controllers are locals of the test bodies, so they and their workers are gone before services_
// and dir_ are destroyed.
class Radio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new test::FakeServer("tests/core/radio_fake_service.py"); }
  static void TearDownTestSuite() { delete server_; }

  void SetUp() override {
    // An earlier test may have left the shared server answering 500 or hanging, so both modes are
    // put back first.
    Control("catalogue=ok&lists=ok");
    services_ = std::make_unique<test::LoopbackRadioServices>(server_->base_url());
  }

  // Steers the running server through a query string: pairs such as catalogue=500 switch a mode,
  // count=1 asks for the request counter. The reply body comes back as text.
  static std::string Control(const std::string& query) {
    std::vector<uint8_t> body;
    player_core::HttpGetBytes(server_->base_url() + "/control?" + query, &body);
    return std::string(body.begin(), body.end());
  }
  // The counter runs on across tests, so callers take a baseline and check the difference. Asking
  // does not raise it: the checks for before + 1 and before + 2 hold with several queries in
  // between. A reply that is no number makes stoi throw, which fails the test.
  static int Served() { return std::stoi(Control("count=1")); }

  // The day numbers are days of the month, 1 to 31. A last_update of -1 equals no day and so asks
  // for a fresh download. The id 7 has no meaning beyond being found again in the result.
  RadioLoadRequest Request(const std::wstring& list, int today, int last_update) const {
    RadioLoadRequest request;
    request.settings_folder = dir_.path().wstring();
    request.list_location = list;
    request.ui_language = "Polski";
    request.system_language = "pl";
    request.version = "V10.0";
    request.today = today;
    request.last_update_day = last_update;
    request.request_id = 7;
    return request;
  }
  RadioLoadResult Load(const RadioLoadRequest& request) {
    // This load runs on the calling thread, so the cancel flag can live on the stack.
    std::atomic<bool> cancel{false};
    return RadioController::Load(*services_, request, cancel);
  }
  std::filesystem::path Cache(const std::string& name) const { return dir_.path() / "Radio" / name; }
  std::wstring List(const std::string& path) const { return Wide(server_->base_url() + path); }

  static test::FakeServer* server_;
  test::TempDir dir_;
  std::unique_ptr<test::LoopbackRadioServices> services_;
};
test::FakeServer* Radio::server_ = nullptr;

TEST_F(Radio, TheCatalogueIsDownloadedOnceADayAndReadFromTheCacheMeanwhile) {
  const int before = Served();
  // Day 14 against -1 counts as a new day, and there is no cache file yet either.
  RadioLoadResult first = Load(Request(L"", 14, -1));
  ASSERT_EQ(first.status, RadioLoadStatus::Loaded);
  EXPECT_FALSE(first.stale);
  EXPECT_EQ(first.last_update_day, 14);
  // The request named no list; the result reports the catalogue's own name in its place.
  EXPECT_EQ(first.list_location, L"TOLRadio.pls");
  EXPECT_EQ(first.request_id, 7u);
  // Every catalogue row is titled by its file name; local entries never become rows.
  EXPECT_EQ(Titles(first), (std::vector<std::wstring>{L".", L"rock.pls", L"jazz.pls"}));
  EXPECT_TRUE(first.rows[0].location.empty());
  EXPECT_TRUE(first.rows[1].opens_list);
  EXPECT_TRUE(std::filesystem::exists(Cache("TOLRadio.pls")));
  EXPECT_EQ(Served(), before + 1);
  // The recorded URL carries the public origin although the local server answered the request, so
  // the address the controller builds can be checked in full.
  ASSERT_EQ(services_->downloads().size(), 1u);
  EXPECT_EQ(services_->downloads()[0], std::string(player_core::kRadioCatalogueOrigin) +
                                           "/TOLForm/Radio/radio.php?lang=Polski&syslang=pl&ver=V10.0");

  // Day 14 equals the last update day and the file is fresh, so the rows are read back from disk
  // and must equal the downloaded ones.
  RadioLoadResult again = Load(Request(L"", 14, 14));
  EXPECT_EQ(again.status, RadioLoadStatus::Loaded);
  EXPECT_EQ(again.rows, first.rows);
  EXPECT_EQ(Served(), before + 1);  // cache only

  // The file is only moments old here; the change from day 14 to 15 is enough to fetch again.
  RadioLoadResult next_day = Load(Request(L"", 15, 14));
  EXPECT_EQ(next_day.last_update_day, 15);
  EXPECT_EQ(Served(), before + 2);

  // 24 hours after the cache was written it counts as old even on the same day.
  std::filesystem::last_write_time(Cache("TOLRadio.pls"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(25));
  // Both days are 15, so the 25-hour age of the file is the one reason left for a request.
  Load(Request(L"", 15, 15));
  EXPECT_EQ(Served(), before + 3);
}

TEST_F(Radio, AFailedRefreshFallsBackToTheCachedCopy) {
  ASSERT_EQ(Load(Request(L"", 3, -1)).status, RadioLoadStatus::Loaded);
  const std::string cached = test::ReadAll(Cache("TOLRadio.pls"));

  Control("catalogue=500");
  // Day 4 against 3 asks for a refresh, which the server answers with an error. The rows then come
  // from the cache, and the result keeps day 3, so the next load on day 4 tries again.
  RadioLoadResult failed = Load(Request(L"", 4, 3));
  EXPECT_EQ(failed.status, RadioLoadStatus::Loaded);
  EXPECT_TRUE(failed.stale);
  EXPECT_EQ(failed.last_update_day, 3);
  EXPECT_EQ(Titles(failed), (std::vector<std::wstring>{L".", L"rock.pls", L"jazz.pls"}));

  Control("catalogue=html");
  // Here the download itself succeeds but holds a page without list entries. The content has to be
  // judged before the cache file is replaced, or the good copy would be lost.
  RadioLoadResult html = Load(Request(L"", 4, 3));
  EXPECT_EQ(html.status, RadioLoadStatus::Loaded);
  EXPECT_TRUE(html.stale);
  EXPECT_EQ(test::ReadAll(Cache("TOLRadio.pls")), cached);  // not overwritten by the page
}

TEST_F(Radio, WithoutACacheFailuresHaveTheirOwnStatus) {
  Control("catalogue=html");
  // A page without entries counts as an empty list, not as a failed download, and leaves no file
  // that a later load could take for a cache.
  EXPECT_EQ(Load(Request(L"", 4, -1)).status, RadioLoadStatus::ListEmpty);
  EXPECT_FALSE(std::filesystem::exists(Cache("TOLRadio.pls")));
  Control("catalogue=500&lists=500");
  EXPECT_EQ(Load(Request(L"", 4, -1)).status, RadioLoadStatus::CatalogueDownloadFailed);
  // The same server error gets a different status for a station list than for the catalogue.
  EXPECT_EQ(Load(Request(List("/lists/rock.pls"), 4, -1)).status, RadioLoadStatus::ListDownloadFailed);

  // Nothing listens: the connection fails.
  test::LoopbackRadioServices unreachable("http://127.0.0.1:9");
  std::atomic<bool> cancel{false};
  EXPECT_EQ(RadioController::Load(unreachable, Request(L"", 4, -1), cancel).status,
            RadioLoadStatus::CatalogueDownloadFailed);
}

TEST_F(Radio, AStationListKeepsStationTitlesAndLeadsBack) {
  // The query is no part of the cache name: "/lists/rock.pls?x=1" is stored as rock.pls.
  RadioLoadResult list = Load(Request(List("/lists/rock.pls?x=1"), 9, -1));
  ASSERT_EQ(list.status, RadioLoadStatus::Loaded);
  EXPECT_TRUE(std::filesystem::exists(Cache("rock.pls")));
  ASSERT_EQ(list.rows.size(), 4u);
  // The first row leads back: its location is the catalogue's name, which a new request can carry
  // as its list location.
  EXPECT_EQ(list.rows[0], (PlaylistItem{L"", L"..", L"TOLRadio.pls", true, false, true, false}));
  EXPECT_EQ(list.rows[1], (PlaylistItem{L"", L"Radio One", List("/stream/one"), true, false, false, false}));
  EXPECT_EQ(list.rows[2], (PlaylistItem{L"", L"more.pls", List("/lists/more.pls"), true, true, false, false}));
  // No title: the file text. The screen and the camera entries are gone.
  EXPECT_EQ(list.rows[3].title, L"HTTP://stream.example/two");
}

TEST_F(Radio, CacheNamesAreOnePlainFileNameInsideTheCacheFolder) {
  // ".." names no file inside the cache folder: refused, nothing downloaded or written.
  RadioLoadResult dots = Load(Request(List("/lists/.."), 9, -1));
  EXPECT_EQ(dots.status, RadioLoadStatus::BadRequest);
  EXPECT_TRUE(services_->downloads().empty());
  // is_empty throws for a missing path, so this also shows that the folder had been created before
  // the name was refused.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "Radio"));

  // A URL ending in "/" is cached under the catalogue's name and is the catalogue.
  RadioLoadResult slash = Load(Request(List("/lists/"), 9, -1));
  EXPECT_EQ(slash.status, RadioLoadStatus::Loaded);
  // The title "." marks the catalogue; a station list would begin with "..".
  EXPECT_EQ(slash.rows[0].title, L".");
  EXPECT_TRUE(std::filesystem::exists(Cache("TOLRadio.pls")));
  // "TOLRadio.pls" in any letter case means the catalogue and its one cache file.
  const int before = Served();
  EXPECT_EQ(Load(Request(L"tolradio.PLS", 9, 9)).rows[0].title, L".");
  EXPECT_EQ(Served(), before);
  // This check needs a case-sensitive file system. On another one the existing TOLRadio.pls would
  // answer to this name as well.
  EXPECT_FALSE(std::filesystem::exists(Cache("tolradio.PLS")));
}

TEST_F(Radio, LocalListsAreOnlyLookedUpInTheCache) {
  // No address is given, just a local path, and the cache holds no mine.pls yet, so the list is
  // unreadable rather than empty.
  EXPECT_EQ(Load(Request(L"/elsewhere/mine.pls", 9, -1)).status, RadioLoadStatus::ListUnreadable);
  std::filesystem::create_directories(dir_.path() / "Radio");
  dir_.Write("Radio/mine.pls", "[playlist]\nNumberOfEntries=0\n");
  // The same request now finds a file, which shows that the folder part of the path is dropped and
  // the name looked up under Radio.
  EXPECT_EQ(Load(Request(L"/elsewhere/mine.pls", 9, -1)).status, RadioLoadStatus::ListEmpty);
  dir_.Write("Radio/mine.pls", "File1=file:///home/me/a.mp3\nFile2=/dev/video0\n");
  // A file URL and a device path are both refused as stations, which leaves no row and gives the
  // same status as a list with no entries.
  EXPECT_EQ(Load(Request(L"/elsewhere/mine.pls", 9, -1)).status, RadioLoadStatus::ListEmpty);
  EXPECT_TRUE(services_->downloads().empty());
}

TEST_F(Radio, BadRequests) {
  // The unary plus turns each lambda into a plain function pointer. Without it the three lambdas
  // have three different types and the braced list has no common element type.
  for (auto adjust : {+[](RadioLoadRequest& r) { r.settings_folder.clear(); },
                      +[](RadioLoadRequest& r) { r.today = 0; }, +[](RadioLoadRequest& r) { r.today = 32; }}) {
    RadioLoadRequest request = Request(L"", 5, -1);
    adjust(request);
    const RadioLoadResult result = Load(request);
    EXPECT_EQ(result.status, RadioLoadStatus::BadRequest);
    // Even a refused request reports which list it stood for, with the empty location filled in.
    EXPECT_EQ(result.list_location, L"TOLRadio.pls");
    EXPECT_TRUE(result.rows.empty());
  }
  // The request is valid and the flag is set before the start, so cancellation alone decides the
  // status.
  std::atomic<bool> cancelled{true};
  EXPECT_EQ(RadioController::Load(*services_, Request(L"", 5, -1), cancelled).status, RadioLoadStatus::Cancelled);
}

TEST_F(Radio, AnOversizedListIsNotKept) {
  const RadioLoadResult result = Load(Request(List("/lists/huge.pls"), 9, -1));
  // Too large a body counts as a failed download; no shortened copy may reach the cache, where a
  // later load would read it as complete.
  EXPECT_EQ(result.status, RadioLoadStatus::ListDownloadFailed);
  EXPECT_FALSE(std::filesystem::exists(Cache("huge.pls")));
}

TEST_F(Radio, TheWorkerHandsOverOneResultAtATime) {
  RadioController controller(*services_);
  // Atomic because the callback runs on the worker, outside the test's thread.
  std::atomic<int> done{0};
  ASSERT_TRUE(controller.RequestLoad(Request(List("/lists/slow.pls"), 9, -1), [&] { ++done; }));
  EXPECT_TRUE(controller.IsBusy());
  // A second request is refused while the first is running. Passing no callback is allowed.
  EXPECT_FALSE(controller.RequestLoad(Request(L"", 9, -1), nullptr));
  RadioLoadResult result;
  // With the load still running, Poll answers false at once instead of waiting.
  EXPECT_FALSE(controller.Poll(&result));
  // Shutdown cancels the load and returns after its result is stored, so the Poll below needs no
  // waiting loop.
  controller.Shutdown();
  EXPECT_FALSE(controller.Poll(nullptr));  // leaves the slot
  ASSERT_TRUE(controller.Poll(&result));
  EXPECT_EQ(result.status, RadioLoadStatus::Cancelled);
  // The Poll before this one emptied the slot; a result is handed over once.
  EXPECT_FALSE(controller.Poll(&result));
  EXPECT_EQ(done.load(), 1);

  // The controller takes new work after Shutdown, and an exception from the callback must neither
  // lose the result nor end the process.
  ASSERT_TRUE(controller.RequestLoad(Request(L"", 9, -1), [] { throw std::runtime_error("ignored"); }));
  const auto start = Clock::now();
  while (!controller.Poll(&result) && SecondsSince(start) < 20) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(result.status, RadioLoadStatus::Loaded);
  EXPECT_EQ(result.request_id, 7u);
}

TEST_F(Radio, ShutdownDuringASlowDownloadReturnsPromptly) {
  // The first round cancels a slow station list. The second, marked by the empty name, cancels a
  // catalogue request that gets no answer at all.
  for (const std::wstring& list : {List("/lists/slow.pls"), std::wstring()}) {
    if (list.empty()) Control("catalogue=hang");  // a catalogue that never answers
    auto controller = std::make_unique<RadioController>(*services_);
    ASSERT_TRUE(controller->RequestLoad(Request(list, 9, -1), nullptr));
    // Gives the worker time to get into the transfer; a cancel before that would not show that a
    // running download can be interrupted.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = Clock::now();
    controller->Shutdown();
    EXPECT_LT(SecondsSince(start), 3.0);
    RadioLoadResult result;
    ASSERT_TRUE(controller->Poll(&result));
    EXPECT_EQ(result.status, RadioLoadStatus::Cancelled);
    // The destructor shuts down the same way.
    ASSERT_TRUE(controller->RequestLoad(Request(list, 9, -1), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto destroyed = Clock::now();
    // Destroys the controller while its load is still under way.
    controller.reset();
    EXPECT_LT(SecondsSince(destroyed), 3.0);
  }
}

TEST_F(Radio, ADownloadThatNeverEndsIsCutOffByTheTotalLimit) {
  std::vector<uint8_t> body;
  const auto start = Clock::now();
  // The limits are a body size in bytes and a total time in milliseconds: 16u << 20 is 16,777,216
  // bytes, and 1500 ends the transfer well inside the 4 seconds checked below.
  EXPECT_FALSE(player_core::HttpGetBytes(server_->base_url() + "/lists/slow.pls", &body, nullptr, {16u << 20, 1500}));
  // Whatever had arrived before the cut is not handed to the caller.
  EXPECT_TRUE(body.empty());
  EXPECT_LT(SecondsSince(start), 4.0);
  // Here the time is ample and the 10-byte limit fails the call; the next line fetches the same
  // list under the default limits.
  EXPECT_FALSE(player_core::HttpGetBytes(server_->base_url() + "/lists/rock.pls", &body, nullptr, {10, 60000}));
  EXPECT_TRUE(player_core::HttpGetBytes(server_->base_url() + "/lists/rock.pls", &body));
  EXPECT_FALSE(body.empty());
  EXPECT_FALSE(player_core::HttpGetBytes(server_->base_url() + "/lists/missing.pls", &body));
  // A null output pointer is answered with false instead of being written through.
  EXPECT_FALSE(player_core::HttpGetBytes(server_->base_url(), nullptr));
}

TEST(RadioRows, ClicksAndRememberedStations) {
  // Trailing members left out here take their defaults.
  const std::vector<PlaylistItem> rows = {
      {L"", L"..", L"TOLRadio.pls", true, false, true},
      {L"", L"rock.pls", L"http://h/rock.pls", true, true},
      {L"", L"One", L"http://h/one", true},
      {L"", L".", L"", true},
  };
  // Kind 1 opens a list, 2 plays a station and 0 does nothing. A row index comes back for the
  // station alone, the others give -1. Row 3 has no location, 4 lies one past the end and -1
  // before the start.
  struct Case {
    int row;
    int32_t kind;
    int32_t action_row;
    std::wstring location;
  } cases[] = {{0, 1, -1, L"TOLRadio.pls"}, {1, 1, -1, L"http://h/rock.pls"}, {2, 2, 2, L"http://h/one"},
               {3, 0, -1, L""},             {4, 0, -1, L""},                  {-1, 0, -1, L""}};
  for (const auto& c : cases) {
    const auto action = RadioController::ResolveRow(rows, c.row);
    EXPECT_EQ(action.kind, c.kind) << c.row;
    EXPECT_EQ(action.row, c.action_row) << c.row;
    EXPECT_EQ(action.location, c.location) << c.row;
  }
  EXPECT_EQ(RadioController::ResolveRow(rows, 2).title, L"One");

  RadioLoadRequest request;
  // Stores the row of the station, 2, while the list location stays the list's and does not become
  // the station's address.
  RadioController::RecordStationOpened(RadioController::ResolveRow(rows, 2), &request);
  EXPECT_EQ(request.station_row, 2);
  EXPECT_EQ(request.list_location, L"TOLRadio.pls");
  request.station_row = 0;
  // Row 1 opens a list, so the station row set to 0 just above must survive.
  RadioController::RecordStationOpened(RadioController::ResolveRow(rows, 1), &request);
  EXPECT_EQ(request.station_row, 0);
  RadioController::RecordStationOpened(RadioController::ResolveRow(rows, 2), nullptr);

  // The text before the bar becomes the list and the number after it the row.
  RadioController::ApplyOpenParameter(L"http://h/jazz.pls|12", &request);
  EXPECT_EQ(request.list_location, L"http://h/jazz.pls");
  EXPECT_EQ(request.station_row, 12);
  // Without a bar the text is read as a row number: the leading space is skipped and reading stops
  // at the x, giving 5.
  RadioController::ApplyOpenParameter(L" 5x", &request);
  EXPECT_EQ(request.station_row, 5);
  // Nothing follows the bar, so the row becomes 0 and the earlier 5 does not linger.
  RadioController::ApplyOpenParameter(L"a|", &request);
  EXPECT_EQ(request.station_row, 0);
  // A number too large for 32 bits stops at the largest value, 2147483647, instead of wrapping
  // round to a negative row.
  RadioController::ApplyOpenParameter(L"99999999999999999999", &request);
  EXPECT_EQ(request.station_row, 2147483647);
}

TEST(RadioRows, TheCatalogueUrlEncodesItsQuery) {
  // The interface language is left unset, so the Polski in the first URL is the request's default.
  RadioLoadRequest request;
  request.system_language = "pl-PL";
  request.version = "V10.0";
  EXPECT_EQ(RadioController::BuildCatalogUrl(request),
            std::string(player_core::kRadioCatalogueOrigin) +
                "/TOLForm/Radio/radio.php?lang=Polski&syslang=pl-PL&ver=V10.0");
  // Encoding works on UTF-8 bytes: ę becomes %C4%99 and the space %20. With & as %26 and = as %3D
  // the value cannot add a parameter of its own.
  request.ui_language = "Język polski&x=1";
  EXPECT_EQ(RadioController::BuildCatalogUrl(request).substr(std::string(player_core::kRadioCatalogueOrigin).size()),
            "/TOLForm/Radio/radio.php?lang=J%C4%99zyk%20polski%26x%3D1&syslang=pl-PL&ver=V10.0");
  EXPECT_EQ(std::string(player_core::kRadioCatalogueOrigin).rfind("https://", 0), 0u);
}

// A load that throws ends as a storage error instead of taking the worker down.
class ThrowingRadioServices : public test::LoopbackRadioServices {
 public:
  ThrowingRadioServices() : LoopbackRadioServices("http://127.0.0.1:9") {}
  // Throws on the worker in the middle of a load, standing in for any exception a service may
  // raise.
  bool EnsureDirectory(const std::wstring&) const override { throw std::bad_alloc(); }
};

TEST(RadioWorker, AFailingLoadEndsAsAStorageError) {
  test::TempDir dir;
  ThrowingRadioServices services;
  RadioController controller(services);
  RadioLoadRequest request;
  request.settings_folder = dir.path().wstring();
  request.today = 1;
  request.request_id = 3;
  std::atomic<bool> done{false};
  ASSERT_TRUE(controller.RequestLoad(request, [&] { done = true; }));
  const auto start = Clock::now();
  while (!done && SecondsSince(start) < 20) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  RadioLoadResult result;
  // Once the callback has run the result must already be in the slot, so one Poll is enough.
  ASSERT_TRUE(controller.Poll(&result));
  EXPECT_EQ(result.status, RadioLoadStatus::StorageError);
  // The id and the list name survive the exception, so the caller can still match the failure to
  // its request.
  EXPECT_EQ(result.request_id, 3u);
  EXPECT_EQ(result.list_location, L"TOLRadio.pls");
}

}  // namespace
