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
// The forms are read from the screen: a text is recognised by the width of its ink next to
// the same text drawn by ImageMagick in the form's font.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// A part of a window in the units of its form.
struct Area {
  int x, y, width, height;
};

// Places in the settings form (640 x 480 units): the voice-over tab, its get
// button, its progress bar, percentage and status line; and in the message box
// centred over it, the text and the "Nie" button (hidden for a plain message).
constexpr int kSetupWidth = 640;
// The bottom panel's open and subtitle buttons, in units from the window's left edge.
constexpr int kOpenButtonX = 25;
constexpr int kSubtitleButtonX = 61;
constexpr Area kVoiceOverTab{354, 44, 104, 26};
constexpr Area kGetButton{208, 374, 190, 30};
constexpr Area kTestButton{28, 374, 170, 30};
constexpr Area kProgressEnd{500, 418, 46, 10};
constexpr Area kProgressText{556, 414, 56, 18};
constexpr Area kStatus{28, 433, 584, 19};
constexpr Area kMovieName{90, 184, 522, 20};
constexpr Area kInsertBox{28, 282, 24, 24};
constexpr Area kMessageText{68, 134, 504, 164};
constexpr Area kNoButton{372, 316, 96, 32};
constexpr Area kYesButton{476, 316, 96, 32};
constexpr int kMessagePoints = 15;
constexpr int kLabelPoints = 12;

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

// The width of the ink of `text` in the forms' font at that size.
int RenderedWidth(const std::string& text, double points) {
  const auto out = test::RunProcess({"convert", "-font", "DejaVu-Sans", "-pointsize", std::to_string(points),
                                     "label:" + text, "-trim", "-format", "%w", "info:"});
  return std::atoi(out.output.c_str());
}

// Where the window's inside lies on the screen (xdotool counts the frame
// twice).
test::WindowGeometry Inside(const std::string& window) {
  test::WindowGeometry g;
  std::istringstream lines(test::RunProcess({"xwininfo", "-id", window}).output);
  for (std::string line; std::getline(lines, line);) {
    std::sscanf(line.c_str(), " Absolute upper-left X: %d", &g.x);
    std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &g.y);
    std::sscanf(line.c_str(), " Width: %d", &g.width);
    std::sscanf(line.c_str(), " Height: %d", &g.height);
  }
  return g;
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
    // The subtitle button's menu: its second row loads a file.
    FileFromMenu(kSubtitleButtonX, 1);
    return movie;
  }
  // A panel button (that many units from the left, 27 above the bottom edge) opens a menu
  // whose row (rows of 28 units below a margin of 4) shows the file dialog; tried again when
  // the menu did not open or its row was clicked before it could take the click.
  // Each try looks a few seconds for its effect; the tries go on until the hang bound.
  bool FileFromMenu(int button_x, int row) const {
    const size_t asked = DialogsAsked();
    const auto end = std::chrono::steady_clock::now() + test::kHangBound;
    while (DialogsAsked() == asked && std::chrono::steady_clock::now() < end) {
      const test::WindowGeometry main = Inside(window_);
      Activate(window_);
      MoveTo(main.x + main.width / 2, main.y + main.height - 27);
      std::this_thread::sleep_for(500ms);  // the bottom panel wakes under the pointer
      const auto before = test::FindWindows(".*", 0ms);
      Click(main.x + button_x, main.y + main.height - 27);
      std::string menu;
      WaitUntil(
          [&] {
            for (const auto& window : test::FindWindows(".*", 0ms)) {
              if (std::find(before.begin(), before.end(), window) == before.end()) menu = window;
            }
            return !menu.empty();
          },
          5s);
      if (menu.empty()) continue;
      const test::WindowGeometry rows = Inside(menu);
      MoveTo(rows.x + rows.width / 3, rows.y + 18 + 28 * row);
      std::this_thread::sleep_for(300ms);  // the row lights up under the pointer first
      Click(rows.x + rows.width / 3, rows.y + 18 + 28 * row);
      WaitUntil([&] { return DialogsAsked() > asked; }, 5s);
    }
    return DialogsAsked() > asked;
  }

  void Activate(const std::string& window) const { test::RunProcess({"xdotool", "windowactivate", "--sync", window}); }
  void Click(int x, int y) const {
    test::RunProcess({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
  void MoveTo(int x, int y) const { test::RunProcess({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }
  void PointerAway() const { test::RunProcess({"xdotool", "mousemove", "2", "2"}); }
  // How often a file dialog was shown.
  size_t DialogsAsked() const {
    const std::string log = test::ReadAll(tools_.path() / "asked");
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
  }
  bool DialogAsked() const { return DialogsAsked() > 0; }
  void Choose(const fs::path& file) const { std::ofstream(tools_.path() / "chosen") << file.string() << "\n"; }

  // F2 opens the settings form; its voice-over tab is chosen, which shows the
  // get button. The form may still choose its first tab during its first
  // passes: the tab is clicked again (a click on the shown tab changes nothing)
  // until it stays, up to the hang bound.
  bool OpenVoiceOverTab() {
    Activate(window_);
    Key("F2");
    const auto windows = test::FindWindows("^Tolvane - Ustawienia$");
    if (windows.empty()) return false;
    const auto end = std::chrono::steady_clock::now() + test::kHangBound;
    while (std::chrono::steady_clock::now() < end) {
      Activate(windows.front());
      settings_ = Inside(windows.front());
      scale_ = static_cast<double>(settings_.width) / kSetupWidth;
      ClickForm(kVoiceOverTab);
      const auto shown = [&] {
        return Shows(kGetButton, "Pobierz lektora", kLabelPoints) &&
               Shows(kTestButton, "Posłuchaj lektora", kLabelPoints);
      };
      if (!WaitUntil(shown, 5s)) continue;
      std::this_thread::sleep_for(1s);
      if (shown()) return true;
    }
    return false;
  }
  void ClickForm(const Area& area) const {
    Click(settings_.x + static_cast<int>((area.x + area.width / 2.0) * scale_),
          settings_.y + static_cast<int>((area.y + area.height / 2.0) * scale_));
  }
  test::Screenshot ShootForm(const Area& area) const {
    return test::Shoot({settings_.x + static_cast<int>(area.x * scale_),
                        settings_.y + static_cast<int>(area.y * scale_), static_cast<int>(area.width * scale_),
                        static_cast<int>(area.height * scale_)});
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
  // The area shows exactly `lines` lines of ink, the widest as wide as `text`
  // (within 2 % and 2 pixels: the two renderers kern a little differently).
  bool Shows(const Area& area, const std::string& text, int points, size_t lines = 1) const {
    auto found = InkLines(ShootForm(area));
    if (lines == 1 && found.size() > 1) {  // an underscore may stand apart below its line
      for (const auto& line : found) {
        found.front().left = std::min(found.front().left, line.left);
        found.front().right = std::max(found.front().right, line.right);
      }
      found.resize(1);
    }
    if (found.size() != lines) return false;
    int widest = 0;
    for (const auto& line : found) widest = std::max(widest, line.width());
    const int expected = RenderedWidth(text, points * scale_);
    return std::abs(widest - expected) <= 2 + expected / 50;
  }
  // The message box is up with a question ("Nie" shown) or a plain message
  // ("OK" only).
  bool QuestionShown() const { return !InkLines(ShootForm(kNoButton)).empty(); }
  // An enabled button's caption is drawn brighter than a disabled one's.
  bool GetButtonEnabled() const { return !InkLines(ShootForm(kGetButton), 200).empty(); }
  // The progress bar is filled to its end.
  bool ProgressFull() const {
    const auto shot = ShootForm(kProgressEnd);
    const uint32_t rgb = shot.at(shot.width / 2, shot.height / 2);
    return (rgb & 0xFF) > 150 && (rgb >> 16 & 0xFF) < 120;
  }
  // The playing time that the bottom panel's seek knob shows, in seconds of the grey minute
  // (its track runs from 14 units after the left edge to 14 before the right, 56 units above
  // the bottom edge); negative when no knob is seen.
  double KnobSeconds() const {
    const test::WindowGeometry main = Inside(window_);
    // A pointer that stays put moves nothing: each look moves it a little, or a panel that
    // went to sleep between two looks would never wake again.
    MoveTo(main.x + main.width / 2 + std::rand() % 8, main.y + main.height / 2);
    std::this_thread::sleep_for(500ms);  // the bottom panel wakes under the pointer
    const auto row = test::Shoot({main.x, main.y + main.height - 56, main.width, 1});
    int sum = 0, n = 0;
    for (int x = 0; x < row.width; ++x) {
      const uint32_t rgb = row.at(x, 0);
      if ((rgb & 0xFF) > 150 && (rgb >> 16 & 0xFF) < 160) sum += x, ++n;
    }
    if (n == 0) return -1;
    return 60.0 * (static_cast<double>(sum) / n - 14) / (main.width - 28);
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
    const test::WindowGeometry main = Inside(window_);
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
  test::WindowGeometry settings_;
  pid_t run_pid_ = -1;
  double scale_ = 1;
};

TEST_F(TolvaneVoiceOverGet, WithNothingOpenTheButtonAsksForAFilm) {
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(OpenVoiceOverTab());
  ASSERT_TRUE(WaitUntil([&] { return GetButtonEnabled(); }));
  ClickForm(kGetButton);
  EXPECT_TRUE(WaitUntil([&] { return Shows(kMessageText, "Najpierw otwórz film.", kMessagePoints); }));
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
      [&] {
        return Shows(kMessageText, "(Uwaga: potwierdzenie wykorzysta jednego Rozozi ZI z Twojego", kMessagePoints, 4);
      }));
  EXPECT_FALSE(GetButtonEnabled()) << "the button waits for the answer";
  ClickForm(kNoButton);
  EXPECT_TRUE(WaitUntil([&] { return GetButtonEnabled(); }));
  EXPECT_FALSE(QuestionShown());
  EXPECT_EQ(Logged(kUpload), 0u);

  // "Tak": the voice comes and the progress reaches 100 %.
  ASSERT_TRUE(GetUntil([&] { return QuestionShown(); }));
  ClickForm(kYesButton);
  EXPECT_TRUE(WaitUntil([&] { return Shows(kStatus, "Plik Rozozi ZI pobrany", kLabelPoints); }));
  EXPECT_TRUE(Shows(kProgressText, "100%", kLabelPoints));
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
  ASSERT_TRUE(WaitUntil([&] { return Shows(kProgressText, "50%", kLabelPoints); }));
  ASSERT_TRUE(WaitUntil([&] { return Logged(kTrack) == 3; })) << "the slow reply is awaited";

  // The open button's first row opens another movie.
  const fs::path other = media_.path() / "inny.mkv";
  fs::copy_file(GreyMinute(), other);
  Choose(other);
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return test::FindWindows("^Tolvane - Ustawienia$", 0ms).empty(); }));
  ASSERT_TRUE(FileFromMenu(kOpenButtonX, 0));
  EXPECT_TRUE(WaitUntil([&] { return PrivateFiles(temp_.path()).empty(); }));

  // The tab belongs to the new clip: no progress and no status of the old job.
  ASSERT_TRUE(OpenVoiceOverTab());
  EXPECT_TRUE(WaitUntil([&] { return Shows(kProgressText, "0%", kLabelPoints); }));
  EXPECT_TRUE(InkLines(ShootForm(kStatus)).empty());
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
  ASSERT_TRUE(WaitUntil([&] { return KnobSeconds() > 3; }));
  Activate(window_);
  Key("space");
  double paused = -1;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const double before = KnobSeconds();
        std::this_thread::sleep_for(1s);
        paused = KnobSeconds();
        return before > 0 && std::abs(paused - before) < 0.2;
      }))
      << "the movie pauses";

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
  EXPECT_TRUE(fs::exists(made));
  // The tab keeps the job's outcome and names the new movie.
  EXPECT_TRUE(WaitUntil([&] { return Shows(kMovieName, "film_TTS.mkv", kLabelPoints); }));
  EXPECT_TRUE(Shows(kStatus, "Gotowe!", kLabelPoints));
  EXPECT_TRUE(Shows(kProgressText, "100%", kLabelPoints));

  // The form is closed so that the panel shows the new movie's time.
  Key("Escape");
  ASSERT_TRUE(WaitUntil([&] { return test::FindWindows("^Tolvane - Ustawienia$", 0ms).empty(); }));
  // The knob shows once the bottom panel has woken under the pointer.
  double opened_at = -1;
  ASSERT_TRUE(WaitUntil([&] { return (opened_at = KnobSeconds()) >= 0; })) << "the seek knob";
  const double playing = std::chrono::duration<double>(std::chrono::steady_clock::now() - not_yet_open).count();
  EXPECT_GE(opened_at, paused - 1.5);
  EXPECT_LE(opened_at, paused + 1.5 + playing) << "the new movie starts at the time the voice was asked for";

  // Opened again on the same movie, the tab is not reset; the account check of the opening
  // answers with figures, which clears the status line as any check the user asks for does.
  const size_t checks = Logged(voice_over_test::kAccountCheck);
  ASSERT_TRUE(OpenVoiceOverTab());
  EXPECT_TRUE(WaitUntil([&] { return Logged(voice_over_test::kAccountCheck) > checks; }));
  EXPECT_TRUE(WaitUntil([&] { return InkLines(ShootForm(kStatus)).empty(); }));
  EXPECT_TRUE(Shows(kProgressText, "100%", kLabelPoints));
  EXPECT_TRUE(Shows(kMovieName, "film_TTS.mkv", kLabelPoints));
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
