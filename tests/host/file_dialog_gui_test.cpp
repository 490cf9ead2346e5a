// A real zenity over a real SDL window on a private X server, closed with Escape.
#include <SDL.h>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "host/file_dialog.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace tl {
namespace {

TEST(FileDialogOnX11, RealZenityOpensOverTheWindowAndClosesWithEscape) {
  if (test::RunProcess({"sh", "-c", "command -v zenity"}).exit_code != 0) GTEST_SKIP() << "zenity is not installed";
  test::PrivateXvfb xvfb;
  test::TempDir home;
  // Nothing of the user's: GTK's settings, caches and recent files land in the test's folder.
  setenv("HOME", home.path().c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    setenv(name, (home.path() / name).c_str(), 1);
  }
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("TolvaneX", 10, 10, 640, 360, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();

  FileDialog dialog;
  dialog.Open(window, FileSelectionPurpose::kOpenVideo, home.path().string());
  EXPECT_TRUE(dialog.Pending());
  const auto closed = test::RunProcess({"timeout", std::to_string(test::kHangBound.count() / 1000), "xdotool", "search",
                                        "--sync", "--onlyvisible", "--class",
                                        "zenity", "windowfocus", "--sync", "key", "Escape"},
                                       true);
  EXPECT_EQ(closed.exit_code, 0) << closed.output;

  std::optional<FileSelection> selection;
  const auto deadline = std::chrono::steady_clock::now() + test::kHangBound;
  while (!selection && std::chrono::steady_clock::now() < deadline) {
    SDL_PumpEvents();
    selection = dialog.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->purpose, FileSelectionPurpose::kOpenVideo);
  EXPECT_TRUE(selection->paths.empty());
  EXPECT_EQ(selection->error, "");
  EXPECT_FALSE(dialog.Pending());
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
}  // namespace tl
