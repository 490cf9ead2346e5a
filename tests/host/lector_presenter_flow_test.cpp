// The voice-over from the get button to the narrator: a movie with a subtitle file plays,
// the presenter runs the voice request job against the loopback fake of the voice service
// through the Linux host, and the job's question is answered as the message box would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "form/node_access.h"
#include "host/posix_lector_host.h"
#include "tests/host/fake_lector_shell.h"
#include "lector/rozozi_zi_presenter.h"
#include "tests/assets/asset_scenes.h"
#include "tests/host/lector_movie_player.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lector_test::PollUntil;

// Each test starts a movie with an external subtitle selected, scripts the fake service's replies,
// calls RozoziZIGet and then polls until the job reaches the state of interest. The job runs on a
// worker, while its form updates and its question take effect only when Pass runs on the test's
// thread. That is why Pass is the step of the waits on a job: without it the question would stay
// unanswered and the texts unchanged. Results are read back from the form's nodes, the host's
// temporary folder and the calls made to the shell.
constexpr char kSubRip[] = "1\r\n00:00:01,000 --> 00:00:03,000\r\nDzie\xC5\x84 dobry\r\n\r\n";

std::wstring TextOf(ui::fmx::Scene* scene, const char* name) {
  std::wstring out;
  ui::fmx::get_node_text(scene, name, &out);
  return out;
}

bool Enabled(ui::fmx::Scene* scene, const char* name) {
  bool out = false;
  ui::fmx::get_node_enabled(scene, name, &out);
  return out;
}

// Gives one entry per log line, with "?" where no script is named, so an index into the result is
// also an index into Log(). The searched key with its opening quote is 11 characters long, so the
// value starts at `at + 11` and runs to the next quote.
std::vector<std::string> Scripts(const lector_test::FakeVoiceService& fake) {
  std::vector<std::string> out;
  for (const auto& line : fake.Log()) {
    const size_t at = line.find("\"script\": \"");
    out.push_back(at == std::string::npos ? "?" : line.substr(at + 11, line.find('"', at + 11) - at - 11));
  }
  return out;
}

// One fake for the whole program: the service base is read once per process.
class LectorPresenterFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fake_ = new lector_test::FakeVoiceService;
    // The last argument overwrites a value inherited from the environment, which would otherwise
    // send the requests elsewhere.
    setenv("TOLVANE_VOICE_SERVICE_BASE", fake_->root().c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete fake_;
    fake_ = nullptr;
  }

  void SetUp() override {
    // Stops the test before anything is sent if the process has already read a different base.
    ASSERT_EQ(player_core::lectorServiceBase(), fake_->base());
    ASSERT_TRUE(player_.Start());
    ASSERT_TRUE(vlc_lib::AddSubtitleFile(player_.get(), subtitle_.wstring(), true));
    // The added subtitle does not show up at once, so its selection is polled for. A selected
    // track inside the movie is not enough: the id must be that of an external file.
    const auto subtitle_selected = [&] {
      std::vector<vlc_lib::TrackInfo> tracks;
      vlc_lib::GetSubtitleTracks(player_.get(), &tracks);
      for (const auto& track : tracks) {
        if (track.selected && player_core::IsExternalSubtitleTrackId(track.id)) return true;
      }
      return false;
    };
    ASSERT_TRUE(PollUntil(subtitle_selected, [] {}, 10s));
    ASSERT_NE(settings_, nullptr);
    ui::fmx::set_node_text(form(), "eRozoziZIUserEmail", L"ktos@example.com");
    ui::fmx::set_node_text(form(), "eRozoziZIUserCode", L"1234");
    ui::fmx::set_node_text(form(), "cLectorLang", L"Polish (pl)");
    shell_.onMessage = [this](const std::wstring& text) { messages_.push_back(text); };
    // The presenter keeps working through this host, so the host is made first and, in TearDown,
    // released last.
    host_ = std::make_unique<tl::PosixLectorHost>(shell_, L"/assets/");
    presenter_ = std::make_unique<player_core::RozoziZIPresenter>(*host_);
    presenter_->Attach(&state_, form(), nullptr);
    presenter_->SyncSetupScene();
  }
  void TearDown() override {
    // Both pointers may already be empty after the shutdown test, and then these resets do
    // nothing.
    presenter_.reset();
    host_.reset();
  }

  ui::fmx::Scene* form() const { return settings_.get(); }
  // One pass of the frame loop's share, the question answered as the message box would.
  void Pass() {
    presenter_->ApplyPendingUiUpdates();
    // The question is answered in the same pass that takes it, so `answer_` must be set before the
    // wait in which the question can arrive. The counter lets a test check that each request asked
    // exactly once.
    if (host_->confirmation.TakeRequest()) {
      ++questions_;
      host_->confirmation.Answer(answer_);
    }
  }
  // Needs a live host, and the iterator throws if the folder is gone, so a test that has shut the
  // host down checks the folder's path instead.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(host_->temp_scope().path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  // Replies up to a progress of 50 %, then one the service is slow to give.
  static void SlowAfterHalfway() {
    // The 20 s delay is far longer than the 10 s and 2 s that the tests using it allow for the job
    // to end, so they pass only if the pending reply is abandoned.
    fake_->Control(R"({"user": [{"body": "OK|10|3|0"}], "send": [{"body": "OK"}],
                       "track": [{"body": "OK-0"}, {"body": "OK-1|50"}, {"body": "OK-1|60", "delay_ms": 20000}]})");
  }

  static lector_test::FakeVoiceService* fake_;
  test::TempDir dir_;
  // Copied into the test's own folder because insert mode writes its result, film_TTS.mkv, beside
  // the movie. The members are initialised in order of declaration: the folder must come before
  // this path, and this path before the player that opens it.
  fs::path movie_ = [this] {
    const fs::path path = dir_.path() / "film.mkv";
    fs::copy_file(vlc_test::Clip(60), path);
    return path;
  }();
  fs::path subtitle_ = dir_.Write("film.srt", kSubRip);
  player_core::PlayerState state_;
  // Must stay below `state_`: the constructor stores its players there and the destructor clears
  // them again.
  lector_test::MoviePlayer player_{state_, movie_};
  test::AssetFormServices services_;
  test::SceneHandle settings_ = test::LoadAssetScene(services_, test::kSetupForm, "frmSetup");
  test::FakeLectorShell shell_;
  std::unique_ptr<tl::PosixLectorHost> host_;
  std::unique_ptr<player_core::RozoziZIPresenter> presenter_;
  std::vector<std::wstring> messages_;
  int questions_ = 0;
  bool answer_ = false;
};

lector_test::FakeVoiceService* LectorPresenterFlow::fake_ = nullptr;

TEST_F(LectorPresenterFlow, NoSendsNothingAndYesPlaysTheVoiceBesideTheMovie) {
  // "Nie": the button comes back and nothing is uploaded.
  fake_->Control(R"({"user": [{"body": "OK|10|3|0"}, {"body": "OK|10|3|0"}], "send": [{"body": "OK"}],
                     "track": [{"body": "OK-0"}, {"body": "OK-1|50"},
                     {"voice": {"seconds": 2, "text": "Dzień dobry", "prefix": "OK-2|"}}]})");
  // The fake and its log are shared by the whole suite, so only the entries from here on belong to
  // this request.
  const size_t logged = fake_->Log().size();
  presenter_->RozoziZIGet();
  ASSERT_TRUE(PollUntil([&] { return questions_ == 1 && !presenter_->main_controller().IsWorkerRunning(); },
                        [&] { Pass(); }, 20s));
  // The worker may queue its last updates after the poll's final pass and before it stops, so one
  // more pass is needed before the form is read.
  Pass();
  EXPECT_TRUE(Enabled(form(), "btnRozoziZIGet"));
  const auto scripts = Scripts(*fake_);
  for (size_t i = logged; i < scripts.size(); ++i) EXPECT_EQ(scripts[i].find("Send"), std::string::npos) << scripts[i];
  EXPECT_TRUE(messages_.empty());

  // "Tak": the voice comes, the progress reaches 100 % and the narrator plays it.
  answer_ = true;
  presenter_->RozoziZIGet();
  ASSERT_TRUE(PollUntil([&] { return presenter_->narrator_player() != nullptr; }, [&] { Pass(); }, 30s));
  // The job goes on after handing the voice over (its status, the account's figures).
  ASSERT_TRUE(PollUntil([&] { return !presenter_->main_controller().IsWorkerRunning(); }, [&] { Pass(); }, 30s));
  Pass();
  EXPECT_EQ(questions_, 2);
  EXPECT_EQ(TextOf(form(), "LProgressAI"), L"100%");
  EXPECT_EQ(TextOf(form(), "LRozoziZIStatus"), L"Plik Rozozi ZI pobrany");
  EXPECT_TRUE(state_.subtitles_disabled) << "the movie's subtitle gives way to the voice";
  const auto files = TempFiles();
  ASSERT_EQ(files.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // rest of the name varies.
  EXPECT_EQ(files[0].rfind("TolvaneAIVoice.mp3.partial-", 0), 0u) << files[0];

  // The voice goes when playback stops.
  presenter_->StopPlayback();
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(LectorPresenterFlow, AnotherMediaDuringASlowReplyResetsTheTabAndLeavesNothing) {
  answer_ = true;
  SlowAfterHalfway();
  presenter_->RozoziZIGet();
  ASSERT_TRUE(PollUntil([&] { return TextOf(form(), "LProgressAI") == L"50%"; }, [&] { Pass(); }, 20s));

  // The root's open of another clip.
  presenter_->BeforeMainPlayerChange();
  state_.media_path = (dir_.path() / "inny.mkv").wstring();
  presenter_->SyncSetupScene();
  EXPECT_EQ(TextOf(form(), "LProgressAI"), L"0%");
  ASSERT_TRUE(PollUntil([&] { return !presenter_->main_controller().IsWorkerRunning(); }, [&] { Pass(); }, 10s));
  // Applies whatever the abandoned job still queued, to show that a late update does not overwrite
  // the reset form.
  Pass();
  EXPECT_EQ(TextOf(form(), "LProgressAI"), L"0%");
  EXPECT_EQ(TextOf(form(), "LRozoziZIStatus"), L"");
  EXPECT_EQ(TextOf(form(), "LRozoziZIMovieName"), L"inny.mkv");
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(LectorPresenterFlow, ShuttingDownDuringASlowReplyEndsTheJobAndRemovesThePrivateFolder) {
  answer_ = true;
  SlowAfterHalfway();
  presenter_->RozoziZIGet();
  ASSERT_TRUE(PollUntil([&] { return TextOf(form(), "LProgressAI") == L"50%"; }, [&] { Pass(); }, 20s));
  // Copied now, because the host that owns the folder is gone by the time its removal is checked.
  const fs::path folder = host_->temp_scope().path();
  const auto start = std::chrono::steady_clock::now();
  presenter_.reset();  // the root's shutdown order: the presenter, then its host
  host_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the slow reply is abandoned";
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(LectorPresenterFlow, InsertModeOpensTheNewMovieAtTheSavedTimeAndKeepsTheTab) {
  answer_ = true;
  ui::fmx::set_node_checked(form(), "chkLectorInsertAudioTrack", true);
  std::wstring opened;
  int64_t opened_at = -1;
  shell_.onOpenMedia = [&](const std::wstring& path, int64_t time_ms) {
    opened = path;
    opened_at = time_ms;
    return true;
  };
  fake_->Control(R"({"user": [{"body": "OK|10|3|0"}, {"body": "OK|10|3|0"}], "send": [{"body": "OK"}],
                     "track": [{"body": "OK-0"}, {"voice": {"seconds": 2, "text": "Dzień dobry", "prefix": "OK-2|"}}]})");
  // Paused so that the position hardly moves while the job runs and the time passed to the shell
  // can be compared with this one. The 1000 ms tolerance below covers the little it may still
  // move.
  vlc_lib::SetPause(player_.get(), true);
  const int64_t saved = host_->PlaybackTimeMs(player_.get());
  presenter_->RozoziZIGet();
  ASSERT_TRUE(PollUntil([&] { return !opened.empty(); }, [&] { Pass(); }, 120s))
      << std::string(TextOf(form(), "LRozoziZIStatus").begin(), TextOf(form(), "LRozoziZIStatus").end());
  ASSERT_TRUE(PollUntil([&] { return !presenter_->main_controller().IsWorkerRunning(); }, [&] { Pass(); }, 30s));
  const fs::path made = dir_.path() / "film_TTS.mkv";
  EXPECT_EQ(opened, made.wstring());
  EXPECT_TRUE(fs::exists(made));
  EXPECT_NEAR(static_cast<double>(opened_at), static_cast<double>(saved), 1000.0);
  EXPECT_EQ(TextOf(form(), "LRozoziZIStatus"), L"Gotowe!");

  // The root opens it passes later: the tab keeps the job's outcome and names the new movie.
  Pass();
  presenter_->SyncSetupScene();
  // These are the same calls that reset the tab when another clip is opened. Here the new path is
  // the movie the job has just made, so the status and progress stay.
  presenter_->BeforeMainPlayerChange();
  state_.media_path = made.wstring();
  presenter_->SyncSetupScene();
  EXPECT_EQ(TextOf(form(), "LRozoziZIStatus"), L"Gotowe!");
  EXPECT_EQ(TextOf(form(), "LProgressAI"), L"100%");
  EXPECT_EQ(TextOf(form(), "LRozoziZIMovieName"), L"film_TTS.mkv");
}

}  // namespace
