// The SDL3 stand-ins that read the window system, on a private X server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl_compat.h"
#include "tests/support/x11_sdl_video.h"

// Last: it brings Xlib's macros (None, Bool, Status), which nothing above should see.
#include <X11/Xlib.h>

namespace {

const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new test::X11SdlVideo);

TEST(SdlCompatX11, AnX11WindowGivesTheConnectionToItsServer) {
  SDL_Window* window = SDL_CreateWindow("compat", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  Display* display = tl::sdlcompat::X11DisplayOf(window);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(std::string(XDisplayString(display)), test::X11SdlVideo::DisplayName());
  SDL_DestroyWindow(window);
}

}  // namespace
