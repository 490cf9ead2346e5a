/*
 * Drives the real program as a user would, sending input through xdotool and judging the result by
 * its windows, its listed media and its pixels. A session first builds a private home,
 * environment, X server and window manager; Start then launches the program and remembers its main
 * window, which the later calls rely on. Waiting calls poll until a condition holds and report
 * failure by their result. Members are destroyed in reverse order, so the program goes before the
 * display it runs on.
 */
#include "tests/e2e/e2e_session.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path SampleClip() {
  static std::once_flag made;
  static fs::path clip;
  // An exception leaves the flag unset, so a failed build of the clip is tried again by the next
  // caller and never yields an empty path.
  std::call_once(made, [] {
    const auto result = test::RunProcess(
        {"bash", std::string(TL_SOURCE_DIR) + "/tools/sample_clip.sh", std::string(TL_BINARY_DIR) + "/sample"}, true);
    if (result.exit_code != 0) throw std::runtime_error("tools/sample_clip.sh failed: " + result.output);
    clip = fs::path(TL_BINARY_DIR) / "sample" / "sample.mkv";
  });
  return clip;
}

// Entries have the form NAME=value. Only HOME and the XDG names are applied to this process; the
// rest are skipped.
PrivateEnvironment::PrivateEnvironment(const test::TolvaneHome& home) {
  for (const std::string& entry : home.Environment()) {
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "HOME" && name.rfind("XDG_", 0) != 0) continue;
    const char* old = getenv(name.c_str());
    // The old value is copied because setenv may invalidate the pointer from getenv. An empty
    // optional marks a variable that was not set, which differs from one set to an empty string.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
  }
}

PrivateEnvironment::~PrivateEnvironment() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

Session::Session() {
  // Dialogs go to the fake zenity the scenario puts on PATH, never to a desktop portal.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Artifacts are kept only inside a test that has already failed. This body runs before the members
// are destroyed, so the display and the screenshots still exist.
Session::~Session() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr || !::testing::Test::HasFailure()) return;
  Snap("at-failure");
  const fs::path kept = fs::path(TL_BINARY_DIR) / "e2e-artifacts" / info->name();
  std::error_code ignored;
  // Pictures left from an earlier failure of the same scenario would otherwise mix with the new
  // ones.
  fs::remove_all(kept, ignored);
  fs::create_directories(kept);
  for (const auto& shot : fs::directory_iterator(shots_.path())) fs::copy_file(shot.path(), kept / shot.path().filename());
  std::ofstream(kept / "SettingsX.ini") << Settings();
  std::cerr << "e2e: screenshots of the failed scenario are in " << kept << "\n";
}

std::string Session::Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }

bool Session::Start(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--config-dir", home_.config_dir().string()});
  // Without this the assignment below would construct the new run before destroying the old one,
  // and two programs would share the home and the display.
  run_.reset();
  run_ = std::make_unique<test::TolvaneRun>(home_, arguments);
  const auto windows = test::MainWindowsOf(*run_, home_);
  if (windows.empty()) return false;
  window_ = windows.front();
  Activate(window_);
  return true;
}

// Needs an earlier Start, since there is no check for a missing run. The run object stays, so it
// can still be queried afterwards.
std::optional<int> Session::Quit() {
  run_->Terminate();
  return run_->WaitExit();
}

test::WindowGeometry Session::Geometry() const { return test::GeometryOf(window_); }

void Session::Activate(const std::string& window) const {
  test::RunProcess({"xdotool", "windowactivate", "--sync", window});
}

void Session::Key(const std::string& key) const { test::RunProcess({"xdotool", "key", key}); }

void Session::Type(const std::string& text) const { test::RunProcess({"xdotool", "type", "--delay", "20", text}); }

void Session::MoveTo(Point screen) const {
  test::RunProcess({"xdotool", "mousemove", std::to_string(screen.x), std::to_string(screen.y)});
}

void Session::Click(Point screen, int button) const {
  // The click lands wherever the pointer is, so the move has to come first.
  MoveTo(screen);
  test::RunProcess({"xdotool", "click", std::to_string(button)});
}

std::vector<std::string> Session::OtherWindows(const std::string& named) const {
  std::vector<std::string> criteria = {"--pid", std::to_string(run_->pid())};
  if (!named.empty()) criteria.insert(criteria.end(), {"--name", named});
  std::vector<std::string> ids = test::SearchVisibleWindows(criteria);
  std::erase(ids, window_);
  return ids;
}

// Take `before` ahead of the action that opens the window, or the new one may already be in it.
// When several appear in the same poll, the last listed is returned.
std::string Session::NewWindow(const std::vector<std::string>& before, const std::string& named) const {
  std::string found;
  test::WaitUntil([&] {
    for (const auto& id : OtherWindows(named)) {
      if (std::find(before.begin(), before.end(), id) == before.end()) found = id;
    }
    return !found.empty();
  });
  return found;
}

// The geometry is read afresh, so the area follows a moved or resized window. An 800 x 400 window
// gives an area of 400 x 133, starting 200 right and 100 down.
std::string Session::Picture() const {
  const auto g = Geometry();
  // Clear of the top and bottom panels and of the subtitles.
  return test::Shoot({g.x + g.width / 4, g.y + g.height / 4, g.width / 2, g.height / 3}).rgb;
}

bool Session::Plays() const {
  return test::WaitUntil([&] {
    const auto media = test::MediaOf(window_);
    return media && !media->path.empty() && media->playing && media->timeMs > 0;
  });
}

// Every look is compared with the first one, so any later difference counts as movement.
bool Session::PictureMoves() const {
  const std::string before = Picture();
  return test::WaitUntil([&] { return Picture() != before; });
}

bool Session::PictureStands() const {
  std::string last = Picture();
  return test::WaitUntil([&] {
    const std::string now = Picture();
    // Each look becomes the reference for the next: A, B, B succeeds at the third. Comparing with
    // the first look alone would never succeed once the picture had moved on.
    return std::exchange(last, now) == now;
  });
}

// The step names the file, so repeating one within a session replaces the earlier picture.
void Session::Snap(const std::string& step) const {
  test::RunProcess({"import", "-window", "root", (shots_.path() / (step + ".png")).string()});
}

}  // namespace e2e
