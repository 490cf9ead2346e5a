// The SDL3 stand-ins that read the window system, on a private X server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/sdl_compat.h"
#include "platform/sdl_compat_x11.h"
#include "tests/support/x11_error.h"
#include "tests/support/x11_sdl_video.h"

// Last: it brings Xlib's macros (None, Bool, Status), which nothing above should see.
#include <SDL_syswm.h>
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

// A text property of the window as its type's name and its bytes; empty when missing.
struct TextProperty {
  std::string type;
  std::string bytes;
};

TextProperty ReadProperty(Display* display, Window window, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  TextProperty result;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (type != 0) {
      char* type_name = XGetAtomName(display, type);
      result.type = type_name;
      XFree(type_name);
    }
    result.bytes.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return result;
}

TEST(SdlCompatX11, ATitleBeyondAsciiReachesTheWindowManagerAsUtf8) {
  // The C library's own locale, as the program runs.
  SDL_Window* window = SDL_CreateWindow("compat", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const std::string title = "Tolvane \xe2\x80\x94 Has\xc5\x82o";  // an em dash and an l with a stroke
  ASSERT_TRUE(tl::sdlcompat::SetWindowTitle(window, title));
  EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), title);
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &wm)) << SDL_GetError();
  Display* display = wm.info.x11.display;
  const Window id = wm.info.x11.window;
  XSync(display, False);
  for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
    const TextProperty property = ReadProperty(display, id, name);
    EXPECT_EQ(property.type, "UTF8_STRING") << name;
    EXPECT_EQ(property.bytes, title) << name;
  }
  EXPECT_FALSE(tl::sdlcompat::SetWindowTitle(nullptr, title));
  SDL_DestroyWindow(window);
}

// The frame loop rests in a wait without an event and then drains the queue; the video
// output's wake-up arrives from its own thread during the rest. Each rest must end with the
// wake-up taken by the pass it starts, not by an empty pass after it.
TEST(SdlCompatX11, AnEventPushedDuringARestIsTakenByThePassThatFollows) {
  tl::sdlcompat::PollWholeQueue();
  SDL_Window* window = SDL_CreateWindow("compat", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  const uint32_t wake = SDL_RegisterEvents(1);
  ASSERT_NE(wake, static_cast<uint32_t>(-1));
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Pushed once the wait most likely began; pushed before it, the wait ends at once and
    // the queue holds the event all the same.
    std::thread pusher([wake] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      SDL_Event pushed{};
      pushed.type = wake;
      SDL_PushEvent(&pushed);
    });
    const int woken = SDL_WaitEventTimeout(nullptr, 30000);
    pusher.join();
    EXPECT_EQ(woken, 1);
    int taken = 0;
    while (SDL_PollEvent(&event)) taken += event.type == wake ? 1 : 0;
    EXPECT_EQ(taken, 1);
  }
  SDL_DestroyWindow(window);
}

// A request on a window that is gone comes back as an error after the request was made, as
// when a drop's source or a closed menu went meanwhile: Xlib's own handler ends the process.
TEST(SdlCompatX11, AnErrorFromTheServerDoesNotEndTheProgram) {
  SDL_Window* window = SDL_CreateWindow("compat", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  Display* display = tl::sdlcompat::X11DisplayOf(window);
  ASSERT_NE(display, nullptr);
  tl::sdlcompat::KeepRunningOnX11Errors();
  test::MeetAnX11Error(window);
  // The connection still serves the program's windows.
  ASSERT_TRUE(tl::sdlcompat::SetWindowTitle(window, "after"));
  XSync(display, False);
  EXPECT_EQ(ReadProperty(display, static_cast<Window>(tl::sdlcompat::X11WindowId(window)), "WM_NAME").bytes, "after");
  SDL_DestroyWindow(window);
}

// SDL's video ends by putting back the X error handler it found at its start and closing its
// connection, which hands that handler the errors still on their way: Xlib's own ends the
// process with status 1 and words on a standard error the program has discarded. Quitting is
// when a request on a window that went meanwhile (a menu just closed) is most often still
// unanswered. The video is started anew here, in a process of its own.
TEST(SdlCompatX11DeathTest, AnErrorStillOnItsWayWhenTheVideoEndsDoesNotEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto quitWithAnErrorOnItsWay = [](bool handlerFromTheStart) {
    SDL_Quit();
    if (handlerFromTheStart) tl::sdlcompat::KeepRunningOnX11ErrorsToTheEnd();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::exit(2);
    tl::sdlcompat::KeepRunningOnX11Errors();
    SDL_Window* window = SDL_CreateWindow("compat", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
    Display* display = tl::sdlcompat::X11DisplayOf(window);
    if (display == nullptr) std::exit(3);
    SDL_DestroyWindow(window);
    XSync(display, False);
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XMapWindow(display, gone);
    SDL_Quit();
    std::exit(0);
  };
  EXPECT_EXIT(quitWithAnErrorOnItsWay(true), ::testing::ExitedWithCode(0), "");
  // What the program met without it: the fault this handler mends is still there to mend.
  EXPECT_EXIT(quitWithAnErrorOnItsWay(false), ::testing::ExitedWithCode(1), "");
}

// The X server goes while a window shows and another thread has SDL wake the main one, as the
// playback library's threads do through the server: Xlib's own end would come on whichever
// thread met the loss first, before the main thread's work. The main thread's last work runs,
// there, and the process ends.
TEST(SdlCompatX11DeathTest, ALostDisplayEndsTheProcessAfterTheMainThreadsLastWork) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto loseTheDisplay = [] {
    SDL_Window* window = SDL_CreateWindow("compat", 0, 0, 32, 24, SDL_WINDOW_SHOWN);
    if (window == nullptr) std::_Exit(2);
    const std::thread::id main = std::this_thread::get_id();
    tl::sdlcompat::OnLostX11Display([main] {
      std::fputs(std::this_thread::get_id() == main ? "saved on the main thread\n" : "saved elsewhere\n", stderr);
    });
    test::X11SdlVideo::EndServer();
    const Uint32 wake = SDL_RegisterEvents(1);
    // Pushed while the main thread most likely waits, so that the wake goes through the server.
    std::thread pusher([wake] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      SDL_Event pushed{};
      pushed.type = wake;
      SDL_PushEvent(&pushed);
    });
    pusher.detach();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) SDL_WaitEventTimeout(nullptr, 100);
    std::_Exit(3);
  };
  EXPECT_EXIT(loseTheDisplay(), testing::ExitedWithCode(1), "saved on the main thread") << "3: the process lived on";
}

}  // namespace
