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

// Runs when a WindowRef goes out of scope, so the window is destroyed even when a failed ASSERT
// leaves the test early. unique_ptr skips it for a null window.
struct WindowRelease {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowRef = std::unique_ptr<SDL_Window, WindowRelease>;

WindowRef MakeWindow(uint32_t flags = 0) {
  return WindowRef(SDL_CreateWindow("compat", 0, 0, 32, 24, flags));
}

TEST(SdlCompat, OnlyTheInitialThreadIsTheMainThread) {
  EXPECT_TRUE(IsMainThread());
  // Starts as true so that a worker that never wrote it would fail the test. The join comes before
  // the read, which makes the worker's write visible here.
  bool onWorker = true;
  std::thread([&] { onWorker = IsMainThread(); }).join();
  EXPECT_FALSE(onWorker);
}

TEST(SdlCompat, ACloseRequestIsTheWindowsOwnCloseEvent) {
  const WindowRef window = MakeWindow();
  ASSERT_NE(window, nullptr) << SDL_GetError();
  // Creating a window can queue events of its own, so the queue is emptied before the request
  // under test is pushed.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  ASSERT_TRUE(PushWindowCloseRequested(window.get()));
  SDL_Event event{};
  int closes = 0;
  while (SDL_PollEvent(&event)) {
    if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_CLOSE) continue;
    ++closes;
    EXPECT_EQ(event.window.windowID, SDL_GetWindowID(window.get()));
  }
  // One request must give exactly one event, and it carries the window's ID so that a handler can
  // tell which window to close.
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
  // SDL sets further flags itself, such as the shown state, so only the requested bits are
  // compared.
  EXPECT_EQ(SDL_GetWindowFlags(window.get()) & flags, flags);
}

// Window coordinates become interface units for every pointer event, the wheel's position
// included; the wheel's amount and other events stay as they were.
TEST(SdlCompat, PointerPositionsOfEveryPointerEventAreScaled) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 301;
  motion.motion.y = 120;
  motion.motion.xrel = -8;
  motion.motion.yrel = 6;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.x = 301;
  press.button.y = 120;
  SDL_Event release = press;
  release.type = SDL_MOUSEBUTTONUP;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.mouseX = 301;
  wheel.wheel.mouseY = 120;
  wheel.wheel.preciseY = 1.5f;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;

  // With a scale of 0.5, 301 gives 150.5 and the integer field keeps 150, while the relative
  // motion of -8 gives -4. SDL_Event is a union, so the scaling must go by the type: in the key
  // event the same bytes hold other data.
  for (SDL_Event* event : {&motion, &press, &release, &wheel, &key}) {
    tl::sdlcompat::ScalePointerPositions(*event, 0.5f);
  }
  EXPECT_EQ(motion.motion.x, 150);
  EXPECT_EQ(motion.motion.y, 60);
  EXPECT_EQ(motion.motion.xrel, -4);
  EXPECT_EQ(motion.motion.yrel, 3);
  for (const SDL_Event* button : {&press, &release}) {
    EXPECT_EQ(button->button.x, 150);
    EXPECT_EQ(button->button.y, 60);
  }
  const tl::sdlcompat::WheelMotion scaled = tl::sdlcompat::WheelMotionOf(wheel);
  EXPECT_EQ(scaled.x, 150);
  EXPECT_EQ(scaled.y, 60);
  EXPECT_EQ(scaled.amount, 1.5f) << "steps are no position";
  EXPECT_EQ(key.key.keysym.sym, SDLK_a);
}

// The clock of an event is when SDL took it, however much later it is read.
TEST(SdlCompat, AnEventsTimeIsItsOwnStampOnTheTicksClock) {
  const uint64_t now = tl::sdlcompat::TicksMs();
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  // The stamp has 32 bits and TicksMs returns 64, so EventTimeMs has to put back the upper part.
  // With now at 5,000,000,000 the stamp is 705,032,004 and the answer must be 4,999,999,300.
  event.common.timestamp = static_cast<uint32_t>(now) - 700;
  EXPECT_EQ(tl::sdlcompat::EventTimeMs(event), now - 700);
}

}  // namespace
