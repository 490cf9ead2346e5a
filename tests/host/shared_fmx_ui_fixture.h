// The form user interface over the committed form files in a real SDL window on a private X
// server, with fixed-width text, an injected clock, and SDL events pushed through SDL's queue.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/shared_fmx_ui.h"
#include "tests/assets/asset_scenes.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace test {

// Points HOME and the XDG folders into `home`, so that nothing the libraries cache or
// remember (fontconfig, SDL) lands in the user's folders.
void UsePrivateHome(const TempDir& home);

// The clock reads the fixture's `now`; every touch device is of kind `touchType`.
struct FixtureUiDevices final : tl::UiDevices {
  explicit FixtureUiDevices(const uint64_t& clock) : now(clock) {}
  uint64_t NowMs() const override { return now; }
  int TouchDeviceType(int64_t) const override { return touchType; }
  const uint64_t& now;
  int touchType = -1;  // what SDL answers for a device it does not know
};

class SharedFmxUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A further top-level window (a form window), shown at (x, y).
  SDL_Window* MakeWindow(int x, int y, int width, int height);
  // Gives the window the keyboard, as a click would under a window manager.
  void Focus(SDL_Window* window);

  // An event pushed through SDL's queue and taken back out of it.
  SDL_Event Pushed(SDL_Event event);
  SDL_Event Button(SDL_Window* window, bool press, float x, float y, int clicks = 1);
  SDL_Event Motion(SDL_Window* window, float x, float y);
  SDL_Event Wheel(SDL_Window* window, float x, float y, float amount);
  SDL_Event KeyDown(SDL_Window* window, int32_t sym, uint16_t mod = 0);
  SDL_Event Text(SDL_Window* window, const char* utf8);

  std::vector<tl::SharedUiAction> Dispatch(const SDL_Event& event) { return ui->dispatch(event, 0, 0); }
  // Press and release at the point; every action of both.
  std::vector<tl::SharedUiAction> Click(SDL_Window* window, float x, float y);
  // The centre of a node's laid-out rectangle in its scene.
  static SDL_FPoint Centre(ui::fmx::Scene* scene, const char* node);

  static std::unique_ptr<PrivateXvfb> xvfb_;
  static std::unique_ptr<TempDir> home_;
  AssetFormServices services;
  SDL_Window* main = nullptr;
  std::vector<SDL_Window*> extra_;
  uint64_t now = 10000;
  FixtureUiDevices devices{now};
  std::unique_ptr<tl::SharedFmxUi> ui;
};

// "Panel: kind name value column" of each action, for readable comparisons.
std::vector<std::string> Describe(const std::vector<tl::SharedUiAction>& actions);

}  // namespace test
