// Test programs that need SDL video run it on its dummy driver: windows and a software
// renderer without any X server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DummyVideo : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
};

const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new DummyVideo);

}  // namespace
