// The real program's open road and new instances under a private X server with a window
// manager, driven by xdotool: local files and a loopback stream opened from the URL dialog
// replace one another and the local ones become recent files, which the media menu clears;
// addresses that fail say so; the dialog offers the last address for replacing; a stop
// gives up a file still being probed; a file just protected opens again without its
// password; the close-the-player action ends the program after its countdown; Control+N
// starts another copy with exactly the fixed arguments.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/picture_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;
using test::Reddish;
using test::Greenish;
using test::Bluish;

fs::path ColourClip(const std::string& name, const std::string& colour) {
  return test::GeneratedMedia(name, {"-f", "lavfi", "-i", "color=c=" + colour + ":s=320x180:r=25:d=30", "-c:v",
                                     "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

// Thirty seconds of one colour, copied into `folder` under `name`.
fs::path ColourFile(const test::TempDir& folder, const std::string& name, const std::string& colour) {
  const fs::path file = folder.path() / name;
  fs::copy_file(ColourClip("tolvane_" + colour + "_30s.mkv", colour), file);
  return file;
}

// The NUL-separated command line of a process.
std::vector<std::string> CommandLine(pid_t pid) {
  const std::string raw = test::ReadAll("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> arguments;
  size_t begin = 0;
  while (begin < raw.size()) {
    const size_t end = raw.find('\0', begin);
    arguments.push_back(raw.substr(begin, end - begin));
    begin = end == std::string::npos ? raw.size() : end + 1;
  }
  return arguments;
}

// The program a process runs now.
fs::path Executable(pid_t pid) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
}

// The processes whose parent is `parent`.
std::vector<pid_t> Children(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = test::ReadAll(entry.path() / "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent && state != 'Z') children.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return children;
}

using test::kMenuPadding;
using test::kMenuRowHeight;
using test::PopupOpenedBy;

class TolvaneMedia : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const pid_t pid : started_) kill(pid, SIGKILL);
  }
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  void Activate() const { test::RunProcess({"xdotool", "windowactivate", "--sync", window_}); }
  void Key(const std::string& key) const { test::RunProcess({"xdotool", "key", key}); }
  // F3 in the main window; the URL dialog comes and gets the keys.
  void ShowUrlDialog() {
    Activate();
    Key("F3");
    ASSERT_TRUE(test::UrlDialogTakesTyping());
  }
  static bool UrlDialogGone() { return test::FindWindows("^Tolvane .+URL$", 0ms).empty(); }
  // Opens a location from the URL dialog: F3, the text typed over the last address (which
  // the field offers selected), Return.
  void OpenFromUrlDialog(const std::string& location) {
    ShowUrlDialog();
    test::RunProcess({"xdotool", "type", "--delay", "20", location});
    Key("Return");
    ASSERT_TRUE(WaitUntil(UrlDialogGone)) << location;
  }
  // A row of an open menu is chosen: the menus close once the program has taken the click.
  bool ChooseRow(const std::string& row) const {
    return test::ClickNode(window_, row) && WaitUntil([&] { return !test::FindNode(window_, row); });
  }
  void WritePolishSettings(const std::string& more = {}) const { home_.WritePolishSettings(more); }
  // The pointer moved over the picture, which brings the panels in.
  void WakePanels() const {
    const auto geometry = test::GeometryOf(window_);
    for (const int dx : {0, 12}) {
      test::RunProcess({"xdotool", "mousemove", std::to_string(geometry.x + geometry.width / 2 + dx),
                        std::to_string(geometry.y + geometry.height / 2 + dx)});
    }
  }
  // A part of the window: x and y from its top left corner (a negative y from its bottom).
  test::Screenshot Part(int x, int y, int width, int height) const {
    const auto geometry = test::GeometryOf(window_);
    return test::Shoot({geometry.x + x, geometry.y + (y < 0 ? geometry.height + y : y), width, height});
  }
  test::Screenshot Title() const {
    const int width = test::GeometryOf(window_).width;
    return Part(width / 4, 2, width / 2, 30);
  }
  bool CentreBecomes(const std::function<bool(uint32_t)>& wanted) const {
    return test::PictureBecomes(window_, wanted);
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  std::string window_;
  std::vector<pid_t> started_;
};


TEST_F(TolvaneMedia, LocalFilesAndAStreamReplaceOneAnotherAndTheFilesBecomeRecent) {
  test::TempDir media;
  const fs::path red = media.path() / "czerwony.mkv";
  const fs::path blue = media.path() / "niebieski.mkv";
  fs::copy_file(ColourClip("tolvane_red_30s.mkv", "red"), red);
  fs::copy_file(ColourClip("tolvane_blue_30s.mkv", "blue"), blue);
  test::FakeServer server("tests/playback/stalling_media_service.py",
                          {"--file", ColourClip("tolvane_green_30s.mkv", "green").string()});

  auto run = Start({"--media", red.string()});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(CentreBecomes(Reddish)) << "the first file plays";

  OpenFromUrlDialog(server.base_url() + "/whole");
  EXPECT_TRUE(CentreBecomes(Greenish)) << "the loopback stream replaces it";

  OpenFromUrlDialog(blue.string());
  EXPECT_TRUE(CentreBecomes(Bluish)) << "a local file replaces the stream";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  const std::string settings = test::ReadAll(home_.settings_folder() / "SettingsX.ini");
  EXPECT_EQ(test::IniSection(settings, "LastOpenList"), (std::vector<std::string>{blue.string(), red.string()}))
      << "newest first, the stream left out\n"
      << settings;
}

// An address that fails after a file played: the failure is said in the status line, and the
// window shows no media: no title (neither the file's nor the failed address's), and the time
// label no longer shows the file's.
TEST_F(TolvaneMedia, AnAddressThatFailsSaysSoAndLeavesNothingOfTheFileBefore) {
  test::TempDir media;
  const fs::path red = ColourFile(media, "czerwony.mkv", "red");
  // The index after twenty seconds of pictures (ffmpeg's default for MP4), more than a player
  // reads ahead: without seeking it cannot go back from the index to the pictures.
  const fs::path unseekable =
      test::GeneratedMedia("tolvane_index_last_20s.mp4", {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=20", "-c:v",
                                                          "libx264", "-preset", "veryfast", "-b:v", "2M", "-pix_fmt",
                                                          "yuv420p"});
  test::FakeServer server("tests/app/failing_media_service.py", {"--file", unseekable.string()});
  WritePolishSettings();
  const struct {
    const char* what;
    std::string address;
  } cases[] = {
      {"an address that answers 404", server.base_url() + "/missing/film.mp4"},
      {"an address where nothing answers", "http://127.0.0.1:9/film.mp4"},
      {"an MP4 the server cannot seek in", server.base_url() + "/unseekable/film.mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = Start({"--media", red.string()});
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(CentreBecomes(Reddish));
    Activate();
    Key("space");  // the time label stands still
    std::optional<test::ProbedMedia> paused;
    ASSERT_TRUE(WaitUntil([&] { return (paused = test::MediaOf(window_)) && !paused->playing; })) << "paused";
    ASSERT_EQ(test::NodeText(window_, "LabelFileName"), red.filename().string()) << "the file's title";
    const std::optional<std::string> label = test::NodeText(window_, "LabelTime");
    ASSERT_TRUE(label && !label->empty()) << "the file's time";
    const size_t said = test::StatusTexts(window_).size();

    OpenFromUrlDialog(c.address);
    EXPECT_TRUE(WaitUntil([&] { return test::StatusTexts(window_).size() > said; })) << "the failure is said";
    EXPECT_TRUE(WaitUntil([&] { return test::NodeText(window_, "LabelFileName") == ""; })) << "a title is left";
    EXPECT_TRUE(WaitUntil([&] { return test::NodeText(window_, "LabelTime") != label; }))
        << "the time label still shows " << *label;
    // And as the panels draw them: no title, and the label no longer drawn as it was.
    EXPECT_TRUE(WaitUntil([&] {
      WakePanels();
      return test::NodeShown(window_, "LabelFileName") && test::WhitePixels(Title()) == 0;
    })) << "a title is drawn";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// The URL dialog offers the last address selected: what is typed replaces it.
TEST_F(TolvaneMedia, AnAddressTypedInTheUrlDialogReplacesTheLastOne) {
  test::TempDir media;
  const fs::path red = ColourFile(media, "czerwony.mkv", "red");
  const fs::path blue = ColourFile(media, "niebieski.mkv", "blue");
  test::FakeServer server("tests/app/failing_media_service.py");
  const std::string missing = server.base_url() + "/missing/film.mp4";
  auto run = Start({"--media", red.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish));

  OpenFromUrlDialog(missing);
  OpenFromUrlDialog(blue.string());
  EXPECT_TRUE(CentreBecomes(Bluish)) << "the second address alone was opened";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(test::IniSection(test::ReadAll(home_.settings_folder() / "SettingsX.ini"), "OpenURL"),
            (std::vector<std::string>{blue.string(), missing}));
}

// S while a file is still being probed: the open is given up and nothing opens afterwards.
TEST_F(TolvaneMedia, StopWhileAFileIsBeingProbedOpensNothingAfterwards) {
  test::TempDir media;
  const fs::path red = ColourFile(media, "czerwony.mkv", "red");
  const fs::path blue = ColourFile(media, "niebieski.mkv", "blue");
  const fs::path gate = media.path() / "gate";
  home_.SetVariable("LD_PRELOAD", TL_HELD_PROBE_PRELOAD);
  home_.SetVariable("TL_HELD_PATH", blue.string());
  home_.SetVariable("TL_HELD_GATE", gate.string());
  // A sanitizer's run time wants to be the first library; the held probe is loaded before it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  home_.SetVariable("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0");
  auto run = Start({"--media", red.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish));

  OpenFromUrlDialog(blue.string());
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(gate.string() + ".reached"); })) << "the probe is held";
  Activate();
  Key("s");
  // The program takes its keys in order: once F3 has shown the URL dialog, the S before it
  // was taken too, while the probe was still held.
  ShowUrlDialog();
  Key("Escape");
  ASSERT_TRUE(WaitUntil(UrlDialogGone));
  std::ofstream(gate).close();
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(gate.string() + ".passed"); })) << "the probe goes on";
  // Two passes of the frame loop at least, each taking a finished probe first: the URL
  // dialog shown, and hidden again.
  ShowUrlDialog();
  Key("Escape");
  ASSERT_TRUE(WaitUntil(UrlDialogGone));

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(test::IniSection(test::ReadAll(home_.settings_folder() / "SettingsX.ini"), "LastOpenList"),
            std::vector<std::string>{red.string()})
      << "the stopped file was never opened";
}

// S while a stream waits for its server: the open ends there (the connection is given up),
// the play button shows the stopped state, and nothing opens once the server answers.
TEST_F(TolvaneMedia, StopWhileAStreamWaitsForItsServerOpensNothingAfterwards) {
  test::TempDir media;
  const fs::path red = ColourFile(media, "czerwony.mkv", "red");
  const fs::path gate = media.path() / "gate";
  const auto marked = [&](const char* mark) { return fs::exists(gate.string() + mark); };
  test::FakeServer server("tests/playback/stalling_media_service.py",
                          {"--file", ColourClip("tolvane_green_30s.mkv", "green").string(), "--gate", gate.string()});
  WritePolishSettings();
  auto run = Start({"--media", red.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish));

  OpenFromUrlDialog(server.base_url() + "/gated/film.mkv");
  ASSERT_TRUE(WaitUntil([&] { return marked(".asked"); })) << "the stream asks its server";
  Activate();
  Key("s");
  EXPECT_TRUE(WaitUntil([&] { return marked(".hung-up"); })) << "the stop gives the connection up";
  EXPECT_TRUE(WaitUntil([&] {
    WakePanels();
    return test::NodeShown(window_, "BtPlay") && !test::FindNode(window_, "btPause");
  })) << "the play button shows the stopped state";

  std::ofstream(gate).close();
  // Two passes of the frame loop at least: the URL dialog shown, and hidden again.
  ShowUrlDialog();
  Key("Escape");
  ASSERT_TRUE(WaitUntil(UrlDialogGone));
  EXPECT_FALSE(marked(".asked")) << "nothing asked the server again";
  const auto geometry = test::GeometryOf(window_);
  EXPECT_FALSE(Greenish(test::Shoot({geometry.x + geometry.width / 2, geometry.y + geometry.height / 2, 1, 1}).at(0, 0)))
      << "the stream opened after the stop";
  EXPECT_FALSE(test::FindNode(window_, "btPause")) << "still stopped";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
}

// A file protected during its playback and opened again at once: the password just set is
// the one known, so nothing asks for it, and the file is locked again when it closes.
TEST_F(TolvaneMedia, AFileJustProtectedOpensAgainWithoutAskingForItsPassword) {
  test::TempDir media;
  const fs::path film = ColourFile(media, "chroniony.mkv", "red");
  const std::string unlocked = test::ReadAll(film).substr(0, 8);
  const auto locked = [&] { return test::ReadAll(film).substr(0, 8) == "TOL2    "; };
  const auto asking = [] { return !test::FindWindows("^Tolvane .+Has", 0ms).empty(); };
  WritePolishSettings();
  auto run = Start({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish));

  Activate();
  Key("F10");
  std::vector<std::string> dialogs;
  ASSERT_TRUE(WaitUntil([&] { return !(dialogs = test::FindWindows("^Tolvane .+Has", 0ms)).empty(); }));
  const std::string dialog = dialogs.front();
  test::RunProcess({"xdotool", "windowactivate", "--sync", dialog});
  test::RunProcess({"xdotool", "type", "--delay", "20", "tajne"});
  // The repeat field, then OK.
  ASSERT_TRUE(test::ClickNode(dialog, "RetypePass"));
  test::RunProcess({"xdotool", "type", "--delay", "20", "tajne"});
  ASSERT_TRUE(test::ClickNode(dialog, "BtOK"));
  ASSERT_TRUE(WaitUntil([&] { return !asking(); })) << "the password is set";
  EXPECT_FALSE(locked()) << "locked only once the file closes";

  OpenFromUrlDialog(film.string());
  // Closing the file locked it; the open then either unlocks it at once or asks.
  ASSERT_TRUE(WaitUntil([&] { return asking() || test::ReadAll(film).substr(0, 8) == unlocked; }));
  ASSERT_FALSE(asking()) << "the password just set was asked for";
  EXPECT_TRUE(CentreBecomes(Reddish)) << "the file plays again";

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  EXPECT_TRUE(locked()) << "locked again when the program closed it";
}

// A minute in six colours, ten seconds each: red, green, blue, yellow, magenta, cyan.
fs::path TenSecondColours() {
  std::vector<std::string> args;
  std::string inputs;
  const char* colours[] = {"red", "green", "blue", "yellow", "magenta", "cyan"};
  for (int i = 0; i < 6; ++i) {
    args.insert(args.end(), {"-f", "lavfi", "-i", std::string("color=c=") + colours[i] + ":s=320x180:r=25:d=10"});
    inputs += "[" + std::to_string(i) + "]";
  }
  args.insert(args.end(), {"-filter_complex", inputs + "concat=n=6:v=1:a=0", "-c:v", "libx264", "-preset", "veryfast",
                           "-pix_fmt", "yuv420p"});
  return test::GeneratedMedia("tolvane_six_colours_60s.mkv", args);
}

bool Magentaish(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) > 180; }

// Paused, the pointer rests on the timeline until the preview shows the time under it; a click
// at another time then shows the picture of that time, and the snapshot is that picture.
TEST_F(TolvaneMedia, APausedClickOnTheTimelineAfterItsPreviewShowsThePictureOfTheNewTime) {
  test::TempDir media;
  const fs::path clip = media.path() / "kolory.mkv";
  fs::copy_file(TenSecondColours(), clip);
  WritePolishSettings("SnapShotDest=true\r\n");
  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish));
  Activate();
  Key("space");
  ASSERT_TRUE(WaitUntil([&] { return !test::FindNode(window_, "btPause"); })) << "paused";

  // At three quarters (45 s, magenta) until the preview shows that time's picture.
  const auto pointAt = [&](double fraction) { return test::PointAtTimelineNow(window_, fraction); };
  ASSERT_TRUE(WaitUntil([&] {
    if (!test::NodeShown(window_, "SliderPos")) WakePanels();
    if (!test::NodeShown(window_, "ImagePreview") && !pointAt(0.75)) return false;
    const auto preview = test::ShootNode(window_, "ImagePreview");
    return preview && Magentaish(preview->at(preview->width / 2, preview->height / 2));
  })) << "the preview of 45 s";

  // At 25 s (blue) with a click.
  ASSERT_TRUE(pointAt(0.42));
  test::RunProcess({"xdotool", "click", "1"});
  WakePanels();  // the pointer leaves the timeline: the preview no longer covers the picture
  EXPECT_TRUE(CentreBecomes(Bluish)) << "the picture of the new time";

  Key("F12");
  const fs::path snapshot = media.path() / "kolory.mkv_snapshot1.jpg";
  std::optional<uint32_t> pixel;
  ASSERT_TRUE(WaitUntil([&] { return (pixel = test::CentrePixelOfPicture(snapshot)).has_value(); }))
      << "no snapshot was saved";
  const uint32_t saved = *pixel;
  EXPECT_TRUE(Bluish(saved)) << std::hex << "the snapshot is 0x" << saved;

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
}

TEST_F(TolvaneMedia, TheMediaMenuClearsTheRecentFiles) {
  test::TempDir media;
  const fs::path red = media.path() / "czerwony.mkv";
  const fs::path blue = media.path() / "niebieski.mkv";
  fs::copy_file(ColourClip("tolvane_red_30s.mkv", "red"), red);
  fs::copy_file(ColourClip("tolvane_blue_30s.mkv", "blue"), blue);
  WritePolishSettings("[LastOpenList]\r\n1=" + blue.string() + "\r\n");
  auto run = Start({"--media", red.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish));

  // The open button at the left of the bottom panel opens the open menu.
  ASSERT_TRUE(test::ClickNode(window_, "BtOpen"));
  const auto recent = PopupOpenedBy([&] { ASSERT_TRUE(test::ClickNode(window_, "MLastOpen")) << "the open menu"; });
  ASSERT_TRUE(recent.has_value()) << "the recent files";
  EXPECT_EQ(recent->height, 2 * kMenuPadding + 4 * kMenuRowHeight) << "two files, a separator and the clearing";
  EXPECT_TRUE(test::FindNode(window_, "__recent:file:1")) << "the second file";
  ASSERT_TRUE(ChooseRow("__recent:clear"));

  run->Terminate();
  ASSERT_EQ(run->WaitExit(), 0);
  const std::string settings = test::ReadAll(home_.settings_folder() / "SettingsX.ini");
  EXPECT_TRUE(test::IniSection(settings, "LastOpenList").empty()) << settings;
}

TEST_F(TolvaneMedia, TheClosePlayerActionEndsTheProgramAfterItsCountdownWithTheSettingsSaved) {
  test::TempDir media;
  const fs::path clip = media.path() / "krótki.mkv";
  fs::copy_file(test::GeneratedMedia("tolvane_red_8s.mkv", {"-f", "lavfi", "-i", "color=c=red:s=320x180:r=25:d=8",
                                                             "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                                             "yuv420p"}),
                clip);
  WritePolishSettings();
  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(CentreBecomes(Reddish));
  // Paused while the menus are worked, so that however slowly they come the clip cannot end
  // before the action is chosen.
  Activate();
  Key("space");
  ASSERT_TRUE(WaitUntil([&] { return !test::FindNode(window_, "btPause"); })) << "paused";

  // The media menu of the picture's middle, its after-playback actions, close the player.
  test::ClickWindowMiddle(window_);
  ASSERT_TRUE(test::ClickNode(window_, "MAfterPlayback")) << "the media menu";
  // The menus close before Space goes to the main window.
  ASSERT_TRUE(ChooseRow("MCloseTolvane")) << "the after-playback actions";
  const auto resumed = std::chrono::steady_clock::now();
  Activate();
  Key("space");

  // At the end of the clip the countdown shows in the status line; the settings are saved.
  ASSERT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "PanelOSDText"); })) << "the countdown";
  const fs::path settings = home_.settings_folder() / "SettingsX.ini";
  const auto atTheEnd = fs::last_write_time(settings);
  EXPECT_EQ(run->WaitExit(), 0) << "the countdown closes the player normally";
  EXPECT_GE(std::chrono::steady_clock::now() - resumed, 30s) << "the clip ends, then 30 seconds are counted down";
  EXPECT_GT(fs::last_write_time(settings), atTheEnd) << "and the shutdown saves the settings";
}

TEST_F(TolvaneMedia, ControlNStartsAnotherCopyWithExactlyTheFixedArguments) {
  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  Key("ctrl+n");
  // The copy: a child running the program itself with a command line of its own. The program
  // starts other helpers too, and a child between its fork and its exec still shows the
  // parent's command line.
  const std::vector<std::string> own = CommandLine(run->pid());
  std::vector<pid_t> children;
  ASSERT_TRUE(WaitUntil([&] {
    children.clear();
    for (const pid_t child : Children(run->pid())) {
      std::error_code error;
      const std::vector<std::string> arguments = CommandLine(child);
      if (fs::equivalent(Executable(child), test::TolvaneProgram(), error) && !arguments.empty() &&
          arguments != own) {
        children.push_back(child);
      }
    }
    return !children.empty();
  })) << "a new copy runs";
  started_ = children;
  ASSERT_EQ(children.size(), 1u);
  const std::vector<std::string> arguments = CommandLine(children.front());
  const fs::path assets = test::TolvaneProgram().parent_path().parent_path() / "Resources" / "assets";
  ASSERT_EQ(arguments.size(), 6u) << ::testing::PrintToString(arguments);
  EXPECT_TRUE(fs::equivalent(arguments[0], test::TolvaneProgram()));
  EXPECT_EQ(arguments[1], "--no-autoresume");
  EXPECT_EQ(arguments[2], "--assets");
  EXPECT_TRUE(fs::equivalent(arguments[3], assets)) << arguments[3];
  EXPECT_EQ(arguments[4], "--config-dir");
  EXPECT_TRUE(fs::equivalent(arguments[5], home_.config_dir())) << arguments[5];
  EXPECT_TRUE(fs::is_regular_file(home_.settings_folder() / "SettingsX.ini")) << "saved before the copy started";

  kill(children.front(), SIGTERM);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
