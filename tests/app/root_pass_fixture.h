// The application root driven pass by pass in this process on a private X server, with its
// own home: the start-up arguments, passes until a condition holds, and keys pushed the way
// the window system delivers them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/command_line.h"
#include "app/root.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace test {

class RootPassTest : public ::testing::Test {
 protected:
  RootPassTest() : x_(1280, 800) {
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
      setenv(variable, home_.path().c_str(), 1);
    }
    setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/tolvane-test-pulse", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }

  tl::app::CommandLine Arguments(const std::filesystem::path& media) const {
    const std::string assets = TL_APP_ASSETS_DIR, config = (home_.path() / "cfg").string(), file = media.string();
    const char* argv[] = {"TolvaneX", "--assets", assets.c_str(), "--config-dir", config.c_str(), "--media",
                          file.c_str()};
    return tl::app::ParseCommandLine(7, argv);
  }

  // Passes until the condition holds, with `each` (when given) after every pass; the bound
  // is only for a hang.
  static bool PassUntil(tl::app::Root& root, const std::function<bool()>& condition,
                        const std::function<void()>& each = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline || !root.running()) return false;
      root.FramePass();
      if (each) each();
      SDL_Delay(8);
    }
    return true;
  }

  static void PushKey(const tl::app::Root& root, SDL_Keycode key) {
    for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.windowID = SDL_GetWindowID(root.mainWindow());
      event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = key;
      event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
      SDL_PushEvent(&event);
    }
  }

  PrivateXvfb x_;
  TempDir home_;
};

}  // namespace test
