// The real program, under a private X server with a window manager, on a disk that stops
// answering: a film whose reads stop a few bytes into the file, for every reader of it (the
// program's own looks into the file as well as the playback library's), and saves whose
// writes never reach the disk. The window draws and answers, and a quit ends the program
// while the disk still holds what it was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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
  fs::path Film(const std::string& folder) {
    const fs::path source = test::GeneratedMedia(
        "tolvane_h264_5s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=5", "-f", "lavfi", "-i",
                                "sine=frequency=440:d=5", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                "yuv420p", "-c:a", "aac"});
    fs::create_directories(media_.path() / folder);
    const fs::path film = media_.path() / folder / "film.mkv";
    fs::copy_file(source, film);
    return film;
  }
  // Every flush of a written file to the disk waits until the test creates `gate`.
  void HoldEveryFlush(const fs::path& gate) { Hold("fsync", gate); }
  void Hold(const std::string& call, const fs::path& gate) {
    home_.SetVariable("LD_PRELOAD", TL_HELD_PROBE_PRELOAD);
    home_.SetVariable("TL_HELD_CALL", call);
    home_.SetVariable("TL_HELD_GATE", gate.string());
    // A sanitizer's run time wants to be the first library; the held call is loaded before it.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    home_.SetVariable("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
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
// joins it once the disk answers; a quit ends the program whether it answered or not. The
// times from the start to the first drawn window and from the quit to the end are printed.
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
      SCOPED_TRACE(std::string(stored ? "with a stored record" : "at a first start") +
                   (answered ? ", the disk answers later" : ", the disk never answers"));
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
      window_.clear();
      const auto started = std::chrono::steady_clock::now();
      auto run = test::StartWithMainWindow(home_, {"--media", film.string()}, window_);
      ASSERT_FALSE(window_.empty()) << "the window is made";
      ASSERT_TRUE(WaitUntil([&] { return test::FirstShownOf(window_, "PanelBottomMenu").has_value(); }))
          << "the window is drawn";
      const auto drawn = std::chrono::steady_clock::now();
      EXPECT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the film plays";
      ASSERT_TRUE(fs::exists(gate.string() + ".reached")) << "the subtitle's read waits for the disk";
      EXPECT_EQ(test::SubtitleImagesOf(window_), 0) << "no cue before the subtitle came";
      if (answered) {
        std::ofstream(gate.string());
        EXPECT_TRUE(WaitUntil([&] { return test::SubtitleImagesOf(window_).value_or(0) > 0; }))
            << "the subtitle joins the film once the disk answers";
      }
      test::RunProcess({"xdotool", "key", "F2"});
      EXPECT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "TabGeneral"); })) << "F2 shows the settings";
      const auto quit = std::chrono::steady_clock::now();
      run->Terminate();
      EXPECT_EQ(run->WaitExit(), 0) << "the quit ends the program";
      const auto ms = [](auto span) { return std::chrono::duration_cast<std::chrono::milliseconds>(span).count(); };
      std::printf("window drawn after %lld ms, quit in %lld ms\n", static_cast<long long>(ms(drawn - started)),
                  static_cast<long long>(ms(std::chrono::steady_clock::now() - quit)));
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

}  // namespace
