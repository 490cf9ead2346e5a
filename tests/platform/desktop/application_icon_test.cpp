// The window icon on a private X server, as the window manager reads it.
#include "platform/desktop/application_icon.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/x11_sdl_video.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

// Registered while static objects are initialised, before the tests run, so that SDL's video on
// the X server is ready for the first window. The variable exists only to make that call happen.
const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new test::X11SdlVideo);

TEST(ApplicationIcon, TheWindowCarriesTheAssetsIcon) {
  SDL_Window* window = SDL_CreateWindow("tolvane-icon-test", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  tl::platform::SetMacApplicationIcon(window, TL_SOURCE_DIR "/assets/icons/TolvaneX.png");
  SDL_PumpEvents();
  // xprop is a separate X client, so it sees what reached the server. The property starts with
  // width and height, and the format prints just these two numbers.
  const test::ProcessResult icon =
      test::RunProcess({"xprop", "-name", "tolvane-icon-test", "-f", "_NET_WM_ICON", "32c", " $0 x $1\n", "_NET_WM_ICON"}, true);
  EXPECT_EQ(icon.exit_code, 0) << icon.output;
  EXPECT_EQ(icon.output, "_NET_WM_ICON(CARDINAL) 256 x 256\n");  // the icon's width and height

  test::TempDir dir;
  const std::string notAnImage = dir.Write("TolvaneX.png", "not a picture").string();
  // A file with the right name but no picture in it and a missing file must give the same message,
  // including the path.
  for (const std::string& path : {notAnImage, dir.path().string() + "/missing.png"}) {
    try {
      tl::platform::SetMacApplicationIcon(window, path);
      ADD_FAILURE() << path;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot load application icon: " + path);
    }
  }
  SDL_DestroyWindow(window);
}

}  // namespace
