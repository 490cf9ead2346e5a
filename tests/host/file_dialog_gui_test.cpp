// A real zenity over a real SDL window on a private X server with no window manager, owned
// by the window and closed with Escape.
#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "host/file_dialog.h"
#include "platform/sdl_compat_x11.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace tl {
namespace {

TEST(FileDialogOnX11, RealZenityOpensOwnedByTheWindowAndClosesWithEscape) {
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
  const std::string bound = std::to_string(test::kHangBound.count() / 1000);
  const auto shown =
      test::RunProcess({"timeout", bound, "xdotool", "search", "--sync", "--onlyvisible", "--class", "zenity"}, true);
  ASSERT_EQ(shown.exit_code, 0) << shown.output;
  const std::string zenity = shown.output.substr(0, shown.output.find('\n'));
  // zenity's own --attach names no owner: the dialog is the window's transient all the same,
  // found among the root's children when no window manager lists it.
  char owner[64];
  std::snprintf(owner, sizeof owner, "window id # 0x%llx\n",
                static_cast<unsigned long long>(sdlcompat::X11WindowId(window)));
  std::string transient_for;
  EXPECT_TRUE(test::WaitUntil([&] {
    transient_for = test::RunProcess({"xprop", "-id", zenity, "WM_TRANSIENT_FOR"}).output;
    return transient_for.find(owner) != std::string::npos;
  })) << transient_for << "wanted " << owner;
  const auto closed =
      test::RunProcess({"timeout", bound, "xdotool", "windowfocus", "--sync", zenity, "key", "Escape"}, true);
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
