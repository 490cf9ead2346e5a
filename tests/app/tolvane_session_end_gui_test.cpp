// The real program ended from outside while a film plays, under a private X server with a
// window manager: a hangup (the terminal closed) and a lost display (the X server went) each
// save this session's volume, settings and resume point, and the program ends by itself. And
// under a window manager that never maps its window, the program plays and a request to
// terminate ends it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

// Last: Xlib's macros (None, Bool, Status) stay out of the headers above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using test::IniSection;
using test::IniValue;

// The X server and its window manager for one case: a lost display ends both.
struct Desktop {
  std::unique_ptr<test::PrivateXvfb> x = std::make_unique<test::PrivateXvfb>(1280, 800);
  std::unique_ptr<test::WindowManager> wm = std::make_unique<test::WindowManager>();
};

TEST(TolvaneSessionEnd, AHangupOrALostDisplaySavesTheSessionAndTheProgramEndsByItself) {
  struct Case {
    const char* what;
    std::function<void(Desktop&, test::TolvaneRun&)> end;
    int status;  // the exit status of the program
  };
  const Case cases[] = {
      {"a hangup", [](Desktop&, test::TolvaneRun& run) { kill(run.pid(), SIGHUP); }, 0},
      // Xlib ends a program whose display went with status 1, after the program's handler.
      {"a lost display", [](Desktop& desktop, test::TolvaneRun&) { desktop.x->End(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Desktop desktop;
    test::TolvaneHome home;
    home.WritePolishSettings("AutoResume=true\r\nVolume=60\r\n");
    test::TempDir media;
    const fs::path film = media.path() / "film.mkv";
    fs::copy_file(test::MovingClip(), film);

    std::string window;
    auto run = test::StartWithMainWindow(home, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(test::WaitForPlayedPast(window, 2000));
    test::RunProcess({"xdotool", "key", "Up"});
    ASSERT_TRUE(test::WaitUntil([&] { return test::StatusShowed(window, "Głośność: 68%"); }))
        << "the volume is changed";
    const auto played = test::MediaOf(window);
    ASSERT_TRUE(played.has_value());

    c.end(desktop, *run);
    const std::optional<int> status = run->WaitExit();
    ASSERT_TRUE(status.has_value()) << "the program ends by itself";
    EXPECT_EQ(*status, c.status);

    const std::string settings = test::ReadAll(home.settings_folder() / "SettingsX.ini");
    EXPECT_EQ(IniValue(settings, "Volume"), "68") << settings;
    EXPECT_EQ(IniValue(settings, "AutoResumeFile"), film.string()) << settings;
    EXPECT_GE(std::atoll(IniValue(settings, "AutoResumePos").c_str()), played->timeMs) << settings;
    EXPECT_EQ(IniSection(settings, "LastOpenList"), std::vector<std::string>{film.string()}) << settings;
    const std::string resume = test::ReadAll(home.settings_folder() / "Autoresume.ini");
    EXPECT_NE(resume.find(film.string() + "="), std::string::npos) << resume;
  }
}

// A window manager that takes every map request and never carries one out, as one coming up
// or restarted may: this connection holds the root's redirect and answers nothing.
class MapRequestsTakenAndKept {
 public:
  MapRequestsTakenAndKept() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("no X display");
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    XSync(display_, False);
  }
  ~MapRequestsTakenAndKept() { XCloseDisplay(display_); }
  MapRequestsTakenAndKept(const MapRequestsTakenAndKept&) = delete;
  MapRequestsTakenAndKept& operator=(const MapRequestsTakenAndKept&) = delete;

 private:
  Display* display_;
};

// Whether the program's probe lists its media as playing.
bool ProbePlays(const test::TolvaneHome& home) {
  std::istringstream lines(test::ReadAll(home.path() / "probe.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind;
    long long pid = 0, time = 0, length = 0;
    int playing = 0;
    if (fields >> kind >> pid >> time >> length >> playing && kind == "media" && playing == 1) return true;
  }
  return false;
}

TEST(TolvaneSessionEnd, AWindowNeverMappedHoldsNeitherThePlayNorTheQuit) {
  test::PrivateXvfb x(1280, 800);
  MapRequestsTakenAndKept manager;
  test::TolvaneHome home;
  home.WritePolishSettings();
  test::TempDir media;
  const fs::path film = media.path() / "film.mkv";
  fs::copy_file(test::MovingClip(), film);

  test::TolvaneRun run(home, {"--config-dir", home.config_dir().string(), "--media", film.string()});
  EXPECT_TRUE(test::WaitWhileWorking(run.pid(), [&] { return ProbePlays(home); })) << "the film plays unseen";
  EXPECT_TRUE(test::FindWindows("^Tolvane$", std::chrono::milliseconds(0)).empty()) << "the window stays unmapped";
  run.Terminate();
  const std::optional<int> status = run.WaitExit();
  ASSERT_TRUE(status.has_value()) << "a request to terminate ends the program";
  EXPECT_EQ(*status, 0);
}

}  // namespace
