// The real TolvaneX from the build's application folder, started for one test with its own
// home, configuration folders and settings folder (--config-dir) and without a sound server,
// and the X windows it shows, read with xdotool and ImageMagick.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace test {

// The program inside the build's application folder.
std::filesystem::path TolvaneProgram();

// A private home for one test: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and
// XDG_RUNTIME_DIR inside it, PulseAudio pointed at a socket that does not exist.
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
  // The environment for the program: this process's with the variables above replaced.
  std::vector<std::string> Environment() const;

 private:
  TempDir dir_;
};

// One run of the program; killed and reaped by the destructor when still running.
class TolvaneRun {
 public:
  TolvaneRun(const TolvaneHome& home, const std::vector<std::string>& arguments);
  ~TolvaneRun();
  TolvaneRun(const TolvaneRun&) = delete;
  TolvaneRun& operator=(const TolvaneRun&) = delete;

  pid_t pid() const { return pid_; }
  void Terminate();
  // The exit status, or nullopt when the program has not ended within timeout_ms (or was
  // killed by a signal: -signal).
  std::optional<int> WaitExit(int timeout_ms);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The X window ids whose name matches the regular expression, waiting up to timeout_ms for
// at least one.
std::vector<std::string> FindWindows(const std::string& name_pattern, int timeout_ms);
WindowGeometry GeometryOf(const std::string& window);

// A part of the screen as RGB bytes.
struct Screenshot {
  int width = 0, height = 0;
  std::string rgb;
  uint32_t at(int x, int y) const;  // 0xRRGGBB
  // Also writes a PNG of it for a person to look at.
  void SavePng(const std::filesystem::path& file) const;
};
Screenshot Shoot(const WindowGeometry& area);

}  // namespace test
