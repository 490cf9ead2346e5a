// SDL video on the X11 driver over a private Xvfb, once for a whole test program:
//   const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new test::X11SdlVideo);
// Header only, for test programs that link SDL2.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/private_xvfb.h"

namespace test {

class X11SdlVideo : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<PrivateXvfb>(320, 240);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_Quit();
    server_.reset();
  }
  static std::string DisplayName() { return server_ ? server_->display() : std::string(); }
  // Ends the server under SDL, as a display is lost (PrivateXvfb::End).
  static void EndServer() {
    if (server_) server_->End();
  }

 private:
  static inline std::unique_ptr<PrivateXvfb> server_;
};

}  // namespace test
