// The composition root run in this process on a private X server, fed with events that only
// the window system can send from outside (file drops), pushed from a second thread as SDL
// lets any thread do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/run.h"
#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void PushDrop(uint32_t type, uint32_t window, const std::string& file = {}) {
  SDL_Event event{};
  event.type = type;
  event.drop.windowID = window;
  event.drop.file = file.empty() ? nullptr : SDL_strdup(file.c_str());  // the program frees it
  SDL_PushEvent(&event);
}

TEST(TolvaneInProcess, ADroppedPlaylistFillsThePlaylistAndAHandedOverFilePlays) {
  test::PrivateXvfb x(1280, 800);
  test::TempDir home;
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
    setenv(variable, home.path().c_str(), 1);
  }
  setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
  setenv("PULSE_SERVER", "unix:/nonexistent/tolvane-test-pulse", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("TOLVANE_TEST_PROBE", (home.path() / "probe.txt").c_str(), 1);
  const auto first = test::GeneratedMedia("in_process_first.mkv", {"-f", "lavfi", "-i", "color=c=red:s=160x90:d=5",
                                                                   "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const auto second = test::GeneratedMedia("in_process_second.mkv", {"-f", "lavfi", "-i", "color=c=blue:s=160x90:d=5",
                                                                     "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const fs::path list = home.Write("two.pls", "[playlist]\nFile1=" + first.string() + "\nTitle1=Pierwszy\nFile2=" +
                                                  second.string() + "\nTitle2=Drugi\nNumberOfEntries=2\nVersion=2\n");
  const fs::path config = home.path() / "cfg";

  const fs::path saved = config / "Tolvane" / "PlayList.pls";
  std::thread pusher([&] {
    // The main window is SDL's window 1.
    const auto windows = test::FindWindows("^Tolvane$");
    EXPECT_FALSE(windows.empty()) << "no main window";
    PushDrop(SDL_DROPBEGIN, 1);
    PushDrop(SDL_DROPFILE, 1, list.string());
    PushDrop(SDL_DROPCOMPLETE, 1);
    // The playlist is saved once the dropped one is in.
    EXPECT_TRUE(test::WaitUntil([&] {
      const std::string text = test::ReadAll(saved);
      return text.find(first.string()) != std::string::npos && text.find(second.string()) != std::string::npos;
    }));
    // A file the desktop hands to the running program belongs to no window: it opens and plays.
    PushDrop(SDL_DROPFILE, 0, second.string());
    EXPECT_TRUE(!windows.empty() && test::WaitUntil([&] {
      const auto media = test::MediaOf(windows.front());
      return media && media->path == second.string() && media->playing && media->timeMs > 0;
    })) << "the handed-over file plays";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const std::string assets = TL_APP_ASSETS_DIR;
  const std::string config_text = config.string();
  const char* argv[] = {"TolvaneX", "--assets", assets.c_str(), "--config-dir", config_text.c_str(), nullptr};
  EXPECT_NO_THROW(tl::app::run(5, const_cast<char**>(argv)));
  pusher.join();
  unsetenv("TOLVANE_TEST_PROBE");

  const std::string playlist = test::ReadAll(saved);
  EXPECT_NE(playlist.find(first.string()), std::string::npos) << playlist;
  EXPECT_NE(playlist.find(second.string()), std::string::npos) << playlist;
  const std::string settings = test::ReadAll(config / "Tolvane" / "SettingsX.ini");
  EXPECT_NE(settings.find("AutoResumeFile=" + second.string() + "\r\n"), std::string::npos)
      << "the handed-over file was playing at the end";
}

}  // namespace
