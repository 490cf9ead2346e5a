/*
 * Takes SDL's video subsystem from down to up and down again to check that repeated failures give
 * one log line and that a success lets the next failure be logged.
 */
#include "platform/desktop/sdl_playback_inhibition.h"

#include <SDL.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace player::platform {
namespace {

// Outside the test because SDL takes a plain function pointer for its log output; Capture copies
// each message into it.
std::vector<std::string> logged;

void Capture(void*, int, SDL_LogPriority, const char* message) { logged.emplace_back(message); }

TEST(SdlPlaybackInhibition, AFailureIsLoggedOnceUntilAChangeSucceeds) {
  SDL_LogSetOutputFunction(&Capture, nullptr);
  // The dummy driver needs no display. It must be chosen before SDL_InitSubSystem starts the
  // video.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlPlaybackInhibition inhibition;
  // SDL's video is down: the change fails, and again, with one line.
  EXPECT_FALSE(inhibition.SetInhibited(true));
  EXPECT_FALSE(inhibition.SetInhibited(true));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "Cannot update playback screen inhibition: Video subsystem has not been initialized");
  EXPECT_TRUE(inhibition.failureLogged);

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_TRUE(inhibition.SetInhibited(true));
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_TRUE(inhibition.SetInhibited(false));
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_FALSE(inhibition.failureLogged);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  // Fail, succeed, fail: two lines in all.
  EXPECT_FALSE(inhibition.SetInhibited(false));
  EXPECT_EQ(logged.size(), 2u);
  SDL_LogSetOutputFunction(nullptr, nullptr);
}

}  // namespace
}  // namespace player::platform
