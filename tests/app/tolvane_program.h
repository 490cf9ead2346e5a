// The real TolvaneX from the build's application folder, started for one test with its own
// home, configuration folders and settings folder (--config-dir) and without a sound server,
// and the X windows it shows, read with xdotool and ImageMagick.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/scoped_environment.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace test {

// The program inside the build's application folder.
std::filesystem::path TolvaneProgram();

// A 30-second test picture that moves, with a quiet tone, made once for every test.
std::filesystem::path MovingClip();
// A 30-second picture of plain blue, made once for every test.
std::filesystem::path BlueClip();

// The program's file dialogs answered by a zenity first on PATH that names the file this test
// chose; never a desktop portal (no session bus). PATH and the bus come back with the object.
class ZenityOnPath {
 public:
  ZenityOnPath();
  // What every dialog from now on answers.
  void Choose(const std::filesystem::path& file) const;
  // How many dialogs were asked so far.
  size_t Asked() const;

 private:
  TempDir tools_;
  ScopedEnvironment env_;
};

// A private home for one test: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and
// XDG_RUNTIME_DIR inside it, PulseAudio pointed at a socket that does not exist, and the
// program's test probe writing into it.
class TolvaneHome {
 public:
  TolvaneHome();
  ~TolvaneHome();
  TolvaneHome(const TolvaneHome&) = delete;
  TolvaneHome& operator=(const TolvaneHome&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }
  // The --config-dir folder and the settings folder inside it.
  std::filesystem::path config_dir() const { return dir_.path() / "cfg"; }
  std::filesystem::path settings_folder() const { return config_dir() / "Tolvane"; }
  // Where the program marks the steps of its start (TOLVANE_START_TRACE), unless the test
  // names its own file.
  std::filesystem::path start_trace() const;
  // A settings file that chooses Polish, so the program's own texts show whatever the locale,
  // and `more` lines of its [General] section.
  void WritePolishSettings(const std::string& more = {}) const;
  // The environment for the program: this process's with the variables above replaced, and
  // the link and voice service bases on a dead loopback port unless this process names them.
  std::vector<std::string> Environment() const;
  // A variable of the program's environment, over this process's value; set again, the new
  // value holds.
  void SetVariable(const std::string& name, const std::string& value);

 private:
  TempDir dir_;
  std::vector<std::pair<std::string, std::string>> variables_;
};

// One run of the program; killed and reaped by the destructor when still running.
class TolvaneRun {
 public:
  // Started in `folder` when one is given, else in this process's folder.
  TolvaneRun(const TolvaneHome& home, const std::vector<std::string>& arguments,
             const std::filesystem::path& folder = {});
  ~TolvaneRun();
  TolvaneRun(const TolvaneRun&) = delete;
  TolvaneRun& operator=(const TolvaneRun&) = delete;

  pid_t pid() const { return pid_; }
  void Terminate();
  // The exit status (-signal when a signal killed it), or nullopt when the program has not
  // ended within `timeout`.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = kHangBound);
  // The same with the bound in milliseconds, as the end-to-end scenarios give it.
  std::optional<int> WaitExit(int timeout_ms) { return WaitExit(std::chrono::milliseconds(timeout_ms)); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The ids of the visible windows that xdotool's search criteria name, from a whole walk of
// the window tree.
std::vector<std::string> SearchVisibleWindows(const std::vector<std::string>& criteria);

// The X window ids whose name matches the regular expression, waiting up to `timeout` for
// at least one (0: only those there now).
std::vector<std::string> FindWindows(const std::string& name_pattern,
                                     std::chrono::milliseconds timeout = kHangBound);
// The same with the bound in milliseconds, as the end-to-end scenarios give it.
inline std::vector<std::string> FindWindows(const std::string& name_pattern, int timeout_ms) {
  return FindWindows(name_pattern, std::chrono::milliseconds(timeout_ms));
}

// The run's main windows (named "Tolvane"), waiting for one while the program lives and works
// (WaitWhileWorking). When none came, what the program was doing goes to standard error before
// the test goes on: its threads' stacks, the start steps it passed, its probe's listing and the
// X windows there.
std::vector<std::string> MainWindowsOf(const TolvaneRun& run, const TolvaneHome& home);

// Starts the program on the home's settings folder (--config-dir first), in `folder` when one
// is given, waits for its main window (MainWindowsOf) and activates it; `window` gets its id,
// and stays as it was when none came.
std::unique_ptr<TolvaneRun> StartWithMainWindow(const TolvaneHome& home, std::vector<std::string> arguments,
                                                std::string& window, const std::filesystem::path& folder = {});
WindowGeometry GeometryOf(const std::string& window);

// Popup menu rows are 28 units high below a 4-unit margin, separators included (at scale 1).
inline constexpr int kMenuRowHeight = 28;
inline constexpr int kMenuPadding = 4;
// Runs `open` (a click that opens a popup menu) and gives the window that appeared after it.
std::optional<WindowGeometry> PopupOpenedBy(const std::function<void()>& open);

// A part of the screen as RGB bytes.
struct Screenshot {
  int width = 0, height = 0;
  std::string rgb;
  uint32_t at(int x, int y) const;  // 0xRRGGBB
  // Also writes a PNG of it for a person to look at.
  void SavePng(const std::filesystem::path& file) const;
};
Screenshot Shoot(const WindowGeometry& area);
// The plain colours of the test clips' pictures (0xRRGGBB), told apart with room for the
// scaler's and the encoder's shifts.
bool Reddish(uint32_t rgb);
bool Greenish(uint32_t rgb);
bool Bluish(uint32_t rgb);
// Waits until the picture's pixel `across` the window's width, half-way down, is `wanted`.
bool PictureBecomes(const std::string& window, const std::function<bool(uint32_t)>& wanted, double across = 0.5);
// Pixels of white text (each channel above 200) in a screenshot.
int WhitePixels(const Screenshot& shot);
// The share of pixels that differ between two screenshots, in thousandths (1000 for two sizes).
int DifferingThousandths(const Screenshot& a, const Screenshot& b);

// Openbox on the current X server, once it announces itself; stopped with the object.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  std::unique_ptr<ChildProcess> process_;
};

// test::WaitUntil asking every 100 ms, under the name the end-to-end scenarios use.
inline bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return WaitUntil(done, timeout, std::chrono::milliseconds(100));
}

// The value of a key of the settings file (lines end in CR LF); empty when missing.
std::string IniValue(const std::string& ini, const std::string& key);
// The values of an INI section, in file order.
std::vector<std::string> IniSection(const std::string& ini, const std::string& section);

}  // namespace test
