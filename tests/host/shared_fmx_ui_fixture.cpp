/*
 * Runs the form user interface in a real SDL window on a private X server and feeds it hand-made
 * input. The private folders and the display are made once per suite, before SDL starts, and are
 * taken down in reverse order after SDL_Quit. Between those, each test gets a fresh main window
 * and interface, laid out at 1280 x 720. The input helpers each fill in one SDL event and send it
 * through Pushed, which returns the copy that came out of SDL's queue, ready for Dispatch.
 */
#include "tests/host/shared_fmx_ui_fixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "form/fmx.h"
#include "host/form_names.h"
#include "tests/support/wait.h"

namespace test {

std::unique_ptr<PrivateXvfb> SharedFmxUiTest::xvfb_;
std::unique_ptr<TempDir> SharedFmxUiTest::home_;

void UsePrivateHome(const TempDir& home) {
  // The last argument replaces a value that is already set. With 0 an inherited HOME would stay in
  // force.
  setenv("HOME", home.path().c_str(), 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    // Each variable gets a path named after itself, such as XDG_CACHE_HOME inside the home folder.
    // The folder is named here, not created.
    setenv(name, (home.path() / name).c_str(), 1);
  }
}

void SharedFmxUiTest::SetUpTestSuite() {
  home_ = std::make_unique<TempDir>();
  UsePrivateHome(*home_);
  xvfb_ = std::make_unique<PrivateXvfb>(1600, 1000);
  // SDL chooses its video driver inside SDL_Init, so the variable has to be set before that call.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
}

void SharedFmxUiTest::TearDownTestSuite() {
  // SDL still holds its connection to the X server, so it quits before the server goes away.
  SDL_Quit();
  xvfb_.reset();
  home_.reset();
}

void SharedFmxUiTest::SetUp() {
  main = SDL_CreateWindow("TolvaneX", 0, 0, 1280, 720, SDL_WINDOW_BORDERLESS);
  ASSERT_NE(main, nullptr) << SDL_GetError();
  ui = std::make_unique<tl::SharedFmxUi>(services, main, AssetPath(tl::form_names::kMainFormFile),
                                         AssetPath(tl::form_names::kUrlFormFile), devices);
  ui->layout(1280, 720, 1);
}

void SharedFmxUiTest::TearDown() {
  // The interface was built on the main window and may have extra windows bound to it, so it goes
  // first.
  ui.reset();
  for (SDL_Window* window : extra_) SDL_DestroyWindow(window);
  if (main != nullptr) SDL_DestroyWindow(main);
  // SDL stays up for the whole suite, and events left by these windows would otherwise reach the
  // next test.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

SDL_Window* SharedFmxUiTest::MakeWindow(int x, int y, int width, int height) {
  SDL_Window* window = SDL_CreateWindow("Form", x, y, width, height, 0);
  EXPECT_NE(window, nullptr) << SDL_GetError();
  extra_.push_back(window);
  return window;
}

void SharedFmxUiTest::Focus(SDL_Window* window) {
  SDL_SetWindowInputFocus(window);
  // The X server grants the focus asynchronously, and SDL learns of it while pumping events, hence
  // a bounded wait and not a single check.
  const auto deadline = std::chrono::steady_clock::now() + test::kHangBound;
  while (SDL_GetKeyboardFocus() != window && std::chrono::steady_clock::now() < deadline) {
    SDL_PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(SDL_GetKeyboardFocus(), window);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

SDL_Event SharedFmxUiTest::Pushed(SDL_Event event) {
  // Pumping first brings waiting X events into the queue, so that the flush removes them too.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  SDL_Event out{};
  // PeepEvents takes the queue as it is, without reading the X connection in between.
  while (SDL_PeepEvents(&out, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (out.type == event.type) return out;
  }
  ADD_FAILURE() << "the pushed event did not come back";
  return event;
}

SDL_Event SharedFmxUiTest::Button(SDL_Window* window, bool press, float x, float y, int clicks) {
  SDL_Event e{};
  e.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(window);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = press ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = static_cast<Uint8>(clicks);
  e.button.x = static_cast<Sint32>(x);
  e.button.y = static_cast<Sint32>(y);
  return Pushed(e);
}

SDL_Event SharedFmxUiTest::Motion(SDL_Window* window, float x, float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(window);
  e.motion.x = static_cast<Sint32>(x);
  e.motion.y = static_cast<Sint32>(y);
  return Pushed(e);
}

SDL_Event SharedFmxUiTest::Wheel(SDL_Window* window, float x, float y, float amount) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(window);
  e.wheel.preciseY = amount;
  // The cast drops the fraction: an amount of -0.6 gives y = 0 and survives in preciseY alone.
  e.wheel.y = static_cast<Sint32>(amount);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = static_cast<Sint32>(x);
  e.wheel.mouseY = static_cast<Sint32>(y);
  return Pushed(e);
}

SDL_Event SharedFmxUiTest::KeyDown(SDL_Window* window, int32_t sym, uint16_t mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return Pushed(e);
}

SDL_Event SharedFmxUiTest::Text(SDL_Window* window, const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(window);
  // The event starts zeroed and the last byte is never written, so the text stays terminated;
  // longer text is cut.
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return Pushed(e);
}

std::vector<tl::SharedUiAction> SharedFmxUiTest::Click(SDL_Window* window, float x, float y) {
  auto actions = Dispatch(Button(window, true, x, y));
  for (auto& action : Dispatch(Button(window, false, x, y))) actions.push_back(std::move(action));
  return actions;
}

SDL_FPoint SharedFmxUiTest::Centre(ui::fmx::Scene* scene, const char* node) {
  // A node that is not found fails the test but does not stop it; the result is then (0, 0).
  float l = 0, t = 0, r = 0, b = 0;
  EXPECT_TRUE(ui::fmx::get_node_bounds(scene, node, &l, &t, &r, &b)) << node;
  return {(l + r) / 2, (t + b) / 2};
}

std::vector<std::string> Describe(const std::vector<tl::SharedUiAction>& actions) {
  std::vector<std::string> out;
  for (const auto& a : actions) {
    out.push_back(std::to_string(static_cast<int>(a.panel)) + ": " +
                  std::to_string(static_cast<int>(a.action.kind)) + " " + a.action.name + " " +
                  std::to_string(static_cast<int>(a.action.value)) + " " + std::to_string(a.action.column));
  }
  return out;
}

}  // namespace test
