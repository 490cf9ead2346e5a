// The real program, under a private X server with a window manager, on a disk that stops
// answering: a film whose reads stop a few bytes into the file, for every reader of it (the
// program's own looks into the file as well as the playback library's), saves whose writes
// never reach the disk, and files on which every call waits (the settings, the resume file, the
// working playlist, a locked film, a film left waiting for its lock). The window draws and
// answers, and a quit ends the program while the disk still holds what it was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/password_controller.h"
#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;

// Inside the Matroska header (the EBML header is read, the Segment's first elements are not),
// and inside a subtitle's first cue.
constexpr size_t kAnsweredBytes = 16;

class TolvaneSlowDisk : public ::testing::Test {
 protected:
  // Every read of `file` from byte kAnsweredBytes on, whoever opened it, waits until the test
  // creates `gate` (the preload creates the gate's name with ".reached" appended once one waits).
  void HoldEveryRead(const fs::path& file, const fs::path& gate, size_t answered = kAnsweredBytes,
                     const std::string& by = "any") {
    Hold("read", gate);
    home_.SetVariable("TL_HELD_BY", by);
    home_.SetVariable("TL_HELD_FROM", std::to_string(answered));
    home_.SetVariable("TL_HELD_PATH", file.string());
  }
  // The window answers a key (F2 shows the settings), and a quit ends the program at once
  // with the settings saved: the record, taken away before it, is there again.
  void AnswersAndQuits(test::TolvaneRun& run) {
    test::RunProcess({"xdotool", "key", "F2"});
    EXPECT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "TabGeneral"); })) << "F2 shows the settings";
    const fs::path record = home_.settings_folder() / "SettingsX.ini";
    fs::remove(record);
    run.Terminate();
    EXPECT_EQ(run.WaitExit(), 0) << "the quit ends the program";
    EXPECT_EQ(test::IniValue(test::ReadAll(record), "SelLang"), "Polski") << "the settings saved by the quit";
  }
  // A film of 5 s, as `name` in `folder`.
  fs::path Film(const std::string& folder, const std::string& name = "film.mkv") {
    const fs::path source = test::GeneratedMedia(
        "tolvane_h264_5s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=5", "-f", "lavfi", "-i",
                                "sine=frequency=440:d=5", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                "yuv420p", "-c:a", "aac"});
    fs::create_directories(media_.path() / folder);
    const fs::path film = media_.path() / folder / name;
    fs::copy_file(source, film);
    return film;
  }
  // Every flush of a written file to the disk waits until the test creates `gate`.
  void HoldEveryFlush(const fs::path& gate) { Hold("fsync", gate); }
  void Hold(const std::string& call, const fs::path& gate) {
    Preload();
    home_.SetVariable("TL_HELD_CALL", call);
    home_.SetVariable("TL_HELD_GATE", gate.string());
  }
  void Preload() {
    home_.SetVariable("LD_PRELOAD", TL_HELD_PROBE_PRELOAD);
    // A sanitizer's run time wants to be the first library; the held call is loaded before it.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    home_.SetVariable("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");
  }
  // Every call on `files` waits `ms` first: a disk that answers slowly, or with kNever not at all
  // while the test runs.
  static constexpr long kNever = 3600000;
  void Slow(const std::vector<fs::path>& files, long ms) {
    Preload();
    std::string paths;
    for (const fs::path& file : files) paths += (paths.empty() ? "" : ":") + file.string();
    home_.SetVariable("TL_SLOW_PATHS", paths);
    home_.SetVariable("TL_SLOW_MS", std::to_string(ms));
    fs::remove(slowMark_);
    home_.SetVariable("TL_SLOW_MARK", slowMark_.string());
  }
  // The program made a call on `file` that the slow disk held: its path is spelled as the test
  // slowed it.
  bool Slowed(const fs::path& file) const { return TimesSlowed(file) > 0; }
  // How many calls on `file` the slow disk held so far.
  int TimesSlowed(const fs::path& file) const {
    std::ifstream marks(slowMark_);
    int times = 0;
    for (std::string line; std::getline(marks, line);) times += line == file.string() ? 1 : 0;
    return times;
  }
  std::unique_ptr<test::TolvaneRun> Run(const std::vector<std::string>& arguments) {
    // A listing of an earlier run is not this one's.
    fs::remove(home_.path() / "probe.txt");
    window_.clear();
    started_ = std::chrono::steady_clock::now();
    return test::StartWithMainWindow(home_, arguments, window_);
  }
  // The main window drawn: how long after the start the test saw it is written to its record.
  void Drawn(const std::string& what) {
    ASSERT_TRUE(WaitUntil([&] { return test::FirstShownOf(window_, "PanelBottomMenu").has_value(); }))
        << "the window is drawn: " << what;
    const auto seen = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    RecordProperty(what + " drawn ms", std::to_string(seen.count()));
    std::cout << what << ": the window drawn " << seen.count() << " ms after the start\n";
  }
  std::chrono::steady_clock::time_point started_;
  // The window answers a key: F2 shows the settings.
  void Answers() {
    test::RunProcess({"xdotool", "key", "F2"});
    EXPECT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "TabGeneral"); })) << "F2 shows the settings";
  }
  // SIGTERM, and the program ends; how long it took is written to the test's record.
  void Quits(test::TolvaneRun& run, const std::string& what) {
    const auto asked = std::chrono::steady_clock::now();
    run.Terminate();
    EXPECT_EQ(run.WaitExit(), 0) << "the quit ends the program: " << what;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    RecordProperty(what + " quit ms", std::to_string(took.count()));
    std::cout << what << ": the quit took " << took.count() << " ms\n";
  }
  fs::path Settings(const std::string& name) const { return home_.settings_folder() / name; }
  // The program started on `film`: the window draws, the open says it waits for its disk, the
  // window answers and a quit ends the program.
  void OpenToldWaiting(const fs::path& film, const std::string& what) {
    auto run = Run({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    Drawn(what);
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, "Czekam na dane…"); }))
        << "the open says it waits for its disk";
    Answers();
    Quits(*run, what);
  }

  // `film` locked with the password "tajne"; its bytes as locked.
  static std::string LockWithPassword(const fs::path& film) {
    const std::string original = test::ReadAll(film);
    const auto mapped = player_core::PasswordController::EncodePassword("tajne");
    const std::string locked = "TOL2    " + original.substr(8) + std::string(mapped.begin(), mapped.end()) +
                               original.substr(0, 8);
    std::ofstream(film, std::ios::binary | std::ios::trunc) << locked;
    return locked;
  }
  static bool PasswordAsked() { return !test::FindWindows("^Tolvane .+Has", 0).empty(); }
  // The password dialog shows, as `dialog`; "tajne" is typed in its first field.
  static void PasswordTyped(std::string* dialog) {
    ASSERT_TRUE(WaitUntil(PasswordAsked)) << "the password is asked for";
    const std::vector<std::string> dialogs = test::FindWindows("^Tolvane .+Has");
    ASSERT_FALSE(dialogs.empty());
    *dialog = dialogs.front();
    test::RunProcess({"xdotool", "windowactivate", "--sync", *dialog});
    ASSERT_TRUE(test::WaitForTyping(*dialog));
    test::RunProcess({"xdotool", "type", "--delay", "20", "tajne"});
  }
  // The password dialog shows; "tajne" is typed there and given.
  static void GivePassword() {
    std::string dialog;
    ASSERT_NO_FATAL_FAILURE(PasswordTyped(&dialog));
    test::RunProcess({"xdotool", "key", "Return"});
  }
  // Every write and flush of `file` ("write"), or every flush only ("flush": a write reaches the
  // file and stops there), waits `ms` first, once `after` exists (at once when empty); its reads
  // go on. With `calls` empty every call waits.
  void SlowWrites(const fs::path& file, long ms, const std::string& calls, const fs::path& after = {}) {
    Slow({file}, ms);
    home_.SetVariable("TL_SLOW_CALLS", calls);
    if (!after.empty()) home_.SetVariable("TL_SLOW_AFTER", after.string());
  }
  // The disk answers again, and the next start finds `film` locked as it was: it asks for its
  // password, and a quit leaves it so.
  void LockedAtTheNextStart(const fs::path& film, const std::string& locked) {
    home_.SetVariable("TL_SLOW_PATHS", "");
    auto run = Run({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil(PasswordAsked)) << "the next start asks for the film's password";
    EXPECT_TRUE(test::ReadAll(film) == locked) << "the film locked as it was: starts with \""
                                               << test::ReadAll(film).substr(0, 8) << "\"";
    Quits(*run, "the next start");
    EXPECT_TRUE(test::ReadAll(film) == locked) << "and stays so";
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
  const fs::path slowMark_ = media_.path() / "slowed.txt";
};

// The film given at the start, with a stored record (it opens ahead, while the window is made)
// and at a first start (it opens once the window is up); and a film whose subtitle beside it
// lies where the disk stops answering.
TEST_F(TolvaneSlowDisk, TheWindowDrawsAndAnswersAndAQuitEndsTheProgramWhileTheFilmsReadsAreHeld) {
  const fs::path source = test::GeneratedMedia(
      "tolvane_h264_5s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=5", "-f", "lavfi", "-i",
                              "sine=frequency=440:d=5", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                              "yuv420p", "-c:a", "aac"});
  const struct {
    const char* what;
    bool stored;         // a settings record from an earlier run
    const char* held;    // the file whose reads are held: the film or the subtitle beside it
  } cases[] = {
      {"the film, with a stored record: opened ahead", true, "film.mkv"},
      {"the film, at a first start", false, "film.mkv"},
      {"the subtitle beside the film, at a first start", false, "film.srt"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = media_.path() / ("start" + std::to_string(++number));
    fs::create_directories(folder);
    const fs::path film = folder / "film.mkv";
    fs::copy_file(source, film);
    std::ofstream(folder / "film.srt") << "1\n00:00:00,500 --> 00:00:04,000\nNapis obok filmu, czytany z dysku.\n\n";
    const fs::path gate = folder / "gate";
    fs::remove(home_.settings_folder() / "SettingsX.ini");
    if (c.stored) home_.WritePolishSettings();
    HoldEveryRead(folder / c.held, gate);
    window_.clear();
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window_);
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(gate.string() + ".reached"); })) << "a read waits for the disk";
    ASSERT_TRUE(WaitUntil([&] { return test::FirstShownOf(window_, "PanelBottomMenu").has_value(); }))
        << "the window is drawn";
    test::RunProcess({"xdotool", "key", "F2"});
    EXPECT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "TabGeneral"); })) << "F2 shows the settings";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << "the quit ends the program";
    EXPECT_FALSE(fs::exists(gate)) << "with the reads still held";
  }
}

// A film with a subtitle of 600 cues beside it whose reads never come, given at the start with
// a stored record (it opens ahead, and the subtitle is looked at there) and at a first start:
// the window is drawn and answers, the film plays without its subtitle, and the subtitle
// joins it once the disk answers; a quit ends the program whether it answered or not.
TEST_F(TolvaneSlowDisk, ASubtitleBesideTheFilmOnADiskThatDoesNotAnswerHoldsNeitherTheFilmNorTheWindow) {
  const fs::path source = test::GeneratedMedia(
      "tolvane_grey_30s.mkv", {"-f", "lavfi", "-i", "color=c=0x303030:s=320x180:r=25:d=30", "-c:v", "libx264",
                               "-preset", "veryfast", "-pix_fmt", "yuv420p"});
  std::string cues;
  for (int cue = 0; cue < 600; ++cue) {
    const auto at = [](int ms) {
      char text[32];
      std::snprintf(text, sizeof text, "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
      return std::string(text);
    };
    cues += std::to_string(cue + 1) + "\r\n" + at(cue * 50) + " --> " + at(cue == 599 ? 60000 : cue * 50 + 50) +
            "\r\nZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84\r\n\r\n";
  }
  for (const bool stored : {true, false}) {
    for (const bool answered : {false, true}) {
      const std::string what = std::string(stored ? "with a stored record" : "at a first start") +
                               (answered ? ", the disk answers later" : ", the disk never answers");
      SCOPED_TRACE(what);
      const fs::path folder =
          media_.path() / ("beside" + std::to_string(stored) + std::to_string(answered));
      fs::create_directories(folder);
      const fs::path film = folder / "film.mkv";
      fs::copy_file(source, film);
      std::ofstream(folder / "film.srt", std::ios::binary) << cues;
      const fs::path gate = folder / "gate";
      fs::remove(home_.settings_folder() / "SettingsX.ini");
      if (stored) home_.WritePolishSettings();
      HoldEveryRead(folder / "film.srt", gate, 0);
      auto run = Run({"--media", film.string()});
      ASSERT_FALSE(window_.empty()) << "the window is made";
      Drawn(what);
      EXPECT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays";
      ASSERT_TRUE(fs::exists(gate.string() + ".reached")) << "the subtitle's read waits for the disk";
      EXPECT_EQ(test::SubtitleImagesOf(window_), 0) << "no cue before the subtitle came";
      if (answered) {
        std::ofstream(gate.string());
        EXPECT_TRUE(WaitUntil([&] { return test::SubtitleImagesOf(window_).value_or(0) > 0; }))
            << "the subtitle joins the film once the disk answers";
      }
      Answers();
      Quits(*run, what);
      EXPECT_EQ(fs::exists(gate), answered) << "the reads still held when the disk never answers";
    }
  }
}

// A film whose very first byte never comes, given at the start with a stored record: it is
// chosen to open ahead while the first window is made, and nothing of the window waits for
// its bytes. Once the disk answers, it plays.
TEST_F(TolvaneSlowDisk, AFilmWhoseFirstByteNeverComesHoldsNeitherTheFirstWindowNorTheQuit) {
  for (bool answered : {false, true}) {
    SCOPED_TRACE(answered ? "the disk answers later" : "the disk never answers");
    const fs::path film = Film(answered ? "answered" : "held");
    const fs::path gate = film.parent_path() / "gate";
    home_.WritePolishSettings();
    HoldEveryRead(film, gate, 0);
    window_.clear();
    auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window_);
    ASSERT_FALSE(window_.empty()) << "the window is made";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(gate.string() + ".reached"); })) << "a read waits for the disk";
    ASSERT_TRUE(WaitUntil([&] { return test::FirstShownOf(window_, "PanelBottomMenu").has_value(); }))
        << "the window is drawn";
    if (answered) {
      std::ofstream(gate.string());
      EXPECT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays once the disk answers";
    }
    AnswersAndQuits(*run);
    EXPECT_EQ(fs::exists(gate), answered) << "the reads still held when the disk never answers";
  }
}

// A film opened from the address dialog while every read that the window's own thread makes
// of it would wait for ever: the looks into it are made elsewhere, so it opens and plays, and
// the window answers all along.
TEST_F(TolvaneSlowDisk, TheWindowsThreadReadsNothingOfAFilmOpenedFromTheAddressDialog) {
  const fs::path film = Film("address");
  const fs::path gate = film.parent_path() / "gate";
  home_.WritePolishSettings();
  HoldEveryRead(film, gate, 0, "main");
  auto run = test::StartWithMainWindow(home_, {}, window_);
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return test::FirstShownOf(window_, "PanelBottomMenu").has_value(); }))
      << "the window is drawn";
  test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
  test::RunProcess({"xdotool", "key", "F3"});
  ASSERT_TRUE(test::UrlDialogTakesTyping());
  test::RunProcess({"xdotool", "type", "--delay", "20", film.string()});
  test::RunProcess({"xdotool", "key", "Return"});
  EXPECT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays";
  EXPECT_FALSE(fs::exists(gate.string() + ".reached")) << "the window's thread read nothing of it";
  AnswersAndQuits(*run);
}

// Quit while every save waits for the disk: the program ends all the same, and the record
// saved before stays whole.
TEST_F(TolvaneSlowDisk, AQuitEndsTheProgramWhileItsSavesWaitForTheDisk) {
  home_.WritePolishSettings();
  const fs::path record = home_.settings_folder() / "SettingsX.ini";
  const std::string before = test::ReadAll(record);
  const fs::path gate = media_.path() / "gate";
  HoldEveryFlush(gate);
  auto run = test::StartWithMainWindow(home_, {}, window_);
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return test::FirstShownOf(window_, "PanelBottomMenu").has_value(); }))
      << "the window is drawn";
  run->Terminate();
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(gate.string() + ".reached"); })) << "a save waits for the disk";
  EXPECT_EQ(run->WaitExit(), 0) << "the quit ends the program";
  EXPECT_FALSE(fs::exists(gate)) << "with the save still held";
  EXPECT_EQ(test::ReadAll(record), before) << "the record saved before, whole";
}

// A first start whose first write of the record never reaches the disk: a quit ends the
// program at once, and no record is left half written.
TEST_F(TolvaneSlowDisk, AQuitEndsAFirstStartWhoseFirstWriteWaitsForTheDisk) {
  const fs::path gate = media_.path() / "gate";
  HoldEveryFlush(gate);
  auto run = test::StartWithMainWindow(home_, {}, window_);
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(gate.string() + ".reached"); })) << "a write waits for the disk";
  Quits(*run, "a first start's write");
  EXPECT_FALSE(fs::exists(gate)) << "with the write still held";
  EXPECT_FALSE(fs::exists(Settings("SettingsX.ini"))) << "no record half written";
}

// A resume file of 150 entries on a disk that does not answer, resume on, a film given at the
// start: the window draws and answers, the film's open says it waits for its disk, and a quit
// ends the program; the resume file is as it was, byte for byte.
TEST_F(TolvaneSlowDisk, AResumeFileOnADiskThatDoesNotAnswerHoldsNeitherTheWindowNorTheQuit) {
  const fs::path film = Film("resume");
  home_.WritePolishSettings("AutoResume=true\r\n");
  std::string points;
  for (int i = 0; i < 150; ++i) points += "/media/film" + std::to_string(i) + ".mkv=" + std::to_string(1000 * i) + "\r\n";
  points += film.string() + "=2000\r\n";
  std::ofstream(Settings("Autoresume.ini"), std::ios::binary) << points;
  Slow({Settings("Autoresume.ini")}, kNever);
  ASSERT_NO_FATAL_FAILURE(OpenToldWaiting(film, "resume file"));
  EXPECT_TRUE(Slowed(Settings("Autoresume.ini"))) << "the resume file was on the slow disk";
  EXPECT_EQ(test::ReadAll(Settings("Autoresume.ini")), points) << "the resume file as it was";
}

// The settings files (the record, the resume file, the working playlist) on a slow disk: the
// record itself never answering, a quit during the start ends the program and writes nothing;
// the resume file and the working playlist never answering, the window draws, answers and a
// quit ends the program with the record saved; all three answering each call after 3 s (a
// disk that spins up for each), the same. The files stay whole: what was not read is never
// written over.
TEST_F(TolvaneSlowDisk, TheSettingsFilesOnASlowDiskHoldNeitherTheWindowNorTheQuit) {
  const struct {
    const char* what;
    std::vector<std::string> slow;
    long ms;
    bool drawn;  // the window can draw: the record was read
    std::vector<std::string> reached;  // the slowed files the program reached
  } cases[] = {
      {"the record never answers", {"SettingsX.ini", "Autoresume.ini", "PlayList.pls"}, kNever, false,
       {"SettingsX.ini"}},
      {"the resume file and the working playlist never answer", {"Autoresume.ini", "PlayList.pls"}, kNever, true,
       {"Autoresume.ini", "PlayList.pls"}},
      {"each call waits 3 s", {"SettingsX.ini", "Autoresume.ini", "PlayList.pls"}, 3000, true,
       {"SettingsX.ini", "Autoresume.ini", "PlayList.pls"}},
  };
  const std::string points = "/media/film.mkv=5000\r\n";
  const std::string list = "[playlist]\r\nFile1=/media/film.mkv\r\nTitle1=film\r\nNumberOfEntries=1\r\nVersion=2\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    home_.WritePolishSettings("AutoResume=true\r\n");
    const std::string record = test::ReadAll(Settings("SettingsX.ini"));
    std::ofstream(Settings("Autoresume.ini"), std::ios::binary | std::ios::trunc) << points;
    std::ofstream(Settings("PlayList.pls"), std::ios::binary | std::ios::trunc) << list;
    std::vector<fs::path> slow;
    for (const std::string& name : c.slow) slow.push_back(Settings(name));
    Slow(slow, c.ms);
    window_.clear();
    auto run = Run({});
    ASSERT_FALSE(window_.empty());
    if (c.drawn) {
      Drawn(c.what);
      Answers();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    Quits(*run, c.what);
    for (const std::string& name : c.reached) EXPECT_TRUE(Slowed(Settings(name))) << name << " on the slow disk";
    const std::string saved = test::ReadAll(Settings("SettingsX.ini"));
    if (c.drawn) {
      EXPECT_EQ(test::IniValue(saved, "SelLang"), "Polski") << "the record whole: " << saved;
    } else {
      EXPECT_EQ(saved, record) << "the record not read, not written over";
    }
    EXPECT_EQ(test::ReadAll(Settings("Autoresume.ini")), points) << "the resume file as it was";
    EXPECT_EQ(test::ReadAll(Settings("PlayList.pls")), list) << "the working playlist as it was";
  }
}

// A film an ended run left waiting for its lock, on a disk that does not answer: the program
// starts, draws and answers all the same, and a quit ends it; the record stays for a later start.
TEST_F(TolvaneSlowDisk, AFilmLeftWaitingForItsLockOnADiskThatDoesNotAnswerHoldsNeitherTheStartNorTheQuit) {
  const fs::path film = Film("waiting");
  home_.WritePolishSettings();
  std::string pathHex;
  for (const unsigned char c : film.string()) {
    static constexpr char kDigits[] = "0123456789abcdef";
    pathHex += kDigits[c >> 4];
    pathHex += kDigits[c & 15];
  }
  // Of a program long gone: its film, its password field and its first bytes.
  const std::string waiting = "999999999:1 - - 1000 2020202020202020 1a45dfa300000000 " + pathHex + "\n";
  std::ofstream(Settings("PasswordLock.waiting"), std::ios::binary) << waiting;
  Slow({film}, kNever);
  auto run = Run({});
  ASSERT_FALSE(window_.empty());
  Drawn("a film left waiting for its lock");
  Answers();
  Quits(*run, "a film left waiting for its lock");
  EXPECT_TRUE(Slowed(film)) << "the film was on the slow disk";
  EXPECT_EQ(test::ReadAll(Settings("PasswordLock.waiting")), waiting) << "the record kept for a later start";
}

// A password-locked film given at the start, on a disk that does not answer: the window draws
// and answers, the open says it waits for its disk, and a quit ends the program.
TEST_F(TolvaneSlowDisk, ALockedFilmOnADiskThatDoesNotAnswerIsToldWaitingAndHoldsNeitherTheWindowNorTheQuit) {
  const fs::path film = Film("locked");
  const std::string original = test::ReadAll(film);
  const auto mapped = player_core::PasswordController::EncodePassword("tajne");
  const std::string field(mapped.begin(), mapped.end());
  const std::string locked = "TOL2    " + original.substr(8) + field + original.substr(0, 8);
  std::ofstream(film, std::ios::binary | std::ios::trunc) << locked;
  home_.WritePolishSettings();
  Slow({film}, kNever);
  ASSERT_NO_FATAL_FAILURE(OpenToldWaiting(film, "a locked film"));
  EXPECT_TRUE(Slowed(film)) << "the film was on the slow disk";
  EXPECT_TRUE(test::ReadAll(film) == locked) << "the film as it was";
}

// A locked film whose disk stops taking writes, or flushes (the unlock's first write then lies
// in the file): given its password, its unlock waits for the disk; the window answers, the open
// says it waits, and a quit ends the program with the unlock cut short. Once the disk answers
// again, the next start finds the film locked as it was.
TEST_F(TolvaneSlowDisk, AnUnlockThatWaitsForTheFilmsDiskHoldsNeitherTheWindowNorTheQuit) {
  for (const std::string calls : {"write", "flush"}) {
    const std::string what = "an unlock whose " + calls + " waits";
    SCOPED_TRACE(what);
    const fs::path film = Film("unlock " + calls);
    const std::string locked = LockWithPassword(film);
    home_.WritePolishSettings();
    SlowWrites(film, kNever, calls);
    auto run = Run({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    Drawn(what);
    ASSERT_NO_FATAL_FAILURE(GivePassword());
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, "Czekam na dane…"); }))
        << "the open says it waits for its disk";
    Answers();
    Quits(*run, what);
    EXPECT_TRUE(Slowed(film)) << "the unlock wrote to the slow disk";
    LockedAtTheNextStart(film, locked);
  }
}

// A film played unlocked whose disk then stops answering: F10 asks for its password at once,
// and the password given there waits for the disk with the set (the film's look and the record
// of its wait); the window answers, and a quit ends the program. Once the disk answers again,
// the next start finds the film as it was, or locked with that password.
TEST_F(TolvaneSlowDisk, APasswordSetThatWaitsForTheFilmsDiskHoldsNeitherTheWindowNorTheQuit) {
  const std::string what = "a password set on a disk that stops answering";
  const fs::path film = Film("set");
  const std::string original = test::ReadAll(film);
  const fs::path lockedCopy = Film("set locked");
  const std::string locked = LockWithPassword(lockedCopy);
  const fs::path diskStops = film.parent_path() / "disk stops";
  home_.WritePolishSettings();
  SlowWrites(film, kNever, "", diskStops);
  auto run = Run({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays";
  std::ofstream(diskStops.string());
  test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
  test::RunProcess({"xdotool", "key", "F10"});
  ASSERT_TRUE(WaitUntil(PasswordAsked)) << "F10 asks for a new password while the film's disk does not answer";
  std::string dialog;
  ASSERT_NO_FATAL_FAILURE(PasswordTyped(&dialog));
  ASSERT_TRUE(test::ClickNode(dialog, "RetypePass"));
  test::RunProcess({"xdotool", "type", "--delay", "20", "tajne"});
  ASSERT_TRUE(test::ClickNode(dialog, "BtOK"));
  EXPECT_TRUE(WaitUntil([] { return !PasswordAsked(); })) << "OK closes the dialog";
  test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
  Answers();
  Quits(*run, what);
  EXPECT_TRUE(Slowed(film)) << "the film's disk held a call";
  home_.SetVariable("TL_SLOW_PATHS", "");
  auto next = Run({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] {
    const auto media = test::MediaOf(window_);
    return PasswordAsked() || (media && media->playing && media->timeMs >= 1000);
  }))
      << "the next start plays the film or asks for its password";
  Quits(*next, "the next start");
  const std::string after = test::ReadAll(film);
  EXPECT_TRUE(after == original || after == locked)
      << "the film as it was or locked as asked: starts with \"" << after.substr(0, 8) << "\"";
}

// A locked film played after its password, whose disk then stops taking writes, or flushes (the
// lock's trailer then lies in the file), or stops answering at all: its lock as it closes for
// another film, or at a quit, waits for the disk. The other film plays meanwhile, the
// window answers and a quit ends the program; once the disk answers again, the next start finds
// the film locked as it was.
TEST_F(TolvaneSlowDisk, ALockAgainThatWaitsForTheFilmsDiskHoldsNeitherTheWindowNorTheQuit) {
  const struct {
    bool closedForAnother;  // else at a quit
    const char* calls;
  } cases[] = {{true, "write"}, {false, "write"}, {true, "flush"}, {false, "flush"}, {true, ""}};
  for (const auto& c : cases) {
    const bool closedForAnother = c.closedForAnother;
    const std::string what =
        std::string(closedForAnother ? "a lock as the film closes for another" : "a lock at a quit") + ", its " +
        (c.calls[0] != '\0' ? c.calls : "every call") + " waits";
    SCOPED_TRACE(what);
    const std::string folder =
        std::string(closedForAnother ? "close " : "quit ") + (c.calls[0] != '\0' ? c.calls : "all");
    const fs::path film = Film(folder);
    const fs::path another = Film(folder + " other");
    const std::string original = test::ReadAll(film);
    const std::string locked = LockWithPassword(film);
    const fs::path writesStop = film.parent_path() / "writes stop";
    home_.WritePolishSettings();
    SlowWrites(film, kNever, c.calls, writesStop);
    auto run = Run({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_NO_FATAL_FAILURE(GivePassword());
    ASSERT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays";
    ASSERT_TRUE(test::ReadAll(film) == original) << "unlocked while it plays";
    std::ofstream(writesStop.string());
    if (closedForAnother) {
      test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
      test::RunProcess({"xdotool", "key", "F3"});
      ASSERT_TRUE(test::UrlDialogTakesTyping());
      test::RunProcess({"xdotool", "type", "--delay", "20", another.string()});
      test::RunProcess({"xdotool", "key", "Return"});
      EXPECT_TRUE(WaitUntil([&] {
        const auto media = test::MediaOf(window_);
        return media && media->path == another.string() && media->playing && media->timeMs >= 1000;
      })) << "the other film plays while the first one's lock waits";
    }
    Answers();
    Quits(*run, what);
    EXPECT_TRUE(Slowed(film)) << "the lock wrote to the slow disk";
    LockedAtTheNextStart(film, locked);
  }
}

// A path typed in the address dialog whose disk does not answer: the window answers, the open
// says it waits for its disk, and a quit ends the program.
TEST_F(TolvaneSlowDisk, APathTypedInTheAddressDialogOnADiskThatDoesNotAnswerHoldsNeitherTheWindowNorTheQuit) {
  const fs::path film = Film("typed");
  home_.WritePolishSettings();
  Slow({film}, kNever);
  auto run = Run({});
  ASSERT_FALSE(window_.empty());
  Drawn("a typed path");
  test::RunProcess({"xdotool", "windowactivate", "--sync", window_});
  test::RunProcess({"xdotool", "key", "F3"});
  ASSERT_TRUE(test::UrlDialogTakesTyping());
  test::RunProcess({"xdotool", "type", "--delay", "20", film.string()});
  test::RunProcess({"xdotool", "key", "Return"});
  EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, "Czekam na dane…"); }))
      << "the open says it waits for its disk";
  Answers();
  Quits(*run, "a typed path");
  EXPECT_TRUE(Slowed(film)) << "the film was on the slow disk";
}

// A list given at the start on a disk that does not answer: the window draws and answers, the
// open says it waits for its disk, and a quit ends the program while the list is still being
// read; the list stays as it was.
TEST_F(TolvaneSlowDisk, AListOnADiskThatDoesNotAnswerIsToldWaitingAndHoldsNeitherTheWindowNorTheQuit) {
  const fs::path film = Film("list");
  const fs::path list = film.parent_path() / "lista.pls";
  const std::string rows =
      "[playlist]\r\nFile1=" + film.string() + "\r\nTitle1=film\r\nNumberOfEntries=1\r\nVersion=2\r\n";
  std::ofstream(list, std::ios::binary) << rows;
  home_.WritePolishSettings();
  Slow({list}, kNever);
  ASSERT_NO_FATAL_FAILURE(OpenToldWaiting(list, "a list"));
  EXPECT_TRUE(Slowed(list)) << "the list was on the slow disk";
  EXPECT_EQ(test::ReadAll(list), rows) << "the list as it was";
}

// The folder's chain reaches a file whose reads stop at its first pictures (its header reads):
// told stalled, the chain goes on past it to the next file, as past a file told damaged.
TEST_F(TolvaneSlowDisk, AFileOfTheChainToldStalledHandsOnToTheNextFile) {
  const fs::path folder = media_.path() / "chain";
  fs::create_directories(folder);
  fs::copy_file(test::GeneratedMedia("tolvane_short_2s.mkv",
                                     {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2", "-f", "lavfi", "-i",
                                      "sine=frequency=330:d=2", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                      "yuv420p"}),
                folder / "a.mkv");
  fs::copy_file(test::GeneratedMedia("tolvane_h264_5s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=5", "-f",
                                                             "lavfi", "-i", "sine=frequency=440:d=5", "-c:v", "libx264",
                                                             "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"}),
                folder / "b.mkv");
  fs::copy_file(test::MovingClip(), folder / "c.mkv");
  const fs::path gate = media_.path() / "gate";
  home_.WritePolishSettings("AutoStartNextFile=true\r\n");
  const size_t cluster = test::ReadAll(folder / "b.mkv").find(std::string("\x1F\x43\xB6\x75", 4));
  ASSERT_NE(cluster, std::string::npos);
  HoldEveryRead(folder / "b.mkv", gate, cluster, "library");
  auto run = test::StartWithMainWindow(home_, {"--media", (folder / "a.mkv").string()}, window_);
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, "Odtwarzanie nie ruszyło w ciągu 10 s."); }))
      << "told stalled; said: " << testing::PrintToString(test::StatusTexts(window_));
  EXPECT_TRUE(WaitUntil([&] {
    const auto media = test::MediaOf(window_);
    return media && media->path == (folder / "c.mkv").string() && media->playing && media->timeMs >= 500;
  })) << "the next file plays";
  std::ofstream(gate.string());
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// At the film's end the next file of its folder is looked for while the folder's listing never
// answers, and while it answers each time after 2 s: the window draws and answers all along,
// the look that waits is told as an open that waits on its disk, and a quit ends the program
// with the look still out; once the listing answers, the next file plays.
TEST_F(TolvaneSlowDisk, TheNextFileOfTheFolderLookedForOnASlowDiskHoldsNeitherTheWindowNorTheQuit) {
  for (const bool answers : {false, true}) {
    const std::string what = answers ? "the folder's listing answers after 2 s" : "the folder's listing never answers";
    SCOPED_TRACE(what);
    const std::string name = answers ? "answers" : "never";
    const fs::path film = Film(name);
    const fs::path next = Film(name, "next.mkv");
    const fs::path folder = film.parent_path();
    home_.WritePolishSettings("AutoStartNextFile=true\r\n");
    Slow({folder}, answers ? 2000 : kNever);
    auto run = Run({"--media", film.string()});
    ASSERT_FALSE(window_.empty());
    Drawn(what);
    if (answers) {
      EXPECT_TRUE(WaitUntil([&] { return test::PlaysMediaPast(window_, next.string(), 500); }))
          << "the next file plays";
    } else {
      ASSERT_TRUE(WaitUntil([&] { return test::PlaysMediaPast(window_, film.string(), 1000); })) << "the film plays";
      // The looks beside the film listed the folder before it opened; the next listing is the
      // chain's, at its end.
      const int listedBefore = TimesSlowed(folder);
      ASSERT_TRUE(WaitUntil([&] { return TimesSlowed(folder) > listedBefore; })) << "the next file is looked for";
      Answers();
      EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, "Czekam na dane…"); }))
          << "the look is told waiting on its disk";
    }
    Quits(*run, what);
    EXPECT_TRUE(Slowed(folder)) << "the folder was on the slow disk";
  }
}

}  // namespace

// A film given at the start with an MPL2 "film.txt" and another subtitle beside it on a slow
// disk, each call on them waiting long enough that the look beside the film takes more than
// the open waits for it: the film plays, its subtitle joins it, and the program read each file
// once (the library's own reads apart), with a stored record (the early open looks while the
// window is made and the probe takes its look over) as at a first start (the probe alone
// looks).
TEST_F(TolvaneSlowDisk, TheSubtitlesBesideAFilmOnASlowDiskAreReadOncePerOpen) {
  // Long enough that it still plays when the look comes, however busy the machine.
  const fs::path source = test::GeneratedMedia(
      "tolvane_grey_30s.mkv", {"-f", "lavfi", "-i", "color=c=0x303030:s=320x180:r=25:d=30", "-c:v", "libx264",
                               "-preset", "veryfast", "-pix_fmt", "yuv420p"});
  for (const bool stored : {false, true}) {
    const std::string what = stored ? "with a stored record" : "at a first start";
    SCOPED_TRACE(what);
    const fs::path film = media_.path() / (stored ? "once_stored" : "once_first") / "film.mkv";
    fs::create_directories(film.parent_path());
    fs::copy_file(source, film);
    const fs::path shown = film.parent_path() / "film.txt";
    const fs::path other = film.parent_path() / "inny.srt";
    std::ofstream(shown, std::ios::binary) << "[0][600]Napis obok filmu.\n[600][610]B\n[610][620]C\n[620][630]D\n";
    std::ofstream(other, std::ios::binary) << "1\n00:00:00,000 --> 00:01:00,000\nInny napis.\n";
    fs::remove(Settings("SettingsX.ini"));
    if (stored) home_.WritePolishSettings();
    Slow({shown, other}, 500);
    const fs::path opens = media_.path() / (what + " opens.txt");
    home_.SetVariable("TL_SLOW_OWN_OPENS", opens.string());
    auto run = Run({"--media", film.string()});
    ASSERT_FALSE(window_.empty()) << "the window is made";
    EXPECT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays";
    EXPECT_TRUE(WaitUntil([&] { return test::SubtitleImagesOf(window_).value_or(0) > 0; }))
        << "the subtitle joins the film";
    Quits(*run, what);
    EXPECT_TRUE(Slowed(shown)) << "the subtitle was on the slow disk";
    std::ifstream opened(opens);
    std::map<std::string, int> reads;
    for (std::string line; std::getline(opened, line);) ++reads[line];
    EXPECT_EQ(reads, (std::map<std::string, int>{{shown.string(), 1}, {other.string(), 1}}))
        << "the program read each subtitle once";
  }
}
