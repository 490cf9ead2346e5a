/*
 * Runs the real program as a child process for the tests and looks at it from outside, through X
 * command-line tools and its exit status. A TolvaneHome supplies folders and an environment,
 * TolvaneRun spawns the program with them, and StartWithMainWindow joins the two and hands back a
 * window id. That id leads to GeometryOf for a place on the screen, then to Shoot for its pixels,
 * which the colour and difference helpers judge. Variables have to be set before a run is created,
 * because the environment is read once, at the spawn. An X server and a window manager must
 * already be up, since the main window is activated through the latter.
 */
#include "tests/app/tolvane_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

extern char** environ;

namespace test {

std::filesystem::path TolvaneProgram() {
  return std::filesystem::path(TL_BINARY_DIR) / "TolvaneX.app" / "Contents" / "MacOS" / "TolvaneX";
}

// Picture and tone both last 30 seconds, so a test that needs playback has to finish with the clip
// inside that time.
std::filesystem::path MovingClip() {
  return GeneratedMedia("tolvane_moving_30s.mkv",
                        {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=30", "-f", "lavfi", "-i",
                         "sine=frequency=440:sample_rate=48000:duration=30", "-af", "volume=0.1", "-c:v", "libx264",
                         "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

std::filesystem::path BlueClip() {
  return GeneratedMedia("tolvane_blue_30s.mkv", {"-f", "lavfi", "-i", "color=c=blue:s=320x180:r=25:d=30", "-c:v",
                                                 "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
}

// Puts a shell script named zenity ahead of any real one. Each run adds a line to "asked" and
// prints the contents of "chosen", so the two files carry the talk between the test and the
// program's file dialog.
ZenityOnPath::ZenityOnPath() {
  const std::filesystem::path zenity = tools_.Write(
      "zenity", "#!/bin/sh\necho asked >> '" + (tools_.path() / "asked").string() + "'\ncat '" +
                    (tools_.path() / "chosen").string() + "'\n");
  // Without the execute bit a search of PATH would pass over the script and go on to an installed
  // zenity.
  std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  env_.Set("PATH", (tools_.path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
  env_.Set("DBUS_SESSION_BUS_ADDRESS", nullptr);
}

// The file is truncated on each call, so the latest choice answers every later dialog until it is
// changed.
void ZenityOnPath::Choose(const std::filesystem::path& file) const {
  std::ofstream(tools_.path() / "chosen") << file.string() << "\n";
}

// The script writes one line per run, so the newlines are the number of times a dialog was asked
// for.
size_t ZenityOnPath::Asked() const {
  const std::string log = ReadAll(tools_.path() / "asked");
  return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}

TolvaneHome::TolvaneHome() {
  for (const char* folder : {"config", "data", "cache", "runtime", "cfg"}) {
    std::filesystem::create_directories(dir_.path() / folder);
  }
  // The XDG rules want the runtime folder open to its owner alone, and libraries may refuse or
  // complain about one with wider access.
  std::filesystem::permissions(dir_.path() / "runtime", std::filesystem::perms::owner_all);
}

TolvaneHome::~TolvaneHome() = default;

// Looks for a path the test set itself before falling back to the home's own file, so a report
// reads the same trace that Environment names to the program.
std::filesystem::path TolvaneHome::start_trace() const {
  for (const auto& [name, value] : variables_) {
    if (name == "TOLVANE_START_TRACE") return value;
  }
  return path() / "start-trace.txt";
}

// The extra text lands straight after the language line: plain "key=value" lines in it join
// [General], until it opens a section of its own.
void TolvaneHome::WritePolishSettings(const std::string& more) const {
  std::filesystem::create_directories(settings_folder());
  std::ofstream(settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=Polski\r\n" << more;
}

// Builds the list in layers: the test process's variables without those about to be replaced, then
// the home's own, then the test's, then defaults for what is still unset. Old entries are dropped
// rather than overridden, since a name listed twice would be read from its first entry.
std::vector<std::string> TolvaneHome::Environment() const {
  const std::pair<std::string, std::string> own[] = {
      {"HOME", path().string()},
      {"XDG_CONFIG_HOME", (path() / "config").string()},
      {"XDG_DATA_HOME", (path() / "data").string()},
      {"XDG_CACHE_HOME", (path() / "cache").string()},
      {"XDG_RUNTIME_DIR", (path() / "runtime").string()},
      {"PULSE_SERVER", "unix:" + (path() / "no-sound-server").string()},
      // Where the program lists its controls for the tests (form_probe.h).
      {"TOLVANE_TEST_PROBE", (path() / "probe.txt").string()},
  };
  const auto replaces = [&](const std::string& entry) {
    for (const auto& [name, value] : own) {
      // The "=" in the prefix keeps the match to whole names: for HOME, "HOME=/root" is replaced
      // but "HOMEPAGE=x" is kept.
      if (entry.rfind(name + "=", 0) == 0) return true;
    }
    for (const auto& [name, value] : variables_) {
      if (entry.rfind(name + "=", 0) == 0) return true;
    }
    // These two are not inherited from whoever runs the tests; a value set through SetVariable is
    // still added below.
    return entry.rfind("VLC_PLUGIN_PATH=", 0) == 0 || entry.rfind("TOLVANE_START_TRACE=", 0) == 0;
  };
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!replaces(*e)) out.push_back(*e);
  }
  for (const auto& [name, value] : own) out.push_back(name + "=" + value);
  for (const auto& [name, value] : variables_) out.push_back(name + "=" + value);
  // The voice-over asks the link and voice services as soon as the settings form opens: a
  // test that names no fake for them gets a loopback address where nothing listens.
  for (const char* service : {"TOLVANE_LINKS_BASE", "TOLVANE_VOICE_SERVICE_BASE"}) {
    // A fake named through SetVariable is already earlier in the list, so it is the one the
    // program sees even when this default follows it.
    if (std::getenv(service) == nullptr) out.push_back(std::string(service) + "=http://127.0.0.1:9");
  }
  // The start's steps, for a start that never shows its window to explain itself.
  const bool ownTrace = std::any_of(variables_.begin(), variables_.end(),
                                    [](const auto& variable) { return variable.first == "TOLVANE_START_TRACE"; });
  if (!ownTrace) out.push_back("TOLVANE_START_TRACE=" + start_trace().string());
  return out;
}

void TolvaneHome::SetVariable(const std::string& name, const std::string& value) {
  // Set again, a variable takes its new value: the program would see only the first.
  const auto set = std::find_if(variables_.begin(), variables_.end(), [&](const auto& v) { return v.first == name; });
  if (set != variables_.end()) {
    set->second = value;
  } else {
    variables_.emplace_back(name, value);
  }
}

// Returns as soon as the process is spawned; its window comes later, and MainWindowsOf waits for
// that.
TolvaneRun::TolvaneRun(const TolvaneHome& home, const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder) {
  std::vector<std::string> argv = {TolvaneProgram().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // These hold bare pointers into the strings of argv and environment, so neither vector may
  // change or go away before posix_spawn returns. Both arrays end in a null pointer, as exec
  // requires.
  std::vector<char*> args, env;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = home.Environment();
  for (auto& e : environment) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Changes the folder in the child only; the test process keeps its own. An empty folder means
  // the child inherits it.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // posix_spawn returns its error number instead of setting errno, and takes the path as it is,
  // with no search of PATH.
  const int spawned = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("TolvaneX could not be started");
}

TolvaneRun::~TolvaneRun() {
  // A known status means the child has been reaped and its pid may belong to another process by
  // now, so it must not be signalled. Otherwise the child is killed and waited for, which leaves
  // no zombie behind.
  if (status_ || pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

void TolvaneRun::Terminate() {
  if (!status_) kill(pid_, SIGTERM);
}

// Gives the exit code, or the negated signal number for a killed program: an end by SIGTERM (15)
// gives -15. Nothing is returned if it is still running at the timeout, and the call may be
// repeated; once known, the status is kept and returned at once.
std::optional<int> TolvaneRun::WaitExit(std::chrono::milliseconds timeout) {
  WaitUntil(
      [&] {
        int status = 0;
        // WNOHANG keeps each look short so that the timeout holds. The status is tested first
        // because a child can be reaped only once.
        if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
          status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        return status_.has_value();
      },
      timeout);
  return status_;
}

// xdotool walks the window tree one request at a time: a window the program destroys
// meanwhile ends the walk with an X error on standard error and no ids at all, which says
// nothing about the windows there. Such a walk is made again.
std::vector<std::string> SearchVisibleWindows(const std::vector<std::string>& criteria) {
  std::vector<std::string> argv = {"xdotool", "search", "--onlyvisible"};
  argv.insert(argv.end(), criteria.begin(), criteria.end());
  ProcessResult found;
  WaitUntil(
      [&] {
        found = RunProcessApart(argv);
        // The error text decides, not the exit code: xdotool also exits with a failure when
        // nothing matches, and an empty list is then a true answer.
        return found.errors.empty();
      },
      kHangBound, std::chrono::milliseconds(10));
  std::vector<std::string> ids;
  std::istringstream lines(found.output);
  for (std::string id; std::getline(lines, id);) {
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

// A timeout of zero makes a single search for the windows there now; otherwise the search repeats
// every 100 ms until something matches. An empty list means that nothing matched in time.
std::vector<std::string> FindWindows(const std::string& name_pattern, std::chrono::milliseconds timeout) {
  std::vector<std::string> ids;
  const auto search = [&] {
    ids = SearchVisibleWindows({"--name", name_pattern});
    return !ids.empty();
  };
  if (timeout.count() == 0) {
    search();
  } else {
    WaitUntil(search, timeout, std::chrono::milliseconds(100));
  }
  return ids;
}

namespace {

// What a program that has shown no main window is doing, for the test's output.
void ReportMissingMainWindow(const TolvaneRun& run, const TolvaneHome& home) {
  std::ostringstream report;
  report << "No main window from TolvaneX (pid " << run.pid() << ").\n";
  const std::filesystem::path proc = std::filesystem::path("/proc") / std::to_string(run.pid());
  const std::string status = ReadAll(proc / "status");
  // The kernel lists the name and state before Tgid, so the cut keeps those first lines; if Tgid
  // is absent, the whole text stays.
  report << "-- process state: " << status.substr(0, status.find("\nTgid")) << "\n";
  report << "-- start steps (ms since the process began, step, resident kB):\n" << ReadAll(home.start_trace());
  report << "-- X windows:\n" << RunProcess({"xwininfo", "-root", "-tree"}, true).output;
  report << "-- visible windows named Tolvane now: " << SearchVisibleWindows({"--name", "^Tolvane$"}).size() << "\n";
  const std::string probe = ReadAll(home.path() / "probe.txt");
  report << "-- probe listing (last 4000 bytes):\n" << probe.substr(probe.size() > 4000 ? probe.size() - 4000 : 0);
  report << "\n-- threads:\n"
         << RunProcess({"timeout", "-s", "KILL", "300", "gdb", "-nx", "-batch", "-p", std::to_string(run.pid()), "-ex",
                        "thread apply all bt"},
                       true)
                .output;
  std::cerr << report.str() << std::flush;
}

}  // namespace

// A start on a machine loaded many times over its cores can take longer than the hang bound
// before its window shows while it works all along: the wait ends when it ended or stopped
// working, not at a time on the clock.
std::vector<std::string> MainWindowsOf(const TolvaneRun& run, const TolvaneHome& home) {
  std::vector<std::string> windows;
  WaitWhileWorking(run.pid(), [&] { return !(windows = FindWindows("^Tolvane$", 0)).empty(); });
  // Reported here, while the caller still holds the run: its destructor would kill the process
  // whose state and threads are wanted.
  if (windows.empty()) ReportMissingMainWindow(run, home);
  return windows;
}

// The run is returned even when no main window came, with the window argument left untouched, so
// the caller must check that id before using it. Dropping the returned pointer kills the program.
std::unique_ptr<TolvaneRun> StartWithMainWindow(const TolvaneHome& home, std::vector<std::string> arguments,
                                                std::string& window, const std::filesystem::path& folder) {
  arguments.insert(arguments.begin(), {"--config-dir", home.config_dir().string()});
  auto run = std::make_unique<TolvaneRun>(home, arguments, folder);
  const auto windows = MainWindowsOf(*run, home);
  if (windows.empty()) return run;
  window = windows.front();
  RunProcess({"xdotool", "windowactivate", "--sync", window});
  return run;
}

// Each line is tried against all four names, and sscanf stores a number only where the literal
// prefix matches: "WIDTH=640" sets the width alone. If xdotool prints nothing, the fields keep
// their initial values.
WindowGeometry GeometryOf(const std::string& window) {
  WindowGeometry g;
  const auto shell = RunProcess({"xdotool", "getwindowgeometry", "--shell", window}).output;
  std::istringstream lines(shell);
  for (std::string line; std::getline(lines, line);) {
    std::sscanf(line.c_str(), "X=%d", &g.x);
    std::sscanf(line.c_str(), "Y=%d", &g.y);
    std::sscanf(line.c_str(), "WIDTH=%d", &g.width);
    std::sscanf(line.c_str(), "HEIGHT=%d", &g.height);
  }
  return g;
}

// Finds the popup by difference: any visible window that was not listed before the action counts
// as new. The first list must therefore be taken before open runs. With several new windows at
// once, the last one listed is returned.
std::optional<WindowGeometry> PopupOpenedBy(const std::function<void()>& open) {
  const std::vector<std::string> before = FindWindows(".*", std::chrono::milliseconds(0));
  open();
  std::optional<WindowGeometry> popup;
  WaitUntil([&] {
    for (const std::string& window : FindWindows(".*", std::chrono::milliseconds(0))) {
      if (std::find(before.begin(), before.end(), window) == before.end()) popup = GeometryOf(window);
    }
    return popup.has_value();
  });
  return popup;
}

// Pixels lie row by row, three bytes each: at width 320, pixel (2, 1) starts at byte (320 + 2) * 3
// = 966. An index beyond the data gives 0, which reads as black, so a failed capture looks black
// as well.
uint32_t Screenshot::at(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * width + x) * 3;
  if (i + 2 >= rgb.size()) return 0;
  // The bytes go through uint8_t because a signed char of 0xFF would otherwise widen to a negative
  // number and flood the higher bits.
  return (uint32_t{static_cast<uint8_t>(rgb[i])} << 16) | (uint32_t{static_cast<uint8_t>(rgb[i + 1])} << 8) |
         static_cast<uint8_t>(rgb[i + 2]);
}

void Screenshot::SavePng(const std::filesystem::path& file) const {
  const std::filesystem::path raw = file.string() + ".rgb";
  if (FILE* f = std::fopen(raw.c_str(), "wb")) {
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
  }
  // Raw RGB has no header, so the size and depth have to be told to convert.
  RunProcess({"convert", "-size", std::to_string(width) + "x" + std::to_string(height), "-depth", "8",
              "rgb:" + raw.string(), file.string()});
  std::filesystem::remove(raw);
}

bool Reddish(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 180 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) < 80; }
// The bound for green is lower than for the other two: 0x008000, with 128, counts as green, while
// 0x800000 does not count as red.
bool Greenish(uint32_t rgb) { return (rgb >> 16 & 0xFF) < 80 && (rgb >> 8 & 0xFF) > 90 && (rgb & 0xFF) < 80; }
bool Bluish(uint32_t rgb) { return (rgb >> 16 & 0xFF) < 80 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) > 180; }

// Samples one pixel at mid height, "across" being a fraction of the width: 0.25 of a 640 wide
// window is 160 pixels from its left edge. The geometry is read anew on each try, so a window that
// moves or resizes is followed.
bool PictureBecomes(const std::string& window, const std::function<bool(uint32_t)>& wanted, double across) {
  return WaitUntil([&] {
    const auto geometry = GeometryOf(window);
    const WindowGeometry pixel{geometry.x + static_cast<int>(geometry.width * across), geometry.y + geometry.height / 2,
                               1, 1};
    return wanted(Shoot(pixel).at(0, 0));
  });
}

// Crops the root window, so the shot shows what is on the screen there, including other windows
// lying over the program's.
Screenshot Shoot(const WindowGeometry& area) {
  Screenshot s;
  s.width = area.width;
  s.height = area.height;
  s.rgb = RunProcess({"import", "-window", "root", "-crop",
                      std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                          std::to_string(area.x) + "+" + std::to_string(area.y),
                      "-depth", "8", "rgb:-"})
              .output;
  return s;
}

int WhitePixels(const Screenshot& shot) {
  int count = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
    count += static_cast<uint8_t>(shot.rgb[i]) > 200 && static_cast<uint8_t>(shot.rgb[i + 1]) > 200 &&
             static_cast<uint8_t>(shot.rgb[i + 2]) > 200;
  }
  return count;
}

// Shots of different sizes count as wholly different. A pixel differs if any channel does, however
// slightly, and the result is rounded down: of 320x180 = 57600 pixels, 576 differing give 10 and
// 57 give 0. The shots must not be empty, as the area is the divisor.
int DifferingThousandths(const Screenshot& a, const Screenshot& b) {
  if (a.width != b.width || a.height != b.height) return 1000;
  int64_t differing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) differing += a.at(x, y) != b.at(x, y);
  }
  return static_cast<int>(differing * 1000 / (static_cast<int64_t>(a.width) * a.height));
}

WindowManager::WindowManager()
    : process_(std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"})) {
  // A running window manager announces itself through this root property, and xprop then prints a
  // window id; until that, activating a window could go unanswered.
  WaitUntil([] { return RunProcess({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
                    std::string::npos; });
}

WindowManager::~WindowManager() = default;

// Finds the first such key in any section. The leading newline keeps "Lang" from matching inside
// "SelLang", and means that a key on the very first line is not found. In
// "[General]\r\nSelLang=Polski\r\n" the match is at 10, so the value begins at 10 + 7 + 2 = 19. A
// missing key and an empty value both give an empty string.
std::string IniValue(const std::string& ini, const std::string& key) {
  const size_t at = ini.find("\n" + key + "=");
  if (at == std::string::npos) return {};
  const size_t begin = at + key.size() + 2;
  return ini.substr(begin, ini.find_first_of("\r\n", begin) - begin);
}

// Collects values without their keys, in file order; a section that appears twice adds to the same
// list.
std::vector<std::string> IniSection(const std::string& ini, const std::string& section) {
  std::vector<std::string> values;
  std::istringstream lines(ini);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
      continue;
    }
    const size_t equals = line.find('=');
    // Only the first "=" splits the line, so "a=b=c" gives "b=c"; lines without one are passed
    // over.
    if (inside && equals != std::string::npos) values.push_back(line.substr(equals + 1));
  }
  return values;
}

}  // namespace test
