// The voice-over tab's get button in the real program under a private X server, every
// service on the loopback fake: with nothing open the message box asks for a film; on a
// clip whose subtitle is shown the subtitle question comes in the message box, "Nie" gives
// the button back without any upload and "Tak" brings the voice, which replaces the shown
// subtitle and lies in the private folder until playback stops; in insert mode the new
// "_TTS" movie opens at the paused time with the tab still showing "Gotowe!" and its name;
// another clip opened during a slow reply resets the tab and leaves nothing of the job
// behind; closing the program during a slow reply ends it at once and removes the private
// folder.
//
// The forms' texts are read from the program's probe; what it lists no state of (a button's
// enabled look, the progress bar's fill, the subtitle drawn over the picture) from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/app/tolvane_voice_over_fixture.h"
#include "tests/lector/fake_voice_service.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

// The voice request's exchanges in the fake's log.
constexpr voice_over_test::Exchange kTrack{R"("script": "CheckAI.php")", R"("w": "TrackAI")"};
constexpr voice_over_test::Exchange kUpload{R"("script": "CheckAI_Send.php")", ""};

constexpr char kSubRip[] = "1\r\n00:00:00,500 --> 00:00:59,000\r\nDzie\xC5\x84 dobry\r\n\r\n";

// A grey minute with a tone, quick to make.
fs::path GreyMinute() {
  return test::GeneratedMedia(
      "tolvane_voice_over_grey_minute.mkv",
      {"-f", "lavfi", "-i", "color=c=gray:s=320x180:r=25:d=60", "-f", "lavfi", "-i", "sine=f=440:d=60", "-c:v",
       "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

// The settings form (640 x 480 units): the voice-over tab and its page with the get and test
// buttons, the progress bar, percentage and status line, the movie's name and the insert
// box; and the message box over it with its text and its "Tak" and "Nie" buttons ("Nie"
// hidden for a plain message).
constexpr int kSetupWidth = 640;
constexpr char kVoiceOverTab[] = "TabRozoziZI";
constexpr char kVoiceOverPage[] = "PageRozoziZI";
constexpr char kGetButton[] = "btnRozoziZIGet";
constexpr char kTestButton[] = "btnRozoziZITest";
constexpr char kProgressBar[] = "ProgressBarRozoziZI";
constexpr char kProgressText[] = "LProgressAI";
constexpr char kStatus[] = "LRozoziZIStatus";
constexpr char kMovieName[] = "LRozoziZIMovieName";
constexpr char kInsertBox[] = "chkLectorInsertAudioTrack";
constexpr char kMessageText[] = "MessageText";
constexpr char kNoButton[] = "ConfirmCancel";
constexpr char kYesButton[] = "ConfirmAccept";

int Luma(uint32_t rgb) { return ((rgb >> 16 & 0xFF) * 3 + (rgb >> 8 & 0xFF) * 6 + (rgb & 0xFF)) / 10; }

// The horizontal extent of each run of rows holding ink (pixels brighter than
// `threshold`).
struct InkLine {
  int left = 0, right = -1;
  int width() const { return right - left + 1; }
};
std::vector<InkLine> InkLines(const test::Screenshot& shot, int threshold = 100) {
  std::vector<InkLine> lines;
  bool in_line = false;
  for (int y = 0; y < shot.height; ++y) {
    InkLine row{shot.width, -1};
    for (int x = 0; x < shot.width; ++x) {
      if (Luma(shot.at(x, y)) > threshold) {
        row.left = std::min(row.left, x);
        row.right = std::max(row.right, x);
      }
    }
    if (row.right < 0) {
      in_line = false;
      continue;
    }
    if (!in_line) lines.push_back(row);
    lines.back().left = std::min(lines.back().left, row.left);
    lines.back().right = std::max(lines.back().right, row.right);
    in_line = true;
  }
  return lines;
}

// Files of the voice-over's private folders under `temp`.
std::vector<std::string> PrivateFiles(const fs::path& temp) {
  std::vector<std::string> names;
  for (const auto& folder : fs::directory_iterator(temp)) {
    if (folder.path().filename().string().rfind("tolvanex-lectorai-", 0) != 0) continue;
    for (const auto& file : fs::directory_iterator(folder.path())) names.push_back(file.path().filename().string());
  }
  return names;
}
bool PrivateFolderExists(const fs::path& temp) {
  for (const auto& folder : fs::directory_iterator(temp)) {
    if (folder.path().filename().string().rfind("tolvanex-lectorai-", 0) == 0) return true;
  }
  return false;
}

class TolvaneVoiceOverGet : public voice_over_test::Fixture {
 protected:
  TolvaneVoiceOverGet() {
    // The file dialogs are a zenity that names the file this test chose.
    const fs::path zenity = tools_.Write("zenity", "#!/bin/sh\necho asked >> '" + (tools_.path() / "asked").string() +
                                                       "'\ncat '" + (tools_.path() / "chosen").string() + "'\n");
    fs::permissions(zenity, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    env_.Set("PATH", (tools_.path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
  }

  // The clip with its subtitle file chosen through the subtitle button's menu.
  fs::path StartWithSubtitle(std::unique_ptr<test::TolvaneRun>& run) {
    const fs::path movie = media_.path() / "film.mkv";
    fs::copy_file(GreyMinute(), movie);
    Choose(media_.Write("napisy.srt", kSubRip));
    run = Start({"--media", movie.string()});
    if (window_.empty()) return movie;
    // The subtitle button's menu: its row that loads a file.
    FileFromMenu("BtOpenTXT", "MTXTSearch");
    return movie;
  }
  // A bottom panel button opens a menu whose row shows the file dialog.
  bool FileFromMenu(const char* button, const char* row) const {
    const size_t asked = DialogsAsked();
    Activate(window_);
    return test::ClickNode(window_, button) && test::ClickNode(window_, row) &&
           WaitUntil([&] { return DialogsAsked() > asked; });
  }

  void Activate(const std::string& window) const { test::RunProcess({"xdotool", "windowactivate", "--sync", window}); }
  void PointerAway() const { test::RunProcess({"xdotool", "mousemove", "2", "2"}); }
  // How often a file dialog was shown.
  size_t DialogsAsked() const {
    const std::string log = test::ReadAll(tools_.path() / "asked");
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
  }
  bool DialogAsked() const { return DialogsAsked() > 0; }
  void Choose(const fs::path& file) const { std::ofstream(tools_.path() / "chosen") << file.string() << "\n"; }

  // F2 opens the settings form; its voice-over tab is chosen, which shows the get button. A
  // click before the window takes input is lost: the tab is clicked again (a click on the
  // shown tab changes nothing) until its page shows.
  bool OpenVoiceOverTab() {
    Activate(window_);
    Key("F2");
    const auto windows = test::FindWindows("^Tolvane - Ustawienia$");
    if (windows.empty()) return false;
    settings_ = windows.front();
    Activate(settings_);
    return WaitUntil([&] {
             if (test::NodeShown(settings_, kVoiceOverPage)) return true;
             test::ClickNode(settings_, kVoiceOverTab);
             return false;
           }) &&
           WaitUntil([&] { return Shows(kGetButton, "Pobierz lektora") && Shows(kTestButton, "Posłuchaj lektora"); });
  }
  void ClickForm(const char* node) const { test::ClickNode(settings_, node); }
  // The node as the program shows it now; an empty picture while it is not shown.
  test::Screenshot ShootForm(const char* node) const {
    return test::ShootNode(settings_, node).value_or(test::Screenshot{});
  }
  // Clicks the get button until `started` holds: a click while the account
  // check that the form's opening started is still running is refused and gives
  // the button back. A click that is only slow to be taken does no harm when
  // repeated: the started job holds the button disabled, so a click lands only
  // while it is enabled.
  bool GetUntil(const std::function<bool()>& started) const {
    return WaitUntil([&] {
      if (started()) return true;
      if (GetButtonEnabled()) {
        ClickForm(kGetButton);
        WaitUntil(started, 5s);
      }
      return started();
    });
  }
  // The node is shown holding exactly `text`.
  bool Shows(const char* node, const std::string& text) const {
    const auto found = test::FindNode(settings_, node);
    return found && found->shown && found->text == text;
  }
  // The node is shown holding a text with `part` in it.
  bool ShowsWith(const char* node, const std::string& part) const {
    const auto found = test::FindNode(settings_, node);
    return found && found->shown && found->text.find(part) != std::string::npos;
  }
  // The message box is up with a question ("Nie" shown) or a plain message
  // ("OK" only).
  bool QuestionShown() const { return test::NodeShown(settings_, kNoButton); }
  // An enabled button's caption is drawn brighter than a disabled one's.
  bool GetButtonEnabled() const { return !InkLines(ShootForm(kGetButton), 200).empty(); }
  // The progress bar is filled to its end.
  bool ProgressFull() const {
    const auto shot = ShootForm(kProgressBar);
    const uint32_t rgb = shot.at(shot.width - 24, shot.height / 2);
    return (rgb & 0xFF) > 150 && (rgb >> 16 & 0xFF) < 120;
  }
  // The program holds the file open.
  bool Holds(const fs::path& file) const {
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(run_pid_) + "/fd")) {
      std::error_code error;
      if (fs::read_symlink(fd.path(), error) == file) return true;
    }
    return false;
  }
  // Pixels of light subtitle text over the grey picture in its lower middle
  // (the bottom panel hidden).
  int SubtitleInk() const {
    const test::WindowGeometry main = test::ClientArea(window_);
    const auto shot =
        test::Shoot({main.x + main.width / 5, main.y + main.height * 3 / 5, main.width * 3 / 5, main.height * 3 / 10});
    int n = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) n += Luma(shot.at(x, y)) > 170;
    }
    return n;
  }
  test::TempDir media_;
  test::TempDir tools_;
  test::ScopedEnvironment env_;
  std::string settings_;
  pid_t run_pid_ = -1;
};

TEST_F(TolvaneVoiceOverGet, WithNothingOpenTheButtonAsksForAFilm) {
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(OpenVoiceOverTab());
  ASSERT_TRUE(WaitUntil([&] { return GetButtonEnabled(); }));
  ClickForm(kGetButton);
  EXPECT_TRUE(WaitUntil([&] { return Shows(kMessageText, "Najpierw otwórz film."); }));
  EXPECT_FALSE(QuestionShown()) << "a plain message with its OK button only";
  EXPECT_EQ(Logged(kTrack), 0u) << "no voice is asked for";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOverGet, NoUploadsNothingAndYesPlaysTheVoiceInPlaceOfTheSubtitle) {
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}], "send": [{"body": "OK"}],
                    "track": [{"body": "OK-0"}, {"body": "OK-1|50"},
                              {"voice": {"seconds": 2, "text": "Dzień dobry", "prefix": "OK-2|"}}]})");
  std::unique_ptr<test::TolvaneRun> run;
  StartWithSubtitle(run);
  ASSERT_FALSE(window_.empty());
  PointerAway();
  ASSERT_TRUE(WaitUntil([&] { return SubtitleInk() > 40; })) << "the chosen subtitle is shown";

  // "Nie": the button comes back and nothing is uploaded.
  ASSERT_TRUE(OpenVoiceOverTab());
  ASSERT_TRUE(GetUntil([&] { return QuestionShown(); })) << "the subtitle question";
  EXPECT_TRUE(WaitUntil(
      [&] { return ShowsWith(kMessageText, "(Uwaga: potwierdzenie wykorzysta jednego Rozozi ZI z Twojego"); }));
  EXPECT_FALSE(GetButtonEnabled()) << "the button waits for the answer";
  ClickForm(kNoButton);
  EXPECT_TRUE(WaitUntil([&] { return GetButtonEnabled(); }));
  EXPECT_FALSE(QuestionShown());
  EXPECT_EQ(Logged(kUpload), 0u);

  // "Tak": the voice comes and the progress reaches 100 %.
  ASSERT_TRUE(GetUntil([&] { return QuestionShown(); }));
  ClickForm(kYesButton);
  EXPECT_TRUE(WaitUntil([&] { return Shows(kStatus, "Plik Rozozi ZI pobrany"); }));
  EXPECT_TRUE(Shows(kProgressText, "100%"));
  EXPECT_TRUE(ProgressFull());
  EXPECT_EQ(Logged(kUpload), 1u);
  const auto files = PrivateFiles(temp_.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].rfind("TolvaneAIVoice.mp3.partial-", 0), 0u) << files[0];

  // The voice reads the subtitle, so the movie's own subtitle gives way.
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return test::FindWindows("^Tolvane - Ustawienia$", 0ms).empty(); }));
  PointerAway();
  EXPECT_TRUE(WaitUntil([&] { return SubtitleInk() == 0; }));
  EXPECT_EQ(PrivateFiles(temp_.path()).size(), 1u) << "the voice stays while it plays";

  // The voice goes when playback stops.
  Activate(window_);
  Key("XF86AudioStop");
  EXPECT_TRUE(WaitUntil([&] { return PrivateFiles(temp_.path()).empty(); }));
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOverGet, AnotherClipDuringASlowReplyResetsTheTabAndLeavesNothingBehind) {
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}], "send": [{"body": "OK"}],
                    "track": [{"body": "OK-0"}, {"body": "OK-1|50"}, {"body": "OK-1|60", "delay_ms": 30000}]})");
  std::unique_ptr<test::TolvaneRun> run;
  StartWithSubtitle(run);
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(DialogAsked());
  ASSERT_TRUE(OpenVoiceOverTab());
  ASSERT_TRUE(GetUntil([&] { return QuestionShown(); }));
  ClickForm(kYesButton);
  ASSERT_TRUE(WaitUntil([&] { return Shows(kProgressText, "50%"); }));
  ASSERT_TRUE(WaitUntil([&] { return Logged(kTrack) == 3; })) << "the slow reply is awaited";

  // The open button's first row opens another movie.
  const fs::path other = media_.path() / "inny.mkv";
  fs::copy_file(GreyMinute(), other);
  Choose(other);
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return test::FindWindows("^Tolvane - Ustawienia$", 0ms).empty(); }));
  ASSERT_TRUE(FileFromMenu("BtOpen", "MOpenVideo"));
  EXPECT_TRUE(WaitUntil([&] { return PrivateFiles(temp_.path()).empty(); }));

  // The tab belongs to the new clip: no progress and no status of the old job.
  ASSERT_TRUE(OpenVoiceOverTab());
  EXPECT_TRUE(WaitUntil([&] { return Shows(kProgressText, "0%"); }));
  EXPECT_EQ(test::NodeText(settings_, kStatus), "") << "no status of the old job";
  EXPECT_TRUE(GetButtonEnabled());
  EXPECT_TRUE(PrivateFiles(temp_.path()).empty());
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOverGet, InsertModeOpensTheNewMovieAtTheSavedTime) {
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}], "send": [{"body": "OK"}],
                    "track": [{"body": "OK-0"}, {"voice": {"seconds": 2, "text": "Dzień dobry", "prefix": "OK-2|"}}]})");
  std::unique_ptr<test::TolvaneRun> run;
  const fs::path movie = StartWithSubtitle(run);
  ASSERT_FALSE(window_.empty());
  run_pid_ = run->pid();
  ASSERT_TRUE(test::WaitForPlayedPast(window_, 3000));
  Activate(window_);
  Key("space");
  std::optional<test::ProbedMedia> paused;
  ASSERT_TRUE(WaitUntil([&] { return (paused = test::MediaOf(window_)) && !paused->playing; })) << "the movie pauses";

  ASSERT_TRUE(OpenVoiceOverTab());
  ClickForm(kInsertBox);
  ASSERT_TRUE(GetUntil([&] { return QuestionShown(); }));
  ClickForm(kYesButton);
  const fs::path made = movie.parent_path() / "film_TTS.mkv";
  // The last time the program was seen without the new movie: it cannot have played that
  // movie for longer than the wall time since.
  auto not_yet_open = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] {
    const auto look = std::chrono::steady_clock::now();
    if (Holds(made)) return true;
    not_yet_open = look;
    return false;
  })) << "the new movie opens";
  // The time the program shows for the new movie as soon as it lists it open: the target of
  // its opening seek while that is under way.
  std::optional<test::ProbedMedia> opened;
  ASSERT_TRUE(WaitUntil([&] { return (opened = test::MediaOf(window_)) && opened->path == made.string(); }))
      << "the new movie's time";
  const auto playing =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - not_yet_open).count();
  EXPECT_GE(opened->shownMs, paused->timeMs - 1500);
  EXPECT_LE(opened->shownMs, paused->timeMs + 1500 + playing)
      << "the new movie starts at the time the voice was asked for";
  EXPECT_TRUE(fs::exists(made));
  // The tab keeps the job's outcome and names the new movie.
  EXPECT_TRUE(WaitUntil([&] { return Shows(kMovieName, "film_TTS.mkv"); }));
  EXPECT_TRUE(Shows(kStatus, "Gotowe!"));
  EXPECT_TRUE(Shows(kProgressText, "100%"));

  // The form is closed before it is opened again.
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return test::FindWindows("^Tolvane - Ustawienia$", 0ms).empty(); }));

  // Opened again on the same movie, the tab is not reset; the account check of the opening
  // answers with figures, which clears the status line as any check the user asks for does.
  const size_t checks = Logged(voice_over_test::kAccountCheck);
  ASSERT_TRUE(OpenVoiceOverTab());
  EXPECT_TRUE(WaitUntil([&] { return Logged(voice_over_test::kAccountCheck) > checks; }));
  EXPECT_TRUE(WaitUntil([&] { return test::NodeText(settings_, kStatus) == ""; }));
  EXPECT_TRUE(Shows(kProgressText, "100%"));
  EXPECT_TRUE(Shows(kMovieName, "film_TTS.mkv"));
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneVoiceOverGet, ClosingDuringASlowReplyEndsAtOnceAndRemovesThePrivateFolder) {
  // The form's own account check is answered; the job's waits.
  // The second reply comes long after the hang bound: an exit before that did not wait for it.
  fake_.Control(R"({"user": [{"body": "OK|10|3|0"}, {"body": "OK|10|3|0", "delay_ms": 600000}]})");
  const fs::path movie = media_.path() / "film.mkv";
  fs::copy_file(GreyMinute(), movie);
  auto run = Start({"--media", movie.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return PrivateFolderExists(temp_.path()); }));
  ASSERT_TRUE(OpenVoiceOverTab());
  ASSERT_TRUE(WaitUntil([&] { return Logged(voice_over_test::kAccountCheck) == 1; })) << "the form's account check";
  ASSERT_TRUE(GetUntil([&] { return Logged(voice_over_test::kAccountCheck) == 2; })) << "the job waits for the service";
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0) << "the slow reply is abandoned";
  EXPECT_FALSE(PrivateFolderExists(temp_.path()));
}

}  // namespace
