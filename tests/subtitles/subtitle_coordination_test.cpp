/*
 * Drives the glue between the player's state and three subtitle services, with no network, files
 * or real clock. A test sets fields of PlayerState and answers of FakeHost, calls a player_core
 * function with both, then reads what changed in the state and what the host recorded. Service
 * answers travel the other way: the test queues update records, and the Apply functions pop them
 * and turn them into a held notice, a stored and attached file, a text, or a request to the next
 * service. The fake completes no request by itself, so a test that needs an answer must queue it.
 */
#include "subtitles/subtitle_coordination.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "subtitles/subtitle_host.h"

namespace {

using player_core::PlayerState;

// Milliseconds, the unit of the host's clock and of media lengths.
constexpr int64_t kMinute = 60000;

// Records what the glue asks; the services' answers and queued records are the test's.
class FakeHost final : public player_core::SubtitleHost {
 public:
  uint64_t now_ms = 0;
  // Just over the limit for automatic searches: 21 minutes is 1260000 ms, and exactly 20 minutes,
  // 1200000 ms, is refused.
  int64_t length_ms = 21 * kMinute;
  // Switches automatic requests from a plain OpenSubtitles search to the chain that begins with
  // Napisy24 or NapiProjekt.
  bool polish = false;
  // Independent of os_starts: a refused start is explained to the user differently when the
  // service is busy and when it is idle.
  bool os_busy = false;
  // Answers of the Start calls. A refused call is still added to started, so that list counts
  // attempts and not successes.
  bool os_starts = true, napi_starts = true, n24_starts = true, n24_upload_starts = true;
  bool save_ok = true, attach_ok = true;
  std::wstring translated;  // non-empty: every Text lookup answers this

  // Texts in the order the user would see them; tests compare the whole list, so an extra message
  // fails them too.
  std::vector<std::wstring> shown;
  std::vector<std::string> started;  // "os-search auto=1 dl=0", "napi", "n24-download auto=1", ...
  std::vector<std::wstring> attached;
  std::vector<std::wstring> saved;   // "<media>|<extension>|<bytes>"
  int refreshes = 0;
  bool notice_visible = false;
  // Answers waiting to be popped, oldest first. Tests fill the records by position, so the order
  // of fields in each Update matters here.
  std::deque<napisy24::Update> n24;
  std::deque<napiprojekt::Update> napi;
  std::deque<opensubtitles::Update> os;

  uint64_t NowMs() const override { return now_ms; }
  int64_t CurrentLengthMs() const override { return length_ms; }
  bool IsNetworkLocation(const std::wstring& l) const override { return l.find(L"://") != l.npos; }
  bool SameMediaPath(const std::wstring& a, const std::wstring& b) const override { return a == b; }
  bool IsPolishMode() const override { return polish; }
  // The lookup key is ignored. The returned pointer may point into translated, so it holds only
  // until that string changes.
  const wchar_t* Text(const char*, const wchar_t* polish_text) const override {
    return translated.empty() ? polish_text : translated.c_str();
  }
  void ShowText(const wchar_t* text) override { shown.emplace_back(text); }
  void SetNoticeVisible(bool visible) override { notice_visible = visible; }
  // Records the path before answering, so a failed attach leaves a trace as well.
  bool AttachSubtitle(const std::wstring& path) override {
    attached.push_back(path);
    return attach_ok;
  }
  void RefreshMediaState() override { ++refreshes; }
  // Bytes are widened one by one to make the record readable, so {'s'} for the film becomes
  // "/filmy/Film.mkv|.srt|s".
  bool SaveSubtitleBesideMedia(const std::wstring& media, const std::wstring& extension,
                               const std::vector<uint8_t>& bytes, std::wstring* stored) override {
    saved.push_back(media + L"|" + extension + L"|" + std::wstring(bytes.begin(), bytes.end()));
    // The record above is made even when saving fails, but *stored stays untouched. On success the
    // name is cut at its last dot: "/filmy/Film.mkv" with ".srt" gives "/filmy/Film.srt".
    if (!save_ok) return false;
    *stored = media.substr(0, media.rfind(L'.')) + extension;
    return true;
  }
  bool StartOpenSubtitlesSearch(bool automatic, bool auto_download) override {
    // std::to_string turns the flags into 0 or 1, hence the "auto=1 dl=0" that tests expect.
    started.push_back("os-search auto=" + std::to_string(automatic) + " dl=" + std::to_string(auto_download));
    return os_starts;
  }
  bool StartOpenSubtitlesDownload(const opensubtitles::Result& result) override {
    // Narrows the link character by character, which keeps it intact for the ASCII links used
    // here.
    started.push_back("os-download " + std::string(result.download_link.begin(), result.download_link.end()));
    return os_starts;
  }
  bool IsOpenSubtitlesBusy() const override { return os_busy; }
  // With no installed program, an upload request that has a subtitle to send ends in the "Nie
  // znaleziono NapiProjektu" text.
  bool IsNapiProjektInstalled() const override { return false; }
  bool StartNapiProjektCheck() override {
    started.push_back("napi");
    return napi_starts;
  }
  bool LaunchNapiProjektDownload() override { return false; }
  bool LaunchNapiProjektUpload() override { return false; }
  bool StartNapisy24Download(bool automatic) override {
    started.push_back("n24-download auto=" + std::to_string(automatic));
    return n24_starts;
  }
  bool StartNapisy24Upload() override {
    started.push_back("n24-upload");
    return n24_upload_starts;
  }
  bool PopNapisy24Update(napisy24::Update* u) override { return Take(n24, u); }
  bool PopNapiProjektUpdate(napiprojekt::Update* u) override { return Take(napi, u); }
  bool PopOpenSubtitlesUpdate(opensubtitles::Update* u) override { return Take(os, u); }

 private:
  // Shared by the three Pop calls. An empty queue answers false and leaves *out alone, which tells
  // a draining caller to stop; otherwise the front record is moved out before its slot is removed.
  template <typename T>
  static bool Take(std::deque<T>& queue, T* out) {
    if (queue.empty()) return false;
    *out = std::move(queue.front());
    queue.pop_front();
    return true;
  }
};

// A video of 21 minutes with known tracks and no subtitles, opened at 10 s.
class SubtitleCoordinationTest : public testing::Test {
 protected:
  // Clock and opening time start equal, so a tick at 13000 means 3 s after opening and one at
  // 70000 means a minute.
  SubtitleCoordinationTest() {
    state.media_path = L"/filmy/Film.mkv";
    state.tracks_known = true;
    state.media_opened_ms = 10000;
    host.now_ms = 10000;
  }
  // Takes an absolute time, not a step, and makes one call of the automatic scheduler at that
  // time.
  void Tick(uint64_t at_ms) {
    host.now_ms = at_ms;
    player_core::MaybeStartAutomaticSubtitleTasks(&state, host);
  }
  // Napisy24 is drained first and OpenSubtitles last. A fallback started on the way is just
  // recorded by the fake, so its answer has to be queued before another ApplyAll.
  void ApplyAll() {
    player_core::ApplyNapisy24Updates(&state, host);
    player_core::ApplyNapiProjektUpdates(&state, host);
    player_core::ApplyOpenSubtitlesUpdates(&state, host);
  }
  // Enough to make HasEnabledSubtitles true, as long as subtitles are not disabled.
  void SelectTrack() {
    state.subtitle_tracks.push_back({});
    state.subtitle_tracks.back().selected = true;
  }
  opensubtitles::Result Hit(const wchar_t* link) {
    opensubtitles::Result hit;
    hit.download_link = link;
    return hit;
  }

  // GoogleTest builds a new fixture for each test, so flags and queues do not leak from one test
  // to the next.
  PlayerState state;
  FakeHost host;
};

TEST_F(SubtitleCoordinationTest, ChoosingATrackForgetsTheExternalFileAndNoneDisablesSubtitles) {
  state.external_subtitle_path = L"/filmy/Film.srt";
  // "none" is a command, not a track id: the stored id becomes empty and the disabled flag is set.
  // A real id such as "3" clears that flag again.
  player_core::SelectSubtitleTrackState(state, "none");
  EXPECT_EQ(state.subtitle_track_id, "");
  EXPECT_TRUE(state.subtitles_disabled);
  EXPECT_TRUE(state.external_subtitle_path.empty());
  player_core::SelectSubtitleTrackState(state, "3");
  EXPECT_EQ(state.subtitle_track_id, "3");
  EXPECT_FALSE(state.subtitles_disabled);
}

TEST_F(SubtitleCoordinationTest, SubtitlesCountAsEnabledWithAFileOrASelectedTrackUnlessDisabled) {
  // A null state is a valid argument here and counts as having no subtitles.
  EXPECT_FALSE(player_core::HasEnabledSubtitles(nullptr));
  EXPECT_FALSE(player_core::HasEnabledSubtitles(&state));
  state.subtitle_tracks.push_back({});
  EXPECT_FALSE(player_core::HasEnabledSubtitles(&state)) << "a track that is not selected";
  state.subtitle_tracks.back().selected = true;
  EXPECT_TRUE(player_core::HasEnabledSubtitles(&state));
  // The tracks go first, so the next result rests on the external file alone.
  state.subtitle_tracks.clear();
  state.external_subtitle_path = L"/filmy/Film.srt";
  EXPECT_TRUE(player_core::HasEnabledSubtitles(&state));
  // The disabled flag wins over a file that is still set.
  state.subtitles_disabled = true;
  EXPECT_FALSE(player_core::HasEnabledSubtitles(&state));
}

TEST_F(SubtitleCoordinationTest, AMediaChangeForgetsEveryServicesStateAndHidesTheNotice) {
  // Each field gets a value unlike its reset value, otherwise a field the reset forgot would still
  // pass the checks below.
  state.subtitle_notice_kind = 2;
  state.subtitle_notice_media_path = L"/a";
  state.subtitle_notice_extension = L".srt";
  state.subtitle_notice_bytes = {1};
  state.napisy24_auto_attempted = state.napisy24_upload_attempted = true;
  state.napiprojekt_auto_attempted = state.napiprojekt_manual_request = true;
  state.napiprojekt_upload_attempted = state.opensubtitles_auto_attempted = true;
  state.napiprojekt_request_kind = 1;
  state.napiprojekt_request_media_path = L"/a";
  state.opensubtitles_results = {Hit(L"x")};
  state.opensubtitles_results_media_path = L"/a";
  state.subtitle_result_links[L"/a.srt"] = L"x";
  state.opensubtitles_offer_index = 4;
  // The state and the visible notice are separate, so the reset has to clear one and tell the host
  // to hide the other.
  host.notice_visible = true;
  player_core::ResetSubtitleServiceMediaState(&state, host);
  EXPECT_EQ(state.subtitle_notice_kind, 0);
  EXPECT_TRUE(state.subtitle_notice_media_path.empty() && state.subtitle_notice_extension.empty() &&
              state.subtitle_notice_bytes.empty());
  EXPECT_FALSE(state.napisy24_auto_attempted || state.napisy24_upload_attempted ||
               state.napiprojekt_auto_attempted || state.napiprojekt_manual_request ||
               state.napiprojekt_upload_attempted || state.opensubtitles_auto_attempted);
  EXPECT_EQ(state.napiprojekt_request_kind, 0);
  EXPECT_TRUE(state.napiprojekt_request_media_path.empty() && state.opensubtitles_results.empty() &&
              state.opensubtitles_results_media_path.empty() && state.subtitle_result_links.empty());
  EXPECT_EQ(state.opensubtitles_offer_index, 0u);
  EXPECT_FALSE(host.notice_visible);
}

TEST_F(SubtitleCoordinationTest, OnlyAKnownLongLocalVideoWithoutSubtitlesIsSearchedAutomatically) {
  const struct {
    const char* what;
    // Captureless lambdas convert to this plain function pointer; each one spoils a single
    // condition of an otherwise searchable film.
    void (*arrange)(PlayerState&, FakeHost&);
    bool searched;
  } cases[] = {
      {"a 21-minute film", [](PlayerState&, FakeHost&) {}, true},
      {"a 19-minute film", [](PlayerState&, FakeHost& h) { h.length_ms = 19 * kMinute; }, false},
      {"exactly 20 minutes", [](PlayerState&, FakeHost& h) { h.length_ms = 20 * kMinute; }, false},
      {"a camera's recording", [](PlayerState& s, FakeHost&) { s.media_path = L"/DCIM/GOPR0001.MP4"; }, false},
      {"tracks not yet known", [](PlayerState& s, FakeHost&) { s.tracks_known = false; }, false},
      {"audio only", [](PlayerState& s, FakeHost&) { s.audio_only = true; }, false},
      {"a network stream", [](PlayerState& s, FakeHost&) { s.media_path = L"http://x/film.mkv"; }, false},
      {"subtitles on", [](PlayerState& s, FakeHost&) { s.external_subtitle_path = L"/f.srt"; }, false},
      {"OpenSubtitles off", [](PlayerState& s, FakeHost&) { s.settings.sub_os = false; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new state and host per row, because the attempted flag set by one row would block the
    // search in the next.
    PlayerState fresh;
    fresh.media_path = state.media_path;
    fresh.tracks_known = true;
    fresh.media_opened_ms = 10000;
    FakeHost fresh_host;
    c.arrange(fresh, fresh_host);
    // The film opened at 10000, so 12999 is 2999 ms later and too early, while 13000 is exactly
    // 3000 ms and starts the search. The two later calls must add nothing.
    for (uint64_t at : {10000u, 12999u, 13000u, 13500u, 20000u}) {
      fresh_host.now_ms = at;
      player_core::MaybeStartAutomaticSubtitleTasks(&fresh, fresh_host);
      if (at == 12999u) {
        EXPECT_TRUE(fresh_host.started.empty()) << "not before 3 s";
      }
    }
    EXPECT_EQ(fresh_host.started, c.searched ? std::vector<std::string>{"os-search auto=1 dl=0"}
                                             : std::vector<std::string>{});
  }
}

// The camera file name blocks the automatic search, not the manual one. The flag auto=0 in the
// record shows which path made the request.
TEST_F(SubtitleCoordinationTest, ACamerasRecordingCanStillBeSearchedByTheUser) {
  state.media_path = L"/DCIM/GOPR0001.MP4";
  Tick(20000);
  EXPECT_TRUE(host.started.empty());
  EXPECT_TRUE(player_core::StartManualOpenSubtitlesSearch(&state, host));
  EXPECT_EQ(host.started, std::vector<std::string>{"os-search auto=0 dl=0"});
  EXPECT_EQ(host.shown, std::vector<std::wstring>{L"OpenSubtitles: wyszukiwanie..."});
}

TEST_F(SubtitleCoordinationTest, PolishAutomaticRequestsFallFromNapisy24ToNapiProjektToOpenSubtitles) {
  host.polish = true;
  // Makes the last step of the chain ask for an automatic download, seen as dl=1; left at its
  // default, as in the next test, it gives dl=0.
  state.settings.sub_os2 = true;
  Tick(13000);
  EXPECT_EQ(host.started, std::vector<std::string>{"n24-download auto=1"});
  Tick(14000);
  EXPECT_EQ(host.started.size(), 1u) << "one automatic request per media";
  // The last field marks the request as automatic. Not finding anything then moves on to
  // NapiProjekt without a message.
  host.n24.push_back({napisy24::UpdateType::kNotFound, state.media_path, {}, {}, {}, true});
  ApplyAll();
  EXPECT_EQ(host.started.back(), "napi");
  // A connection error moves the chain on just as a missing subtitle does.
  host.napi.push_back({napiprojekt::UpdateType::kConnectionError, state.media_path, {}});
  ApplyAll();
  EXPECT_EQ(host.started.back(), "os-search auto=1 dl=1");
  EXPECT_TRUE(host.shown.empty()) << "automatic requests fail silently";
  EXPECT_TRUE(state.napisy24_auto_attempted && state.napiprojekt_auto_attempted &&
              state.opensubtitles_auto_attempted);
}

TEST_F(SubtitleCoordinationTest, WithoutNapisy24NapiProjektComesFirstAndOpenSubtitlesWhenItCannotStart) {
  host.polish = true;
  // With the Napisy24 check off the chain begins at NapiProjekt. Its refused start is not waited
  // out: the same tick goes on to OpenSubtitles, so both appear after one call.
  state.settings.sub_napisy24_check = false;
  host.napi_starts = false;
  Tick(13000);
  EXPECT_EQ(host.started, (std::vector<std::string>{"napi", "os-search auto=1 dl=0"}));
}

TEST_F(SubtitleCoordinationTest, ARefusedNapisy24StartIsTriedAgainOnTheNextCall) {
  host.polish = true;
  // A refusal must not set napisy24_auto_attempted, or the tick 500 ms later would skip the
  // request. Unlike a refused NapiProjekt start, it does not pass on to the next service.
  host.n24_starts = false;
  Tick(13000);
  host.n24_starts = true;
  Tick(13500);
  EXPECT_EQ(host.started, (std::vector<std::string>{"n24-download auto=1", "n24-download auto=1"}));
  EXPECT_TRUE(state.napisy24_auto_attempted);
}

TEST_F(SubtitleCoordinationTest, FindsForAMediaThatGotSubtitlesMeanwhileAreDropped) {
  host.polish = true;
  // One stored result makes offer index 0 valid, so the offer below is dropped because of the
  // selected track and not because of its index.
  state.opensubtitles_results = {Hit(L"a")};
  state.opensubtitles_results_media_path = state.media_path;
  SelectTrack();  // the user chose a track while the searches ran
  host.n24.push_back({napisy24::UpdateType::kFound, state.media_path, L".srt", {}, {'x'}, true});
  host.napi.push_back({napiprojekt::UpdateType::kFound, state.media_path, {'y'}});
  host.os.push_back({opensubtitles::UpdateType::kOffer, state.media_path, {}, {}, {}, {}, 0, true});
  // An automatic "not found" would normally start NapiProjekt; with a track selected it must not.
  host.n24.push_back({napisy24::UpdateType::kNotFound, state.media_path, {}, {}, {}, true});
  ApplyAll();
  EXPECT_EQ(state.subtitle_notice_kind, 0);
  EXPECT_FALSE(host.notice_visible);
  EXPECT_TRUE(host.started.empty()) << "no fallback once the media has subtitles";
}

TEST_F(SubtitleCoordinationTest, ChoosingNoneMakesALaterFindOffered) {
  host.polish = true;
  SelectTrack();
  // The track stays in the list as selected, but the disabled flag makes the media count as having
  // no subtitles, so a find is worth offering again.
  player_core::SelectSubtitleTrackState(state, "none");
  host.n24.push_back({napisy24::UpdateType::kFound, state.media_path, L".srt", {}, {'x'}, true});
  ApplyAll();
  // The kind names the service behind the notice: 1 is Napisy24, 2 NapiProjekt and 3 an
  // OpenSubtitles offer. Kind 0 means no notice.
  EXPECT_EQ(state.subtitle_notice_kind, 1);
  EXPECT_EQ(state.subtitle_notice_bytes, std::vector<uint8_t>{'x'});
  EXPECT_TRUE(host.notice_visible);
}

TEST_F(SubtitleCoordinationTest, RecordsOfAnotherMediaAreDroppedWithoutAnyText) {
  const std::wstring old = L"/filmy/Stary.mkv";
  // Queued as manual (last field false), which would normally show a text, so the silence can come
  // only from the media path that does not match.
  host.n24.push_back({napisy24::UpdateType::kNotFound, old, {}, {}, {}, false});
  host.n24.push_back({napisy24::UpdateType::kDownloaded, old, L".srt", {}, {'x'}, false});
  host.napi.push_back({napiprojekt::UpdateType::kFound, old, {'y'}});
  host.os.push_back({opensubtitles::UpdateType::kResults, old, {Hit(L"a")}, {}, {}, {}, 0, false});
  ApplyAll();
  EXPECT_TRUE(host.shown.empty());
  EXPECT_TRUE(host.saved.empty());
  EXPECT_TRUE(state.opensubtitles_results.empty());
  EXPECT_EQ(state.subtitle_notice_kind, 0);
}

TEST_F(SubtitleCoordinationTest, AnOfferPastTheStoredResultsIsIgnored) {
  state.opensubtitles_results = {Hit(L"a")};
  // Index 1 with one stored result is one past the end. Index 0 in the second offer is the last
  // valid one.
  host.os.push_back({opensubtitles::UpdateType::kOffer, state.media_path, {}, {}, {}, {}, 1, true});
  ApplyAll();
  EXPECT_EQ(state.subtitle_notice_kind, 0);
  host.os.push_back({opensubtitles::UpdateType::kOffer, state.media_path, {}, {}, {}, {}, 0, true});
  ApplyAll();
  EXPECT_EQ(state.subtitle_notice_kind, 3);
  EXPECT_EQ(state.opensubtitles_offer_index, 0u);
  EXPECT_TRUE(host.notice_visible);
}

TEST_F(SubtitleCoordinationTest, SearchResultsReplaceTheListAndOnlyAManualSearchSaysSo) {
  // The automatic search fills the list without a word; its only trace is in the state.
  host.os.push_back({opensubtitles::UpdateType::kResults, state.media_path, {Hit(L"a"), Hit(L"b")}, {}, {}, {}, 0, true});
  ApplyAll();
  EXPECT_EQ(state.opensubtitles_results.size(), 2u);
  EXPECT_EQ(state.opensubtitles_results_media_path, state.media_path);
  EXPECT_TRUE(host.shown.empty());
  // Four records, three texts: no results, one result and a manual error each speak, while the
  // automatic error at the end stays silent.
  host.os.push_back({opensubtitles::UpdateType::kResults, state.media_path, {}, {}, {}, {}, 0, false});
  host.os.push_back({opensubtitles::UpdateType::kResults, state.media_path, {Hit(L"c")}, {}, {}, {}, 0, false});
  host.os.push_back({opensubtitles::UpdateType::kConnectionError, state.media_path, {}, {}, {}, {}, 0, false});
  host.os.push_back({opensubtitles::UpdateType::kConnectionError, state.media_path, {}, {}, {}, {}, 0, true});
  ApplyAll();
  EXPECT_EQ(host.shown, (std::vector<std::wstring>{L"OpenSubtitles: nie znaleziono napisów!",
                                                   L"OpenSubtitles: znaleziono napisy!",
                                                   L"Brak połączenia z internetem!"}));
  // The one result left is "c". Each result record replaces the whole list, and the connection
  // errors after it leave the list alone.
  EXPECT_EQ(state.opensubtitles_results.size(), 1u);
}

TEST_F(SubtitleCoordinationTest, ADownloadedResultIsStoredAttachedAndRemembersItsLink) {
  // A notice is open before the download arrives, to show that a finished download also closes it.
  state.subtitle_notice_kind = 3;
  host.notice_visible = true;
  host.os.push_back({opensubtitles::UpdateType::kDownloaded, state.media_path, {}, L"http://127.0.0.1/z",
                     L".srt", {'s'}, 0, false});
  ApplyAll();
  EXPECT_EQ(host.saved, std::vector<std::wstring>{L"/filmy/Film.mkv|.srt|s"});
  EXPECT_EQ(host.attached, std::vector<std::wstring>{L"/filmy/Film.srt"});
  EXPECT_EQ(host.refreshes, 1);
  // The link is filed under the stored subtitle's path, not the film's, so a file on disk can be
  // traced back to the result it came from.
  EXPECT_EQ(state.subtitle_result_links.at(L"/filmy/Film.srt"), L"http://127.0.0.1/z");
  EXPECT_EQ(state.subtitle_notice_kind, 0);
  EXPECT_FALSE(host.notice_visible);
  EXPECT_EQ(host.shown, std::vector<std::wstring>{L"OpenSubtitles: napisy pobrane!"});
}

TEST_F(SubtitleCoordinationTest, StoringOrAttachingFailuresAreTold) {
  // A link left by an earlier download to the same path. Napisy24 now writes other content there,
  // so the link has to go even though attaching fails afterwards.
  state.subtitle_result_links[L"/filmy/Film.srt"] = L"stary";
  host.attach_ok = false;
  host.n24.push_back({napisy24::UpdateType::kDownloaded, state.media_path, L".srt", {}, {'x'}, false});
  ApplyAll();
  EXPECT_TRUE(state.subtitle_result_links.empty()) << "the stored file no longer holds that result";
  host.save_ok = false;
  host.n24.push_back({napisy24::UpdateType::kDownloaded, state.media_path, L".srt", {}, {'x'}, false});
  // A write error reported by the job and a failed save in the glue give the same text, which is
  // why it is expected twice.
  host.n24.push_back({napisy24::UpdateType::kFileWriteError, state.media_path, {}, {}, {}, false});
  ApplyAll();
  EXPECT_EQ(host.shown, (std::vector<std::wstring>{L"Nie udało się wczytać napisów", L"Błąd zapisu do pliku!",
                                                   L"Błąd zapisu do pliku!"}));
  // The media state is refreshed only after a successful attach, and none succeeds here.
  EXPECT_EQ(host.refreshes, 0);
}

TEST_F(SubtitleCoordinationTest, ASubtitleTheJobSavedIsAttached) {
  // The job has already written this file: the fourth field holds its path, which is attached as
  // it stands, and the byte field stays empty.
  host.n24.push_back({napisy24::UpdateType::kSaved, state.media_path, {}, L"/filmy/Film.1.srt", {}, false});
  ApplyAll();
  EXPECT_EQ(host.attached, std::vector<std::wstring>{L"/filmy/Film.1.srt"});
  EXPECT_EQ(host.shown, std::vector<std::wstring>{L"Napisy pobrane"});
  EXPECT_EQ(host.refreshes, 1);
}

TEST_F(SubtitleCoordinationTest, AcceptingAHeldSubtitleStoresItAndNamesTheService) {
  const struct {
    int32_t kind;
    const wchar_t* text;
  } cases[] = {{1, L"Napisy24: napisy pobrane"}, {2, L"NapiProjekt: napisy pobrane"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    FakeHost fresh;
    // The state is shared by both rows and the first acceptance clears it, so every notice field
    // is filled again on each pass.
    state.subtitle_notice_kind = c.kind;
    state.subtitle_notice_media_path = state.media_path;
    // An extension other than .srt shows that the held value reaches the stored file's name.
    state.subtitle_notice_extension = L".ass";
    state.subtitle_notice_bytes = {'a'};
    fresh.notice_visible = true;
    player_core::DownloadBufferedSubtitle(&state, fresh);
    EXPECT_EQ(fresh.saved, std::vector<std::wstring>{L"/filmy/Film.mkv|.ass|a"});
    EXPECT_EQ(fresh.shown, std::vector<std::wstring>{c.text});
    EXPECT_EQ(state.subtitle_notice_kind, 0);
    EXPECT_TRUE(state.subtitle_notice_bytes.empty());
    EXPECT_FALSE(fresh.notice_visible);
  }
}

TEST_F(SubtitleCoordinationTest, AFailedStoreKeepsTheNoticeAndANoticeOfAnotherMediaDoesNothing) {
  state.subtitle_notice_kind = 2;
  state.subtitle_notice_media_path = state.media_path;
  state.subtitle_notice_extension = L".srt";
  state.subtitle_notice_bytes = {'a'};
  host.save_ok = false;
  player_core::DownloadBufferedSubtitle(&state, host);
  // Kind and bytes survive the failed save, so the user can accept the same subtitle again.
  EXPECT_EQ(state.subtitle_notice_kind, 2);
  EXPECT_EQ(state.subtitle_notice_bytes, std::vector<uint8_t>{'a'});
  EXPECT_EQ(host.shown, std::vector<std::wstring>{L"Błąd zapisu do pliku!"});
  // Saving would work again, so the old media path is the only thing left to stop the second call.
  host.save_ok = true;
  host.shown.clear();
  state.subtitle_notice_media_path = L"/filmy/Stary.mkv";
  player_core::DownloadBufferedSubtitle(&state, host);
  EXPECT_TRUE(host.shown.empty());
  // The single entry comes from the first call, since the fake records a save before it reports
  // failure.
  EXPECT_EQ(host.saved.size(), 1u);
}

TEST_F(SubtitleCoordinationTest, AnOfferedResultIsDownloadedOrTheRefusalIsTold) {
  state.opensubtitles_results = {Hit(L"a"), Hit(L"b")};
  state.subtitle_notice_kind = 3;
  state.subtitle_notice_media_path = state.media_path;
  // Picks the second of the two results, so the recorded link must be "b". The notice's own media
  // path ties the offer to the film.
  state.opensubtitles_offer_index = 1;
  host.notice_visible = true;
  player_core::DownloadBufferedSubtitle(&state, host);
  EXPECT_EQ(host.started, std::vector<std::string>{"os-download b"});
  EXPECT_FALSE(host.notice_visible);
  // Starting the download hid the notice but left its state, so accepting can be repeated. Now the
  // start is refused twice: once while busy, which says a download is running, and once while
  // idle, which blames the connection.
  host.os_starts = false;
  host.os_busy = true;
  player_core::DownloadBufferedSubtitle(&state, host);
  host.os_busy = false;
  player_core::DownloadBufferedSubtitle(&state, host);
  EXPECT_EQ(host.shown, (std::vector<std::wstring>{L"OpenSubtitles: trwa pobieranie",
                                                   L"Problem z połączeniem, spróbuj ponownie później..."}));
}

TEST_F(SubtitleCoordinationTest, ManualRequestsTellWhatHappened) {
  const struct {
    const char* what;
    void (*arrange)(PlayerState&, FakeHost&);
    // Expected in started is the return value of this call, not an entry in the host's list; shown
    // holds all the texts, and an empty list means the refusal is silent.
    bool (*request)(PlayerState&, FakeHost&);
    bool started;
    std::vector<std::wstring> shown;
  } cases[] = {
      {"search refused while busy", [](PlayerState&, FakeHost& h) { h.os_starts = false; h.os_busy = true; },
       [](PlayerState& s, FakeHost& h) { return player_core::StartManualOpenSubtitlesSearch(&s, h); },
       false, {L"OpenSubtitles: wyszukiwanie..."}},
      {"search refused while idle", [](PlayerState&, FakeHost& h) { h.os_starts = false; },
       [](PlayerState& s, FakeHost& h) { return player_core::StartManualOpenSubtitlesSearch(&s, h); },
       false, {L"Najpierw otwórz film."}},
      {"result download started",
       [](PlayerState& s, FakeHost&) { s.opensubtitles_results.resize(1); s.opensubtitles_results_media_path = s.media_path; },
       [](PlayerState& s, FakeHost& h) { return player_core::StartOpenSubtitlesResultDownload(&s, h, 0); },
       true, {L"OpenSubtitles: wyszukiwanie..."}},
      {"result download of an old media's results", [](PlayerState& s, FakeHost&) { s.opensubtitles_results.resize(1); },
       [](PlayerState& s, FakeHost& h) { return player_core::StartOpenSubtitlesResultDownload(&s, h, 0); },
       false, {}},
      {"result download past the list", [](PlayerState& s, FakeHost&) { s.opensubtitles_results_media_path = s.media_path; },
       [](PlayerState& s, FakeHost& h) { return player_core::StartOpenSubtitlesResultDownload(&s, h, 0); },
       false, {}},
      {"NapiProjekt download", [](PlayerState&, FakeHost&) {},
       [](PlayerState& s, FakeHost& h) { return player_core::StartNapiProjektDownload(&s, h); },
       true, {L"NapiProjekt: wyszukiwanie napisów..."}},
      {"NapiProjekt download refused", [](PlayerState&, FakeHost& h) { h.napi_starts = false; },
       [](PlayerState& s, FakeHost& h) { return player_core::StartNapiProjektDownload(&s, h); },
       false, {L"Problem z połączeniem, spróbuj ponownie później..."}},
      {"NapiProjekt download of a stream", [](PlayerState& s, FakeHost&) { s.media_path = L"https://x/y"; },
       [](PlayerState& s, FakeHost& h) { return player_core::StartNapiProjektDownload(&s, h); },
       false, {L"Brak otwartego filmu"}},
      {"NapiProjekt upload without a subtitle", [](PlayerState&, FakeHost&) {},
       [](PlayerState& s, FakeHost& h) { return player_core::StartNapiProjektUpload(&s, h, true); },
       false, {L"Brak napisów do wysłania"}},
      {"NapiProjekt upload with a subtitle", [](PlayerState& s, FakeHost&) { s.external_subtitle_path = L"/f.srt"; },
       [](PlayerState& s, FakeHost& h) { return player_core::StartNapiProjektUpload(&s, h, true); },
       false, {L"Nie znaleziono NapiProjektu"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Neither tracks_known nor an opening time is set, because manual requests do not wait for
    // them.
    PlayerState fresh;
    fresh.media_path = state.media_path;
    FakeHost fresh_host;
    c.arrange(fresh, fresh_host);
    EXPECT_EQ(c.request(fresh, fresh_host), c.started);
    EXPECT_EQ(fresh_host.shown, c.shown);
  }
}

TEST_F(SubtitleCoordinationTest, AManualNapiProjektRequestOffersWhatItFindsEvenWithSubtitlesOn) {
  SelectTrack();
  ASSERT_TRUE(player_core::StartNapiProjektDownload(&state, host));
  // While the request runs, the state keeps its kind and the media it was made for; the answer
  // must clear both, as checked below.
  EXPECT_EQ(state.napiprojekt_request_kind, 1);
  EXPECT_EQ(state.napiprojekt_request_media_path, state.media_path);
  host.napi.push_back({napiprojekt::UpdateType::kFound, state.media_path, {'n'}});
  ApplyAll();
  EXPECT_EQ(state.subtitle_notice_kind, 2);
  // The record carries no extension, so the glue fills in .srt itself.
  EXPECT_EQ(state.subtitle_notice_extension, L".srt");
  EXPECT_FALSE(state.napiprojekt_manual_request);
  EXPECT_EQ(state.napiprojekt_request_kind, 0);
  EXPECT_TRUE(state.napiprojekt_request_media_path.empty());
  // A second request after the first was settled. This time nothing is found, and being manual it
  // says so instead of falling back, and still clears the manual flag.
  ASSERT_TRUE(player_core::StartNapiProjektDownload(&state, host));
  host.napi.push_back({napiprojekt::UpdateType::kNotFound, state.media_path, {}});
  ApplyAll();
  EXPECT_EQ(host.shown.back(), L"Nie znaleziono napisów");
  EXPECT_FALSE(state.napiprojekt_manual_request);
}

TEST_F(SubtitleCoordinationTest, AnExternalSubtitleIsSentToNapisy24OnceAMinuteAfterOpening) {
  host.polish = true;
  host.length_ms = kMinute;  // too short for the automatic download
  state.external_subtitle_path = L"/filmy/Film.srt";
  // Opened at 10000, the film is 59999 ms old here and exactly 60000 ms old at the next tick, when
  // the upload starts. The tick at 80000 must not send it again.
  Tick(69999);
  EXPECT_TRUE(host.started.empty());
  Tick(70000);
  Tick(80000);
  EXPECT_EQ(host.started, std::vector<std::string>{"n24-upload"});
  EXPECT_TRUE(state.napisy24_upload_attempted);
}

TEST_F(SubtitleCoordinationTest, WithNapiProjektUploadsChosenInsteadNothingIsSentOrShown) {
  host.polish = true;
  // Keeps the automatic download out of the way, so an entry in started could come only from an
  // upload.
  host.length_ms = kMinute;
  state.settings.sub_napisy24_upload = false;
  state.settings.sub_napi_upload = true;
  state.external_subtitle_path = L"/filmy/Film.srt";
  Tick(70000);
  Tick(80000);
  EXPECT_TRUE(host.started.empty());
  EXPECT_TRUE(host.shown.empty());
  // The flag stays unset as well, so no attempt was made and hidden.
  EXPECT_FALSE(state.napiprojekt_upload_attempted);
}

TEST_F(SubtitleCoordinationTest, ATranslationReplacesTheTextsAndANullStateDoesNothing) {
  host.translated = L"Searching";
  EXPECT_TRUE(player_core::StartManualOpenSubtitlesSearch(&state, host));
  EXPECT_EQ(host.shown, std::vector<std::wstring>{L"Searching"});
  EXPECT_FALSE(player_core::StartManualOpenSubtitlesSearch(nullptr, host));
  EXPECT_FALSE(player_core::StartNapiProjektDownload(nullptr, host));
  player_core::MaybeStartAutomaticSubtitleTasks(nullptr, host);
  player_core::ResetSubtitleServiceMediaState(nullptr, host);
  player_core::DownloadBufferedSubtitle(nullptr, host);
  // The record must still be queued afterwards: with a null state the function returns before
  // popping, so no answer is lost.
  host.os.push_back({});
  player_core::ApplyOpenSubtitlesUpdates(nullptr, host);
  EXPECT_EQ(host.os.size(), 1u);
  // The one entry is the manual search at the top; none of the null calls started anything.
  EXPECT_EQ(host.started.size(), 1u);
}

}  // namespace
