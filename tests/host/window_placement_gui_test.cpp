// Start-up size, form-window placement and the desktop's scale on real windows of a private X
// server.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "form/scene.h"
#include "host/display_scale.h"
#include "host/form_window_position.h"
#include "host/startup_window_size.h"
#include "tests/support/private_xvfb.h"

namespace tl {
namespace {

// Gives each test its own 1280 x 800 X server and a desktop scale of 1.25 taken from the
// environment. Windows made through Window() are destroyed in TearDown.
class WindowPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server and the video driver must be in place before SDL_Init, which connects to the
    // display.
    xvfb_ = std::make_unique<test::PrivateXvfb>(1280, 800);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("TOLVANE_DISPLAY_SCALE", "1.25", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    // Windows go before SDL_Quit, which would destroy them itself and leave these pointers
    // dangling.
    for (SDL_Window* window : windows_) SDL_DestroyWindow(window);
    SDL_Quit();
    unsetenv("TOLVANE_DISPLAY_SCALE");
  }
  SDL_Window* Window(int x, int y, int width, int height, uint32_t flags = SDL_WINDOW_BORDERLESS) {
    SDL_Window* window = SDL_CreateWindow("form", x, y, width, height, flags);
    // EXPECT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_NE(window, nullptr) << SDL_GetError();
    windows_.push_back(window);
    return window;
  }
  static SDL_Point Position(SDL_Window* window) {
    SDL_Point point{};
    SDL_GetWindowPosition(window, &point.x, &point.y);
    return point;
  }

  std::unique_ptr<test::PrivateXvfb> xvfb_;
  std::vector<SDL_Window*> windows_;
};

// 880 x 495 is 704 x 396 at scale 1.25; twice that, 1760 x 990, does not fit 1280 x 800. Without
// the variable, 2000 x 2000 has room for twice 704 x 396, so the size becomes 1408 x 792.
TEST_F(WindowPlacement, StartupSizeIsTheScaledDefaultWhereTheDisplayIsNotTwiceAsLarge) {
  SDL_Window* main = Window(0, 0, 100, 100);
  EXPECT_EQ(StartupWindowSize(main), (player_core::PresentationSize{880, 495}));
  unsetenv("TOLVANE_DISPLAY_SCALE");
  SDL_Quit();
  // SDL_Quit has already destroyed these windows, so TearDown must not find them here.
  windows_.clear();
  // Assigning alone would start the second server before the first had ended; the reset makes them
  // follow one another.
  xvfb_.reset();
  xvfb_ = std::make_unique<test::PrivateXvfb>(2000, 2000);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_EQ(StartupWindowSize(Window(0, 0, 100, 100)), (player_core::PresentationSize{1408, 792}));
}

TEST_F(WindowPlacement, EachPositionModePlacesTheFormAsDesigned) {
  SDL_Window* owner = Window(100, 80, 800, 600);
  ui::fmx::Scene scene;
  scene.left = 40;
  scene.top = 20;
  const struct {
    int mode;
    bool withOwner;
    SDL_Point want;
  } cases[] = {
      {0, true, {50, 25}},     // designed Left and Top at the window scale 1.25
      {1, true, {540, 300}},   // centred on the display's 1280 × 800
      {2, true, {400, 280}},   // centred on the owner
      {2, false, {540, 300}},  // no owner: centred on the display
  };
  for (const auto& c : cases) {
    SDL_Window* form = Window(0, 0, 200, 200);
    scene.position_mode = c.mode;
    // Mode 0 scales the design: 40 x 1.25 = 50 and 20 x 1.25 = 25. Centring halves the room left:
    // (1280 - 200) / 2 = 540 on the display, 100 + (800 - 200) / 2 = 400 on the owner.
    PositionFormWindow(form, scene, c.withOwner ? owner : nullptr);
    const SDL_Point at = Position(form);
    EXPECT_EQ(at.x, c.want.x) << c.mode << c.withOwner;
    EXPECT_EQ(at.y, c.want.y) << c.mode << c.withOwner;
  }
}

TEST(OriginInside, AWindowIsPulledOnTheUsableAreaWithItsBorders) {
  // The four numbers are edges, not a size: the area ends at y = 800. So the bottom row gives 800
  // - 4 - 480 = 316.
  const player_core::WindowRect usable{0, 24, 1280, 800};
  const WindowFrame frame{2, 20, 2, 4};  // left, top, right, bottom
  const struct {
    const char* what;
    WindowOrigin at;
    player_core::PresentationSize size;
    WindowOrigin want;
  } cases[] = {
      {"inside stays", {100, 100}, {640, 480}, {100, 100}},
      {"its title above the area comes down", {100, 0}, {640, 480}, {100, 44}},
      {"past the right edge comes left", {1000, 100}, {640, 480}, {638, 100}},
      {"past the bottom comes up", {100, 500}, {640, 480}, {100, 316}},
      {"larger than the area: its top-left corner shows", {-64, -60}, {1408, 960}, {2, 44}},
  };
  // The origin is that of the content, so the frame is added around it: the top limit is 24 + 20 =
  // 44 and the right one 1280 - 2 - 640 = 638. When both sides cannot fit, the left and top limits
  // win.
  for (const auto& c : cases) EXPECT_EQ(OriginInside(c.at, c.size, frame, usable), c.want) << c.what;
}

// The desktop's scale is asked again only after an event that may change it: a scale set
// meanwhile shows after such an event, in every window, and not after any other.
TEST_F(WindowPlacement, TheDesktopScaleIsAskedAgainOnlyAfterAnEventThatMayChangeIt) {
  SDL_Window* main = Window(0, 0, 400, 300);
  SDL_Window* form = Window(40, 40, 200, 100);
  EXPECT_FLOAT_EQ(DisplayScale::ForWindow(main).windowScale, 1.25f);
  EXPECT_FLOAT_EQ(DisplayScale::ForWindow(form).pixelScale, 1.25f);
  const auto windowEvent = [&](SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(main);
    event.window.event = what;
    return event;
  };
  SDL_Event display{};
  display.type = SDL_DISPLAYEVENT;
  display.display.event = SDL_DISPLAYEVENT_CONNECTED;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(main);
  const struct {
    const char* what;
    SDL_Event event;
    bool asksAgain;
  } cases[] = {
      {"pointer motion", motion, false},
      {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false},
      {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), false},
      {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), true},
      {"resized", windowEvent(SDL_WINDOWEVENT_RESIZED), true},
      {"size changed", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), true},
      {"on another display", windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED), true},
      {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), true},
      {"a display connected", display, true},
  };
  // The value the windows should still report, which lags behind the environment until an event
  // asks again.
  float asked = 1.25f;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    // A new scale for every row, from 1.5 to 3.5, so a stale answer cannot pass. Quarter steps
    // survive the trip through text exactly.
    const float now = 1.5f + 0.25f * static_cast<float>(i);
    setenv("TOLVANE_DISPLAY_SCALE", std::to_string(now).c_str(), 1);
    EXPECT_FLOAT_EQ(DisplayScale::DesktopScale(main), asked) << "asked without an event";
    DisplayScale::NoteEvent(cases[i].event);
    if (cases[i].asksAgain) asked = now;
    // The window events name main alone, yet form must follow too. Asking main again after form
    // shows that one window's answer does not disturb the other's.
    for (SDL_Window* window : {main, form, main}) EXPECT_FLOAT_EQ(DisplayScale::ForWindow(window).windowScale, asked);
  }
  // Without a window there is no scale to report, and the answer is 0.
  EXPECT_FLOAT_EQ(DisplayScale::DesktopScale(nullptr), 0);
}

}  // namespace
}  // namespace tl
