// The owned-voice notice and the voice sample of the voice-over presenter, on the committed
// settings form, with jobs that really run and HTTP the test answers; no player is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "core/field_scramble.h"
#include "lector/sub_hash.h"
#include "tests/lector/presenter_job_fixture.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace {

using player_core::RozoziZIUpdate;
using test::PresenterJobHost;
using test::SentRequest;

constexpr wchar_t kMovie[] = L"/filmy/Film.2010.mkv";
// The limit is 20 minutes, 1 200 000 ms, and a movie must be longer than that; this is the
// shortest length that is still asked about.
constexpr int64_t kLongMs = 1'200'001;
// A multipart form field as it stands in the request body: header, blank line, value. The closing
// line end keeps a longer value that begins with the same word from matching.
constexpr char kCheck[] = "name=\"postAction\"\r\n\r\nCheck\r\n";
constexpr char kDownload[] = "name=\"postAction\"\r\n\r\nDownload\r\n";
// These bytes do not have to be playable, so tests that expect them to arrive as a voice turn
// level matching off first.
constexpr char kVoice[] = "ID3 the voice's bytes";

// Stands in for the root's frame loop: a test changes the player state, the form or the clock,
// runs passes by hand and then looks at the requests sent and at the notice. The defaults describe
// a movie that is asked about and has an owned voice.
class NoticeTest : public test::PresenterJobTest {
 protected:
  void SetUp() override {
    PresenterJobTest::SetUp();
    WithAccount();
    OpenMovie(kMovie, kLongMs);
    // The replies are read from the members when a request arrives, so a test can change them
    // after SetUp. Anything that is not a download gets the check's reply.
    host_.SetAnswer([this](const SentRequest& r) {
      if (r.Has(kDownload)) return PresenterJobHost::Reply(200, download_reply_);
      return PresenterJobHost::Reply(200, owned_reply_);
    });
  }

  bool Checked(const char* name) {
    bool out = false;
    ui::fmx::get_node_checked(settings_.get(), name, &out);
    return out;
  }
  // Only the player state changes here; the presenter finds out about the movie in its next pass.
  // The path joins host_.files because a path that is not there counts as a network address and is
  // not asked about.
  void OpenMovie(const std::wstring& path, int64_t length_ms) {
    state_.media_path = path;
    state_.media_length_ms = length_ms;
    state_.audio_only = false;
    state_.tracks_known = true;
    host_.files.insert(path);
  }
  // One frame-loop pass: the notice, then the updates, as the root runs them.
  void Pass(bool subtitle_notice = false) {
    presenter_.PollMovieNotice(subtitle_notice);
    presenter_.ApplyPendingUiUpdates();
  }
  // A pass, the end of the job it started, the pass that applies its result and the one
  // that shows it.
  void PassAndFinish(bool subtitle_notice = false) {
    Pass(subtitle_notice);
    // Without this wait the next pass could come before the result is queued, and there would be
    // nothing to apply.
    PresenterJobHost::WaitIdle(presenter_.notice_controller());
    Pass(subtitle_notice);
    Pass(subtitle_notice);
  }
  // Downloads hand the voice on unmeasured, as with a digital audio output.
  void WithoutLevelMatching() { state_.settings.audio_spdif = true; }

  std::string owned_reply_ = "OWNED|7|-1";
  std::string download_reply_ = kVoice;
};

TEST_F(NoticeTest, AnOwnedVoiceShowsTheNoticeFor7Seconds) {
  PassAndFinish();
  EXPECT_EQ(host_.Count(kCheck), 1u);
  EXPECT_TRUE(presenter_.HasOwnedMovie(presenter_.BuildSnapshot(false)));
  EXPECT_TRUE(presenter_.notice_visible());
  // The notice opens at some time t: at t + 6999 it still shows, and at t + 7000 it is gone.
  host_.now_ms += 6999;
  Pass();
  EXPECT_TRUE(presenter_.notice_visible());
  host_.now_ms += 1;
  Pass();
  EXPECT_FALSE(presenter_.notice_visible());
  host_.now_ms += 60000;
  Pass();
  EXPECT_FALSE(presenter_.notice_visible()) << "once per movie";
  EXPECT_EQ(host_.Count(kCheck), 1u) << "one check per movie";
}

TEST_F(NoticeTest, NoOwnedVoiceNoNotice) {
  owned_reply_ = "NONE";
  PassAndFinish();
  EXPECT_FALSE(presenter_.notice_visible());
  EXPECT_FALSE(presenter_.HasOwnedMovie(presenter_.BuildSnapshot(false)));
  EXPECT_TRUE(presenter_.ActivateMovieNotice()) << "the caller opens the settings";
}

TEST_F(NoticeTest, AFailedCheckShowsNothing) {
  int movie = 0;
  // The first reply has a line end too many, the second has no id, the third has a letter in the
  // id and the last has a track number too large for its type. All of them are failures rather
  // than a "no".
  for (const char* reply : {"NONE\n", "OWNED||1", "OWNED|12a|1", "OWNED|1|99999999999999999999999999999999999999"}) {
    SCOPED_TRACE(reply);
    owned_reply_ = reply;
    // A movie is checked once, so reusing the path would leave the later replies without a
    // request.
    OpenMovie(L"/filmy/" + std::to_wstring(++movie) + L".mkv", kLongMs);  // a fresh movie each time
    PassAndFinish();
    EXPECT_FALSE(presenter_.notice_visible());
  }
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(NoticeTest, OnlyLongLocalVideosWithAnAccountAreAsked) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    bool asked;
  };
  const Case cases[] = {
      {"20 minutes exactly", [this] { state_.media_length_ms = 1'200'000; }, false},
      {"one millisecond more", [] {}, true},
      {"19 minutes", [this] { state_.media_length_ms = 19 * 60'000; }, false},
      {"no e-mail", [this] { SetText("eRozoziZIUserEmail", L""); }, false},
      {"no code", [this] { SetText("eRozoziZIUserCode", L""); }, false},
      {"a network address", [this] { host_.files.clear(); }, false},
      {"audio only", [this] { state_.audio_only = true; }, false},
      {"tracks not known yet", [this] { state_.tracks_known = false; }, false},
      {"a camera's name", [this] { OpenMovie(L"/filmy/GOPR0001.MP4", kLongMs); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's presenter is stopped because each case attaches one of its own to the same
    // state and form.
    presenter_.Shutdown();
    host_.SetAnswer([](const SentRequest&) { return PresenterJobHost::Reply(200, "NONE"); });
    // The host keeps the requests of all the rounds, so only the growth counts.
    const size_t before = host_.Count(kCheck);
    // A new presenter has not asked about any movie yet, so the same path can serve in every case.
    player_core::RozoziZIPresenter presenter(host_);
    presenter.Attach(&state_, settings_.get(), nullptr);
    // This puts back what the previous case changed: the account fields, the length, the flags and
    // the entry in host_.files. The case's own change must come after it.
    WithAccount();
    OpenMovie(kMovie, kLongMs);
    c.setup();
    presenter.PollMovieNotice(false);
    PresenterJobHost::WaitIdle(presenter.notice_controller());
    EXPECT_EQ(host_.Count(kCheck) - before, c.asked ? 1u : 0u);
    presenter.Shutdown();
  }
}

TEST_F(NoticeTest, EditingTheCodeDropsTheResultAndAsksAgain) {
  // The form sends the code scrambled, so the new code is recognised by its scrambled form.
  const std::string new_code = player_core::ScrambleField("5678");
  // The two codes get opposite answers, so a result credited to the wrong account would show up as
  // an owned movie.
  host_.SetAnswer([new_code](const SentRequest& r) {
    return PresenterJobHost::Reply(200, r.HasField("c", new_code) ? "NONE" : "OWNED|7|-1");
  });
  Pass();
  PresenterJobHost::WaitIdle(presenter_.notice_controller());
  SetText("eRozoziZIUserCode", L"5678");  // the owned answer for 1234 is still queued
  // The pass polls the notice before it applies updates, so the changed code is noticed while the
  // old answer still waits in the queue.
  Pass();
  PresenterJobHost::WaitIdle(presenter_.notice_controller());
  Pass();
  EXPECT_FALSE(presenter_.HasOwnedMovie(presenter_.BuildSnapshot(false))) << "the old account's result is dropped";
  const auto sent = host_.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[1].HasField("c", new_code)) << "asked again with the new code";
}

TEST_F(NoticeTest, TheSubtitleNoticeOpensTheWindowEvenWithoutAnAccount) {
  SetText("eRozoziZIUserCode", L"");
  Pass(true);
  EXPECT_TRUE(presenter_.notice_visible());
  host_.now_ms += 3000;
  Pass(true);
  EXPECT_TRUE(presenter_.notice_visible()) << "still the same appearance";
  // 3000 and 4000 ms add up to the 7 seconds, counted from the opening and not from the last pass.
  host_.now_ms += 4000;
  Pass(true);
  EXPECT_FALSE(presenter_.notice_visible());
  // One pass without the subtitle notice ends its appearance; without it the next call would be
  // the same appearance going on, and the window would stay closed.
  Pass(false);
  Pass(true);
  EXPECT_TRUE(presenter_.notice_visible()) << "a new appearance opens it again";
  EXPECT_TRUE(presenter_.ActivateMovieNotice()) << "no owned voice: the settings open";
  EXPECT_TRUE(presenter_.ActivateNarratorMenu());
  EXPECT_TRUE(host_.Sent().empty());
}

TEST_F(NoticeTest, TheSubtitleNoticeOfAnAudioFileOpensNothing) {
  // Only the audio flag differs from the test above, where the same pass opened the window.
  state_.audio_only = true;
  Pass(true);
  EXPECT_FALSE(presenter_.notice_visible());
}

TEST_F(NoticeTest, TheButtonFetchesTheOwnedVoiceOnce) {
  WithoutLevelMatching();
  PassAndFinish();
  ASSERT_TRUE(presenter_.notice_visible());
  // False means the presenter dealt with the press itself by starting the download; true would ask
  // the caller to open the settings.
  EXPECT_FALSE(presenter_.ActivateMovieNotice());
  EXPECT_FALSE(presenter_.notice_visible()) << "hidden while the download runs";
  EXPECT_FALSE(presenter_.ActivateMovieNotice()) << "no second download";
  PresenterJobHost::WaitIdle(presenter_.notice_controller());
  EXPECT_EQ(host_.Count(kDownload), 1u);
  const auto sent = host_.Sent();
  EXPECT_TRUE(sent.back().HasField("id", "7"));

  // The voice arrives as a temporary file in the private folder for the narrator.
  const auto updates = presenter_.notice_controller().TakePendingUpdates();
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].kind, player_core::kRozoziZIAddAiVoice);
  // The track is the -1 of the check's reply, carried through to the voice.
  EXPECT_EQ(updates[0].track_index, -1);
  EXPECT_TRUE(updates[0].flag);
  const std::filesystem::path file = std::string(updates[0].text.begin(), updates[0].text.end());
  EXPECT_EQ(file.parent_path(), std::filesystem::path(host_.scope.path()));
  EXPECT_EQ(test::ReadAll(file), kVoice);
  // Taking the update also takes over its temporary file, so the test has to delete it.
  std::filesystem::remove(file);
}

TEST_F(NoticeTest, TheMenuEntryFetchesAnOwnedVoice) {
  WithoutLevelMatching();
  PassAndFinish();
  EXPECT_FALSE(presenter_.ActivateNarratorMenu());
  PresenterJobHost::WaitIdle(presenter_.notice_controller());
  EXPECT_EQ(host_.Count(kDownload), 1u);
  // The test is about the request, but the voice file it left in the private folder still has to
  // go.
  for (const auto& u : presenter_.notice_controller().TakePendingUpdates()) {
    if (u.kind == player_core::kRozoziZIAddAiVoice) std::filesystem::remove(std::string(u.text.begin(), u.text.end()));
  }
}

TEST_F(NoticeTest, AFailedDownloadShowsTheConnectionErrorAndMayBeTriedAgain) {
  PassAndFinish();
  // An empty body with status 200 counts as a failed download.
  download_reply_.clear();
  EXPECT_FALSE(presenter_.ActivateMovieNotice());
  PresenterJobHost::WaitIdle(presenter_.notice_controller());
  // The failure waits in the queue until a pass applies it, and only then does the message reach
  // the host.
  Pass();
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], L"Problem z połączeniem, spróbuj ponownie później...");
  EXPECT_TRUE(std::filesystem::is_empty(host_.scope.path()));
  // The owned result outlives the failure, so a second press starts another download instead of
  // opening the settings.
  EXPECT_FALSE(presenter_.ActivateMovieNotice());
  PresenterJobHost::WaitIdle(presenter_.notice_controller());
  EXPECT_EQ(host_.Count(kDownload), 2u);
}

TEST_F(NoticeTest, ANoticeJobWithoutPlatformFailsLikeTheService) {
  // The host gives the job no platform, so it cannot even send its request; the outcome must match
  // that of a failed check.
  host_.refuse_platforms = true;
  PassAndFinish();
  EXPECT_TRUE(host_.messages.empty()) << "a failed check is silent";
  EXPECT_FALSE(presenter_.HasOwnedMovie(presenter_.BuildSnapshot(false)));
}

TEST_F(NoticeTest, AMediaChangeDuringADownloadDropsItsVoice) {
  WithoutLevelMatching();
  PassAndFinish();
  EXPECT_FALSE(presenter_.ActivateMovieNotice());
  PresenterJobHost::WaitIdle(presenter_.notice_controller());
  // No pass has run since the download ended, so its voice is still queued when the movie changes.
  OpenMovie(L"/filmy/Inny.mkv", kLongMs);
  Pass();
  ASSERT_EQ(host_.removed.size(), 1u) << "the voice of the old movie is removed";
  const std::filesystem::path file = std::string(host_.removed[0].begin(), host_.removed[0].end());
  EXPECT_EQ(file.parent_path(), std::filesystem::path(host_.scope.path()));
  // The host only notes the path it was told to remove; the file itself is still on the disk and
  // is deleted here.
  std::filesystem::remove(file);
  EXPECT_TRUE(host_.messages.empty());
}

// ---- Voice samples ----

class VoiceSampleTest : public NoticeTest {
 protected:
  void Click(const char* name) {
    ui::fmx::Action action;
    action.kind = ui::fmx::ActionKind::Click;
    action.name = name;
    presenter_.HandleSettingsAction(action);
  }
  // The box is set before the click is reported, so the handler finds it in its new state; Click()
  // alone changes nothing in the form.
  void TickBox(bool ticked) {
    ui::fmx::set_node_checked(settings_.get(), "chkLectorVoiceSample", ticked);
    Click("chkLectorVoiceSample");
  }
  void Choose(const std::wstring& path) {
    ASSERT_TRUE(host_.sample_done);
    // The callback is moved out and the member cleared before the call, so a question asked from
    // inside it would not be wiped, and a second Choose() without a new question fails.
    auto done = std::move(host_.sample_done);
    host_.sample_done = nullptr;
    done(path);
  }
  // Registers both the presence and the size; a path that is only in host_.files has no known
  // size.
  void File(const std::wstring& path, uint64_t size) {
    host_.files.insert(path);
    host_.sizes[path] = size;
  }
};

TEST_F(VoiceSampleTest, TheButtonAsksForAnAudioFile) {
  Click("btnRozoziZIMyVoice");
  ASSERT_EQ(host_.sample_requests.size(), 1u);
  EXPECT_EQ(host_.sample_requests[0].title, L"Wczytaj próbkę głosu");
  EXPECT_EQ(host_.sample_requests[0].filter_name, L"Pliki audio");
  EXPECT_EQ(host_.sample_requests[0].filter, L"Wszystkie pliki");
}

TEST_F(VoiceSampleTest, ASampleUpTo1500000BytesIsTaken) {
  // Exactly 1 500 000 bytes is the largest size accepted; the next test uses one byte more.
  File(L"/nagrania/glos.mp3", 1'500'000);
  Click("btnRozoziZIMyVoice");
  Choose(L"/nagrania/glos.mp3");
  // The form shows only the file name, while the snapshot keeps the full path. Taking a sample
  // also ticks the box.
  EXPECT_EQ(TextOf("eLectorVoiceSample"), L"glos.mp3");
  EXPECT_TRUE(Checked("chkLectorVoiceSample"));
  const auto snapshot = presenter_.BuildSnapshot(false);
  EXPECT_EQ(snapshot.voice_sample_path, L"/nagrania/glos.mp3");
  EXPECT_TRUE(snapshot.use_voice_sample);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(VoiceSampleTest, ALargerSampleIsRefused) {
  File(L"/nagrania/glos.mp3", 1'000);
  File(L"/nagrania/dlugi.mp3", 1'500'001);
  Click("btnRozoziZIMyVoice");
  Choose(L"/nagrania/glos.mp3");
  // Clearing the box does not forget the sample, which is why ticking it again asks nothing.
  TickBox(false);
  TickBox(true);  // an existing sample: no question
  EXPECT_EQ(host_.sample_requests.size(), 1u);

  Click("btnRozoziZIMyVoice");
  Choose(L"/nagrania/dlugi.mp3");
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0], L"Zbyt duży plik, nagraj maksymalnie 10 sekund");
  EXPECT_TRUE(Checked("chkLectorVoiceSample")) << "the button's choice leaves the box";
  EXPECT_EQ(presenter_.BuildSnapshot(false).voice_sample_path, L"/nagrania/glos.mp3") << "the sample stays";
}

TEST_F(VoiceSampleTest, TheBoxAsksWhenThereIsNoSampleAndIsClearedWhenNoneIsTaken) {
  File(L"/nagrania/dlugi.mp3", 2'000'000);
  const struct {
    const char* what;
    std::wstring choice;
  } cases[] = {{"cancelled", L""}, {"too large", L"/nagrania/dlugi.mp3"}, {"missing", L"/nagrania/brak.mp3"},
               {"size unknown", L"/nagrania/fifo"}};
  // It exists but has no entry in host_.sizes, so its size cannot be held against the limit and it
  // is refused.
  host_.files.insert(L"/nagrania/fifo");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TickBox(true);
    Choose(c.choice);
    EXPECT_FALSE(Checked("chkLectorVoiceSample"));
    EXPECT_TRUE(presenter_.BuildSnapshot(false).voice_sample_path.empty());
  }
  // Each tick had to ask again, which shows that none of the refused choices was kept as the
  // sample.
  EXPECT_EQ(host_.sample_requests.size(), std::size(cases));
}

TEST_F(VoiceSampleTest, AnAcceptedSampleReachesTheUploadWithItsHash) {
  test::TempDir dir;
  const std::filesystem::path movie = test::GeneratedMedia(
      "presenter_sample_movie.mkv", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=2", "-c:v", "mpeg4"});
  const std::filesystem::path subtitle = dir.Write("film.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nTak\r\n\r\n");
  // The content need not be real sound, since the test only looks for the same bytes in the
  // upload; the size registered below matches it.
  const std::filesystem::path sample = dir.Write("glos.wav", std::string(1000, 'v'));
  OpenMovie(movie.wstring(), 2000);
  state_.external_subtitle_path = subtitle.wstring();
  File(sample.wstring(), 1000);
  Click("btnRozoziZIMyVoice");
  Choose(sample.wstring());

  // The service wants the subtitles, takes them, and then refuses the login, which ends the job.
  bool sent = false;
  host_.confirm_answer = true;
  // The order of the replies drives the job: the first TrackAI request gets "OK-0", the upload
  // sets the flag, and a TrackAI request after it gets "nil". The lambda holds a reference to the
  // local flag, so the job must be over before the test returns; WaitIdle sees to that.
  host_.SetAnswer([&sent](const SentRequest& r) {
    if (r.url.ends_with("CheckAI_Send.php")) {
      sent = true;
      return PresenterJobHost::Reply(200, "OK");
    }
    if (r.HasField("w", "TrackAI")) return PresenterJobHost::Reply(200, sent ? "nil" : "OK-0");
    return PresenterJobHost::Reply(200, "OK|10|3|0");
  });
  presenter_.StartRozoziZIGetWorker(presenter_.BuildSnapshot(false));
  PresenterJobHost::WaitIdle(presenter_.main_controller());

  const auto requests = host_.Sent();
  const auto upload = std::find_if(requests.begin(), requests.end(),
                                   [](const SentRequest& r) { return r.url.ends_with("CheckAI_Send.php"); });
  // The assertion has to stop the test here, because the iterator is dereferenced below.
  ASSERT_NE(upload, requests.end());
  // The expected hash is computed in the test's own thread, so a platform is installed for it. The
  // three objects are declared in this order so that the installation ends before the platform and
  // the controller it uses are destroyed.
  player_core::RozoziZIController controller;
  tl::PosixLectorWorker platform(controller, {}, {}, host_.scope, {}, L"");
  const player_core::WorkerPlatformInstallation installed(platform);
  EXPECT_TRUE(upload->HasField("hashVoice", player_core::SubHash(sample.wstring())));
  // The upload carries the bare file name, without the folder.
  EXPECT_TRUE(upload->Has("name=\"vf\"; filename=\"glos.wav\""));
  EXPECT_TRUE(upload->Has(std::string(1000, 'v')));
}

TEST_F(VoiceSampleTest, ACancelledChoiceFromTheButtonLeavesTheBox) {
  // Set directly and without a click, so the box itself asks no question and the only one comes
  // from the button. Cancelling that one keeps the tick, whereas cancelling a question asked by
  // the box clears it.
  ui::fmx::set_node_checked(settings_.get(), "chkLectorVoiceSample", true);
  Click("btnRozoziZIMyVoice");
  Choose(L"");
  EXPECT_TRUE(Checked("chkLectorVoiceSample"));
}

}  // namespace
