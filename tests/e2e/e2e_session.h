// One end-to-end session: a private X server with openbox, a private home and settings
// folder, the real TolvaneX started in it and the means a user has: keys, clicks, the
// screen. Screenshots taken along the way are kept in build/e2e-artifacts/<scenario>/ when
// the scenario fails.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace e2e {

// The sample clip tools/play.sh starts on (made by tools/sample_clip.sh, once per build tree):
// 30 s of a moving picture, Polish and English sound tracks, Polish subtitles.
std::filesystem::path SampleClip();

using test::IniValue;

// Points this process's HOME and XDG folders at a private home while it lives, so that the
// helpers it starts (openbox, ImageMagick, xdotool) touch nothing of the user's.
class PrivateEnvironment {
 public:
  explicit PrivateEnvironment(const test::TolvaneHome& home);
  ~PrivateEnvironment();
  PrivateEnvironment(const PrivateEnvironment&) = delete;
  PrivateEnvironment& operator=(const PrivateEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct Point {
  int x = 0, y = 0;
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const test::TolvaneHome& home() const { return home_; }
  std::string Settings() const;

  // Starts the program with --config-dir first and waits for its main window, activated.
  // False when no main window came.
  bool Start(std::vector<std::string> arguments);
  test::TolvaneRun& run() { return *run_; }
  // Closes with SIGTERM (the desktop's way) and returns the exit status.
  std::optional<int> Quit();

  const std::string& window() const { return window_; }
  test::WindowGeometry Geometry() const;
  void Activate(const std::string& window) const;
  void Key(const std::string& key) const;
  void Type(const std::string& text) const;
  void MoveTo(Point screen) const;
  void Click(Point screen, int button = 1) const;

  // The program's visible windows other than the main window, in stacking order (popup
  // menus have no names); `named` keeps only windows whose name matches the pattern.
  std::vector<std::string> OtherWindows(const std::string& named = "") const;
  // The window that appears next (not among `before`); empty when none comes.
  std::string NewWindow(const std::vector<std::string>& before, const std::string& named = "") const;

  // True once the program lists its media playing past its start.
  bool Plays() const;
  // True once the middle of the picture changes (the video moves).
  bool PictureMoves() const;
  // True once two looks in a row see the same middle of the picture.
  bool PictureStands() const;
  std::string Picture() const;  // the middle of the picture, as RGB bytes

  // Saves the whole screen as <step>.png for the artifacts.
  void Snap(const std::string& step) const;

 private:
  test::TolvaneHome home_;
  PrivateEnvironment environment_{home_};
  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  std::unique_ptr<test::TolvaneRun> run_;
  std::string window_;
  test::TempDir shots_;
};

}  // namespace e2e
