// The window icon on a private X server, as the window manager reads it.
#include "platform/desktop/application_icon.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

class X11Video : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<test::PrivateXvfb>(320, 240);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_Quit();
    server_.reset();
  }

 private:
  static inline std::unique_ptr<test::PrivateXvfb> server_;
};

const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new X11Video);

TEST(ApplicationIcon, TheWindowCarriesTheAssetsIcon) {
  SDL_Window* window = SDL_CreateWindow("tolvane-icon-test", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  tl::platform::SetMacApplicationIcon(window, TL_SOURCE_DIR "/assets/icons/TolvaneX.png");
  SDL_PumpEvents();
  const test::ProcessResult icon =
      test::RunProcess({"xprop", "-name", "tolvane-icon-test", "-f", "_NET_WM_ICON", "32c", " $0 x $1\n", "_NET_WM_ICON"}, true);
  EXPECT_EQ(icon.exit_code, 0) << icon.output;
  EXPECT_EQ(icon.output, "_NET_WM_ICON(CARDINAL) 256 x 256\n");  // the icon's width and height

  test::TempDir dir;
  const std::string notAnImage = dir.Write("TolvaneX.png", "not a picture").string();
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
