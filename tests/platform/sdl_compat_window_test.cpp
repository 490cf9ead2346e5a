// The SDL3 stand-ins the form user interface and the window helpers use, on a private X
// server whose resource database asks for a desktop scale of 2 (Xft.dpi 192).
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/sdl_compat.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

// Last: it brings Xlib's macros (None, Bool, Status), which nothing above should see.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace tl::sdlcompat;

// googletest runs SetUp once before the first test and TearDown after the last, so all tests here
// share one X server and one SDL video session.
class ScaledX11Video : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<test::PrivateXvfb>(640, 480);
    // What xrdb would load: SDL's connection reads the resources when it opens.
    Display* display = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(display, nullptr);
    const char resources[] = "Xft.dpi:\t192\n";
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), sizeof(resources) - 1);
    // Closing sends what Xlib still holds in its buffer, so the property is set before SDL_Init
    // opens SDL's own connection.
    XCloseDisplay(display);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // An inherited override would hide the scale of 192 / 96 = 2 that the tests expect from the
    // resource.
    unsetenv("TOLVANE_DISPLAY_SCALE");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    // SDL must close its connection while the server still runs, because Xlib ends the process
    // when it loses its display.
    SDL_Quit();
    server_.reset();
  }

 private:
  std::unique_ptr<test::PrivateXvfb> server_;
};

// The constant is there to run this call during static initialisation, before the tests start.
// googletest takes ownership of the object and deletes it.
const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new ScaledX11Video);

// Gives each test its own window, so a size or full-screen change does not reach the next one.
// Text input, the cursor and environment variables belong to the whole process, so a test has to
// put those back itself.
class SdlCompatWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = SDL_CreateWindow("compat", 0, 0, 200, 100, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
  }
  void TearDown() override { SDL_DestroyWindow(window); }
  SDL_Window* window = nullptr;
};

TEST_F(SdlCompatWindow, FindsTheWindowEveryInputEventNames) {
  const Uint32 id = SDL_GetWindowID(window);
  // SDL_Event is a union whose members each keep windowID in their own structure, so every row
  // writes the ID through the member that fits its type. The lambdas capture nothing, which lets
  // them convert to plain function pointers.
  const struct {
    Uint32 type;
    void (*name)(SDL_Event&, Uint32);
  } cases[] = {
      {SDL_WINDOWEVENT, [](SDL_Event& e, Uint32 i) { e.window.windowID = i; }},
      {SDL_KEYDOWN, [](SDL_Event& e, Uint32 i) { e.key.windowID = i; }},
      {SDL_TEXTINPUT, [](SDL_Event& e, Uint32 i) { e.text.windowID = i; }},
      {SDL_TEXTEDITING, [](SDL_Event& e, Uint32 i) { e.edit.windowID = i; }},
      {SDL_MOUSEMOTION, [](SDL_Event& e, Uint32 i) { e.motion.windowID = i; }},
      {SDL_MOUSEBUTTONUP, [](SDL_Event& e, Uint32 i) { e.button.windowID = i; }},
      {SDL_MOUSEWHEEL, [](SDL_Event& e, Uint32 i) { e.wheel.windowID = i; }},
      {SDL_FINGERDOWN, [](SDL_Event& e, Uint32 i) { e.tfinger.windowID = i; }},
      {SDL_DROPFILE, [](SDL_Event& e, Uint32 i) { e.drop.windowID = i; }},
      {SDL_USEREVENT + 3, [](SDL_Event& e, Uint32 i) { e.user.windowID = i; }},
  };
  for (const auto& c : cases) {
    SDL_Event event{};
    event.type = c.type;
    c.name(event, id);
    EXPECT_EQ(WindowFromEvent(event), window) << c.type;
    c.name(event, id + 1000);
    EXPECT_EQ(WindowFromEvent(event), nullptr) << c.type << " names no window that exists";
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(WindowFromEvent(quit), nullptr);
}

TEST_F(SdlCompatWindow, TellsTheWindowEventsAndTheWheel) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  const struct {
    Uint8 sdl2;
    WindowEventKind kind;
  } cases[] = {{SDL_WINDOWEVENT_LEAVE, WindowEventKind::MouseLeave},
               {SDL_WINDOWEVENT_FOCUS_LOST, WindowEventKind::FocusLost},
               {SDL_WINDOWEVENT_HIDDEN, WindowEventKind::Hidden},
               {SDL_WINDOWEVENT_MINIMIZED, WindowEventKind::Minimized},
               {SDL_WINDOWEVENT_CLOSE, WindowEventKind::CloseRequested},
               {SDL_WINDOWEVENT_HIT_TEST, WindowEventKind::DragPress},
               {SDL_WINDOWEVENT_EXPOSED, WindowEventKind::Exposed},
               {SDL_WINDOWEVENT_MOVED, WindowEventKind::Other}};
  for (const auto& c : cases) {
    event.window.event = c.sdl2;
    EXPECT_EQ(WindowEventOf(event), c.kind) << int(c.sdl2);
  }
  event.type = SDL_KEYDOWN;
  EXPECT_EQ(WindowEventOf(event), WindowEventKind::Other);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.mouseX = 12;
  wheel.wheel.mouseY = 34;
  wheel.wheel.preciseY = 0.6f;
  EXPECT_FLOAT_EQ(WheelMotionOf(wheel).amount, 0.6f);
  EXPECT_FLOAT_EQ(WheelMotionOf(wheel).x, 12);
  EXPECT_FLOAT_EQ(WheelMotionOf(wheel).y, 34);
  // The flag says that SDL's amounts have the opposite sign, so the same preciseY of 0.6 must now
  // come out as -0.6.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  EXPECT_FLOAT_EQ(WheelMotionOf(wheel).amount, -0.6f) << "natural scrolling turned back";
}

TEST_F(SdlCompatWindow, StartsAndStopsTextInputForAWindow) {
  // SDL2 turns text input on when video starts on a desktop, so it has to be switched off first.
  // The switch is one for the whole program.
  StopStartupTextInput();
  EXPECT_FALSE(SDL_IsTextInputActive()) << "off, as SDL3 begins";
  EXPECT_TRUE(StartTextInput(window));
  EXPECT_TRUE(SDL_IsTextInputActive());
  StopTextInput(nullptr);
  EXPECT_TRUE(SDL_IsTextInputActive()) << "stopping for no window stops nothing";
  StopTextInput(window);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlCompatWindow, ShowsHidesAndMakesCursors) {
  HideCursor();
  EXPECT_FALSE(CursorVisible());
  ShowCursor();
  EXPECT_TRUE(CursorVisible());
  for (SystemCursor kind : {SystemCursor::Default, SystemCursor::Text, SystemCursor::EwResize, SystemCursor::Move,
                            SystemCursor::Pointer, SystemCursor::NeswResize}) {
    SDL_Cursor* cursor = CreateSystemCursor(kind);
    EXPECT_NE(cursor, nullptr) << static_cast<int>(kind);
    SDL_FreeCursor(cursor);
  }
  EXPECT_EQ(TouchDeviceType(12345), -1) << "no such touch device";
  EXPECT_EQ(TouchMouseId(), SDL_TOUCH_MOUSEID);
  // Without keyboard focus there is nothing to capture for; the request is not an error.
  if (SDL_GetKeyboardFocus() == nullptr) {
    EXPECT_TRUE(CaptureMouse(true));
  }
  EXPECT_TRUE(CaptureMouse(false));
}

TEST_F(SdlCompatWindow, ReadsTheDesktopScaleAndThePixelDensity) {
  EXPECT_FLOAT_EQ(WindowPixelDensity(window), 1) << "X11 windows are sized in pixels";
  EXPECT_FLOAT_EQ(WindowDisplayScale(window), 2) << "Xft.dpi 192";
  // The same window gives a new answer after each setenv, so the variable must be read at every
  // call and not kept. Only a positive number counts: 0, -2 and abc fall back to the desktop's 2.
  setenv("TOLVANE_DISPLAY_SCALE", "1.5", 1);
  EXPECT_FLOAT_EQ(WindowDisplayScale(window), 1.5f);
  for (const char* ignored : {"0", "-2", "abc", ""}) {
    setenv("TOLVANE_DISPLAY_SCALE", ignored, 1);
    EXPECT_FLOAT_EQ(WindowDisplayScale(window), 2) << ignored;
  }
  unsetenv("TOLVANE_DISPLAY_SCALE");
  EXPECT_FLOAT_EQ(WindowDisplayScale(nullptr), 0);
  EXPECT_FLOAT_EQ(WindowPixelDensity(nullptr), 0);
}

TEST_F(SdlCompatWindow, SyncsWindowChangesAndTellsFullScreen) {
  SDL_SetWindowSize(window, 320, 160);
  // The X server carries out a resize in its own time, so the size is read only after SyncWindow
  // returns.
  EXPECT_TRUE(SyncWindow(window));
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 160);
  EXPECT_FALSE(SyncWindow(nullptr));
  EXPECT_FALSE(IsFullscreen(window));
  // This value contains the SDL_WINDOW_FULLSCREEN bit plus one more, so a test of that bit covers
  // both kinds of full screen.
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_TRUE(IsFullscreen(window));
  SDL_SetWindowFullscreen(window, 0);
  EXPECT_FALSE(IsFullscreen(window));
  EXPECT_FALSE(IsFullscreen(nullptr));
}

TEST(SdlCompatUserFolders, FollowTheUserDirsFileElseTheUsualNames) {
  test::TempDir home;
  test::TempDir config;
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // The stream is a temporary that closes at the end of the statement, so the whole file is
  // written before UserFolderPath reads it.
  std::ofstream(config.path() / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                  << "XDG_PICTURES_DIR=\"$HOME/Obrazy\"\n"
                                                  << "XDG_VIDEOS_DIR=\"/srv/filmy\"\n"
                                                  << "XDG_MUSIC_DIR=\"Muzyka\"\n"
                                                  << "XDG_DESKTOP_DIR=$HOME/Pulpit\n";
  const std::string h = home.path().string();
  // A quoted line counts when its value is absolute once $HOME is replaced: $HOME/Obrazy becomes
  // the home path plus /Obrazy, and a closing slash is added. Documents and Downloads have no
  // line, so they take their usual names.
  const struct {
    UserFolder folder;
    std::string want;
  } cases[] = {
      {UserFolder::Home, h + "/"},
      {UserFolder::Pictures, h + "/Obrazy/"},
      {UserFolder::Videos, "/srv/filmy/"},
      {UserFolder::Music, h + "/Music/"},      // a relative path is not a folder
      {UserFolder::Desktop, h + "/Desktop/"},  // without quotes the line is not read
      {UserFolder::Documents, h + "/Documents/"},
      {UserFolder::Downloads, h + "/Downloads/"},
  };
  for (const auto& c : cases) EXPECT_EQ(UserFolderPath(c.folder), c.want) << static_cast<int>(c.folder);
  // The configuration folder is still set, but without HOME neither the $HOME in the Pictures line
  // nor the usual name gives a path, so the result is empty.
  unsetenv("HOME");
  EXPECT_EQ(UserFolderPath(UserFolder::Pictures), "");
}

}  // namespace
