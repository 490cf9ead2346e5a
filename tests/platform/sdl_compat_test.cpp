// The SDL3 stand-ins on SDL's dummy video driver (sdl_dummy_video.cpp): no X server.
#include "platform/sdl_compat.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using tl::sdlcompat::IsMainThread;
using tl::sdlcompat::PushWindowCloseRequested;
using tl::sdlcompat::UtilityWindowFlags;
using tl::sdlcompat::X11DisplayOf;

struct WindowRelease {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowRef = std::unique_ptr<SDL_Window, WindowRelease>;

WindowRef MakeWindow(uint32_t flags = 0) {
  return WindowRef(SDL_CreateWindow("compat", 0, 0, 32, 24, flags));
}

TEST(SdlCompat, OnlyTheInitialThreadIsTheMainThread) {
  EXPECT_TRUE(IsMainThread());
  bool onWorker = true;
  std::thread([&] { onWorker = IsMainThread(); }).join();
  EXPECT_FALSE(onWorker);
}

TEST(SdlCompat, ACloseRequestIsTheWindowsOwnCloseEvent) {
  const WindowRef window = MakeWindow();
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ASSERT_TRUE(PushWindowCloseRequested(window.get()));
  SDL_Event event{};
  int closes = 0;
  while (SDL_PollEvent(&event)) {
    if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_CLOSE) continue;
    ++closes;
    EXPECT_EQ(event.window.windowID, SDL_GetWindowID(window.get()));
  }
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(PushWindowCloseRequested(nullptr));
}

TEST(SdlCompat, WindowsOfOtherDriversHaveNoX11Display) {
  const WindowRef window = MakeWindow();
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_EQ(X11DisplayOf(window.get()), nullptr) << "the dummy driver";
  EXPECT_EQ(X11DisplayOf(nullptr), nullptr);
}

TEST(SdlCompat, AUtilityWindowStaysAboveTheOthersAndOutOfTheTaskBar) {
  const uint32_t flags = UtilityWindowFlags();
  EXPECT_EQ(flags, uint32_t{SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR});
  // SDL keeps one window type: a utility window is neither a tooltip nor a popup menu.
  EXPECT_EQ(flags & (SDL_WINDOW_TOOLTIP | SDL_WINDOW_POPUP_MENU), 0u);
  const WindowRef window = MakeWindow(flags);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_EQ(SDL_GetWindowFlags(window.get()) & flags, flags);
}

}  // namespace
