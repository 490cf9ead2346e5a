// The SDL3 stand-ins that read the window system, on a private X server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl_compat.h"
#include "tests/support/private_xvfb.h"

// Last: it brings Xlib's macros (None, Bool, Status), which nothing above should see.
#include <X11/Xlib.h>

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
  static std::string DisplayName() { return server_ ? server_->display() : std::string(); }

 private:
  static inline std::unique_ptr<test::PrivateXvfb> server_;
};

const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new X11Video);

TEST(SdlCompatX11, AnX11WindowGivesTheConnectionToItsServer) {
  SDL_Window* window = SDL_CreateWindow("compat", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  Display* display = tl::sdlcompat::X11DisplayOf(window);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(std::string(XDisplayString(display)), X11Video::DisplayName());
  SDL_DestroyWindow(window);
}

}  // namespace
