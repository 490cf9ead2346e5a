#include "tests/e2e/monkey/monkey_run.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/posix_settings_services.h"
#include "platform/strict_utf8.h"
#include "settings/ini_file.h"
#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/e2e/e2e_session.h"
#include "tests/e2e/monkey/monkey_events.h"
#include "tests/e2e/monkey/monkey_media.h"
#include "tests/e2e/monkey/x11_talk.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace monkey {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
constexpr int kBatch = 8;
constexpr size_t kShotsKept = 6;
constexpr size_t kEventsShown = 40;
// Far above what the program needs for a few short clips; only a leak that grows with every
// event reaches it.
constexpr long kRssBoundKiB = 1536L * 1024;

void Xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  test::RunProcess(arguments);
}

std::string Text(int value) { return std::to_string(value); }
std::string Seconds(int ms) { return std::to_string(ms / 1000.0); }

// Scripts on PATH in place of the desktop's tools: zenity answers every dialog with cancel, and
// a browser is never opened.
void WriteFakeTools(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* tool : {"zenity", "xdg-open", "x-www-browser", "sensible-browser", "gio", "kdialog"}) {
    const fs::path script = folder / tool;
    std::ofstream(script) << "#!/bin/sh\nexit 1\n";
    chmod(script.c_str(), 0755);
  }
}

// Every file under `folder`, as paths relative to it (folders not listed).
std::set<std::string> FilesUnder(const fs::path& folder) {
  std::set<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_directory(error)) files.insert(fs::relative(it->path(), folder, error).string());
  }
  return files;
}

long RssKiB(pid_t pid) {
  std::istringstream status(test::ReadAll("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// The program's probe: the windows it lists and the nodes shown in them.
struct ShownNode {
  std::string window, name;
};
std::vector<ShownNode> ShownNodes(const fs::path& probe) {
  std::vector<ShownNode> nodes;
  std::istringstream lines(test::ReadAll(probe));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string kind, window, name;
    int shown = 0, x = 0, y = 0, w = 0, h = 0;
    if (!(fields >> kind >> window >> shown >> x >> y >> w >> h) || kind != "node" || shown == 0) continue;
    std::getline(fields >> std::ws, name);
    if (w > 0 && h > 0) nodes.push_back({window, name});
  }
  return nodes;
}

// Controls that end the program, which the run keeps for its end: the close button, the menu's
// close row, and the after-playback action that closes the player once the media ends. A row
// lists its parts as "<row>.<part>".
bool EndsTheProgram(const std::string& name) {
  const std::string control = name.substr(0, name.find('.'));
  return control == "BtClose" || control == "MClose" || control == "MCloseTolvane";
}

class Monkey {
 public:
  explicit Monkey(const RunOptions& options) : options_(options), stream_(options.seed) {}

  RunResult Go() {
    RunResult result;
    result.replay = "tools/monkey.sh " + std::to_string(options_.seed) + " " +
                    std::to_string(options_.duration.count());
    try {
      Prepare();
      Play();
    } catch (const std::exception& e) {
      Fail(std::string("the run stopped: ") + e.what());
    }
    result.events = stream_.index();
    result.plan = plan_;
    if (!failure_.empty()) {
      result.replay += " " + std::to_string(result.events);
      result.failure = Report(result.replay);
    }
    return result;
  }

 private:
  void Fail(const std::string& what) {
    if (failure_.empty()) failure_ = what;
  }
  bool Failed() const { return !failure_.empty(); }

  void Prepare() {
    const RunPlan& plan = stream_.plan();
    media_ = MakeMediaFolder(media_folder_.path());
    WriteFakeTools(home_.path() / "fake-tools");
    fs::create_directories(home_.path() / "tmp");
    home_.SetVariable("TOLVANE_DISPLAY_SCALE", std::to_string(plan.scale));
    // No system bus: logind answers nothing, so no power action is offered or carried out.
    home_.SetVariable("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (home_.path() / "no-system-bus").string());
    home_.SetVariable("TMPDIR", (home_.path() / "tmp").string());
    // Every service the program asks is a loopback address where nothing listens, and anything
    // else that goes out goes through a proxy there.
    for (const char* service : {"TOLVANE_RADIO_BASE", "TOLVANE_NAPIPROJEKT_BASE", "TOLVANE_OPENSUBTITLES_BASE",
                                "TOLVANE_OPENSUBTITLES_REST_BASE", "TOLVANE_LINKS_BASE", "TOLVANE_VOICE_SERVICE_BASE",
                                "http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY"}) {
      home_.SetVariable(service, "http://127.0.0.1:9");
    }
    home_.SetVariable("no_proxy", "127.0.0.1,localhost");
    const char* path = getenv("PATH");
    home_.SetVariable("PATH", (home_.path() / "fake-tools").string() + ":" + (path != nullptr ? path : ""));
    // Dialogs go to the fake zenity, never to a desktop portal.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    before_home_ = FilesUnder(home_.path());
    before_media_ = FilesUnder(media_folder_.path());
    const fs::path start = media_[plan.start_media % media_.size()];
    plan_ = "scale " + std::to_string(plan.scale) + ", starting on " + start.filename().string() +
            (plan.terminate_at >= 0 ? ", SIGTERM at event " + std::to_string(plan.terminate_at) : "");
    Log(plan_);
    run_ = test::StartWithMainWindow(home_, {"--media", start.string()}, window_);
    if (window_.empty()) throw std::runtime_error("no main window came");
  }

  void Play() {
    const auto end = Clock::now() + options_.duration;
    int batch = 0;
    while (!Failed() && Clock::now() < end) {
      for (int i = 0; i < kBatch && !Failed(); ++i) {
        if (options_.max_events >= 0 && stream_.index() >= options_.max_events) break;
        const int index = stream_.index();
        const Event event = stream_.Next();
        Log("#" + std::to_string(index) + " " + Describe(event));
        if (event.kind == EventKind::Terminate) {
          TerminateRun();
          return;
        }
        PlayEvent(event);
      }
      if (Failed()) return;
      Shoot(batch++);
      Check();
      if (options_.max_events >= 0 && stream_.index() >= options_.max_events) break;
    }
    if (!Failed()) CloseByButton();
  }

  test::WindowGeometry Window() const {
    const auto state = StateOf(window_);
    return state ? state->area : test::WindowGeometry{};
  }
  ScreenPoint At(const test::WindowGeometry& g, int x, int y) const {
    return {g.x + g.width * x / 1000, g.y + g.height * y / 1000};
  }

  void PlayEvent(const Event& e) {
    // A user brings a minimised or hidden player back before going on with it.
    if (const auto state = StateOf(window_); state && !state->viewable) Xdotool({"windowactivate", window_});
    const test::WindowGeometry g = Window();
    const ScreenPoint p = At(g, e.x, e.y);
    switch (e.kind) {
      case EventKind::Key: Xdotool({"key", e.key}); break;
      case EventKind::HeldKey:
        Xdotool({"keydown", e.key, "sleep", Seconds(e.duration_ms), "keyup", e.key});
        break;
      case EventKind::Type: Xdotool({"type", "--delay", "30", e.key}); break;
      case EventKind::Click:
        Xdotool({"mousemove", Text(p.x), Text(p.y), "click", "--repeat", Text(e.count), "--delay", "80",
                 Text(e.button)});
        break;
      case EventKind::LongPress:
        Xdotool({"mousemove", Text(p.x), Text(p.y), "mousedown", "1", "sleep", Seconds(e.duration_ms), "mouseup",
                 "1"});
        break;
      case EventKind::Drag: {
        std::vector<std::string> args = {"mousemove", Text(p.x), Text(p.y), "mousedown", "1"};
        for (int step = 1; step <= e.steps; ++step) {
          args.insert(args.end(), {"sleep", "0.05", "mousemove", Text(p.x + e.dx * step / e.steps),
                                   Text(p.y + e.dy * step / e.steps)});
        }
        args.insert(args.end(), {"sleep", "0.05", "mouseup", "1"});
        Xdotool(args);
        break;
      }
      case EventKind::Wheel:
        Xdotool({"mousemove", Text(p.x), Text(p.y), "click", "--repeat", Text(e.count), "--delay", "50",
                 Text(e.button)});
        break;
      case EventKind::Move:
        if (e.outside) {
          // The corner of the screen farthest from the window's middle.
          const bool left = g.x + g.width / 2 > kScreenWidth / 2, top = g.y + g.height / 2 > kScreenHeight / 2;
          Xdotool({"mousemove", Text(left ? 2 : kScreenWidth - 3), Text(top ? 2 : kScreenHeight - 3)});
        } else {
          Xdotool({"mousemove", Text(p.x), Text(p.y)});
        }
        break;
      case EventKind::ClickControl: ClickControl(e.pick); break;
      case EventKind::ContextMenu: ContextMenu(p, e.pick); break;
      case EventKind::Drop: {
        std::vector<std::string> files;
        for (int i = 0; i < e.count; ++i) files.push_back(media_[(e.pick + i) % media_.size()].string());
        const bool taken = DropFiles(window_, files, g.x + g.width / 2, g.y + g.height / 2, 10s);
        Log(std::string("  dropped ") + (taken ? "" : "(not taken) ") + media_[e.pick % media_.size()].filename().string() +
            (e.count > 1 ? " and " + std::to_string(e.count - 1) + " more" : ""));
        break;
      }
      case EventKind::Resize:
        Xdotool({"windowsize", window_, Text(kScreenWidth * e.x / 1000), Text(kScreenHeight * e.y / 1000)});
        break;
      case EventKind::Pause: std::this_thread::sleep_for(std::chrono::milliseconds(e.duration_ms)); break;
      case EventKind::Terminate: break;
    }
  }

  void ClickControl(uint32_t pick) {
    std::vector<std::string> names;
    for (const ShownNode& node : ShownNodes(Probe())) {
      if (EndsTheProgram(node.name)) continue;
      if (std::find(names.begin(), names.end(), node.name) == names.end()) names.push_back(node.name);
    }
    if (names.empty()) return;
    const std::string& name = names[pick % names.size()];
    const bool clicked = test::ClickNodeNow(window_, name);
    Log("  control " + name + (clicked ? "" : " (gone)"));
  }

  void ContextMenu(ScreenPoint p, uint32_t pick) {
    std::set<std::string> before;
    for (const ShownNode& node : ShownNodes(Probe())) before.insert(node.window);
    Xdotool({"mousemove", Text(p.x), Text(p.y), "click", "3"});
    std::vector<std::string> rows;
    // A menu comes at once on an idle machine; one that does not come (a modal, the pointer
    // over a control) is no fault, so the wait is short.
    test::WaitUntil(
        [&] {
          rows.clear();
          for (const ShownNode& node : ShownNodes(Probe())) {
            if (before.count(node.window) == 0 && !EndsTheProgram(node.name)) rows.push_back(node.name);
          }
          return !rows.empty();
        },
        3s, 100ms);
    if (rows.empty()) {
      Log("  no menu");
      return;
    }
    const std::string& row = rows[pick % rows.size()];
    const bool clicked = test::ClickNodeNow(window_, row);
    Log("  row " + row + (clicked ? "" : " (gone)"));
  }

  fs::path Probe() const { return home_.path() / "probe.txt"; }

  bool Alive() { return !run_->WaitExit(0ms).has_value(); }

  void Check() {
    if (!Alive()) {
      Fail("the program ended (status " + std::to_string(*run_->WaitExit(0ms)) + ")");
      return;
    }
    if (!AnswersPing(window_, test::kHangBound)) {
      Fail("the main window does not answer the window manager's ping");
      return;
    }
    if (const long rss = RssKiB(run_->pid()); rss > kRssBoundKiB) {
      Fail("the program holds " + std::to_string(rss / 1024) + " MiB");
      return;
    }
    CheckFiles();
    CheckWindowStaysPut();
  }

  // A file outside the settings folder and the media folder, or one in the media folder that is
  // no snapshot beside a media. The probe's listing and the start's steps are the harness's own.
  // Once the program has ended, nothing of it stays in the temporary folder either.
  void CheckFiles(bool ended = false) {
    for (const std::string& file : FilesUnder(home_.path())) {
      if (before_home_.count(file) != 0) continue;
      if (file.rfind("cfg/", 0) == 0 || file.rfind("probe.txt", 0) == 0 ||
          file.rfind("start-trace.txt", 0) == 0 || (!ended && file.rfind("tmp/", 0) == 0)) {
        continue;
      }
      Fail("a file appeared in the home folder: " + file);
      return;
    }
    for (const std::string& file : FilesUnder(media_folder_.path())) {
      if (before_media_.count(file) != 0) continue;
      if (file.find("_snapshot") != std::string::npos && fs::path(file).extension() == ".jpg") continue;
      Fail("a file appeared in the media folder: " + file);
      return;
    }
  }

  // With no button held the window stays where it is while the pointer wanders; a window that
  // moves along with it is dragged by a press that has ended.
  void CheckWindowStaysPut() {
    const test::WindowGeometry before = Window();
    const ScreenPoint from = PointerNow();
    const int dx = from.x < kScreenWidth / 2 ? 60 : -60, dy = from.y < kScreenHeight / 2 ? 40 : -40;
    std::vector<std::string> wander;
    for (int step = 1; step <= 3; ++step) {
      wander.insert(wander.end(), {"mousemove", Text(from.x + dx * step / 3), Text(from.y + dy * step / 3), "sleep",
                                   "0.1"});
    }
    Xdotool(wander);
    // The window manager moves a window it drags as soon as the pointer moves: a window that
    // has not followed within a second is no longer watched.
    const bool followed = test::WaitUntil(
        [&] {
          const test::WindowGeometry now = Window();
          return std::abs(now.x - before.x - dx) <= 3 && std::abs(now.y - before.y - dy) <= 3;
        },
        1s, 50ms);
    if (followed) Fail("the window followed the pointer with no button held");
  }

  void TerminateRun() {
    run_->Terminate();
    const auto status = run_->WaitExit();
    if (!status) {
      Fail("SIGTERM did not end the program");
    } else if (*status != 0) {
      Fail("SIGTERM ended the program with status " + std::to_string(*status));
    } else {
      CheckFiles(true);
      CheckSettingsReadBack();
    }
  }

  // The end: the top panel's close button, with the form windows closed first by Escape as a
  // user closes them (a modal one keeps the main window from waking its panels); the program
  // exits 0 with its settings written.
  void CloseByButton() {
    std::optional<int> status;
    for (int attempt = 1; attempt <= 5 && !status; ++attempt) {
      Log("close button, attempt " + std::to_string(attempt));
      CloseFormWindows();
      DismissMessages();
      Xdotool({"windowactivate", window_});
      // Drags may have left the top panel above the screen's edge: a user drags the window
      // back before reaching for its close button.
      if (const auto state = StateOf(window_); state && state->area.y < 0) {
        Xdotool({"windowmove", window_, Text(std::max(state->area.x, 0)), "40"});
      }
      // The top panel wakes under a moving pointer; the button is pressed once it shows.
      int jiggle = 0;
      const bool shown = test::WaitUntil(
          [&] {
            const auto node = test::FindNode(window_, "BtClose");
            if (!node) return false;
            if (node->shown) return true;
            jiggle = 1 - jiggle;
            Xdotool({"mousemove", "--window", window_, Text(node->area.x + node->area.width / 2 + jiggle),
                     Text(node->area.y + node->area.height / 2)});
            return false;
          },
          20s, 200ms);
      if (shown) test::ClickNodeNow(window_, "BtClose");
      status = run_->WaitExit(attempt == 5 ? test::kHangBound : 15000ms);
    }
    if (!status) {
      Fail("the close button did not end the program");
    } else if (*status != 0) {
      Fail("the program ended with status " + std::to_string(*status) + " after the close button");
    } else {
      CheckFiles(true);
      CheckSettingsReadBack();
    }
  }

  // A message box drawn in a window keeps its panels from waking: a user answers it first,
  // with its cancel button where it asks, else its OK. One message may follow another.
  void DismissMessages() {
    for (int answered = 0; answered < 5; ++answered) {
      const char* button = test::NodeShown(window_, "ConfirmCancel")   ? "ConfirmCancel"
                           : test::NodeShown(window_, "ConfirmAccept") ? "ConfirmAccept"
                                                                       : nullptr;
      if (button == nullptr) return;
      Log(std::string("  message answered by ") + button);
      test::ClickNodeNow(window_, button);
      test::WaitUntil([&] { return !test::NodeShown(window_, button); }, 5s, 100ms);
    }
  }

  // Every other window the probe lists that is on the screen gets an Escape of its own.
  void CloseFormWindows() {
    std::istringstream lines(test::ReadAll(Probe()));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string kind, window;
      if (!(fields >> kind >> window) || kind != "window" || window == window_) continue;
      const auto state = StateOf(window);
      if (!state || !state->viewable) continue;
      Xdotool({"windowactivate", window});
      // A popup menu is never the active window: it holds the keyboard itself while it shows.
      test::WaitUntil(
          [&] { return test::RunProcess({"xdotool", "getactivewindow"}).output == window + "\n"; }, 5s, 100ms);
      Xdotool({"key", "Escape"});
    }
  }

  void CheckSettingsReadBack() {
    const fs::path file = home_.settings_folder() / "SettingsX.ini";
    player::platform::PosixSettingsServices services(L"", vlc_lib::platform::Utf8ToWide(home_.config_dir().c_str()));
    player_setup::core::detail::IniDocument document;
    if (!fs::exists(file)) {
      Fail("no settings file after the end");
    } else if (!player_setup::core::detail::LoadIniFile(services, vlc_lib::platform::Utf8ToWide(file.c_str()).c_str(),
                                                         &document) ||
               document.sections().empty()) {
      Fail("the settings file does not read back");
    }
  }

  void Log(const std::string& text) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7.1f s  ", static_cast<double>(ms) / 1000.0);
    const std::string line = stamp + text;
    log_.push_back(line);
    if (getenv("TL_MONKEY_VERBOSE") != nullptr) std::fprintf(stderr, "monkey: %s\n", line.c_str());
  }

  // Kept in memory, and written as pictures only when the run fails.
  void Shoot(int batch) {
    ring_.emplace_back("batch-" + std::to_string(100000 + batch).substr(1) + "-event-" +
                           std::to_string(stream_.index()) + ".png",
                       ShootScreen());
    while (ring_.size() > kShotsKept) ring_.pop_front();
  }

  std::string Report(const std::string& replay) {
    std::ostringstream out;
    out << "monkey seed " << options_.seed << ": " << failure_ << "\nreplay: " << replay << "\nlast events:\n";
    const size_t first = log_.size() > kEventsShown ? log_.size() - kEventsShown : 0;
    for (size_t i = first; i < log_.size(); ++i) out << "  " << log_[i] << "\n";
    if (!options_.artifacts.empty()) {
      const fs::path kept = options_.artifacts / ("seed-" + std::to_string(options_.seed));
      std::error_code ignored;
      fs::remove_all(kept, ignored);
      fs::create_directories(kept);
      Shoot(99999);  // the screen as the failure left it
      for (const auto& [name, shot] : ring_) shot.SavePng(kept / name);
      std::ofstream events(kept / "events.txt");
      for (const std::string& line : log_) events << line << "\n";
      fs::copy_file(home_.settings_folder() / "SettingsX.ini", kept / "SettingsX.ini", ignored);
      out << "screenshots of the last seconds and every event: " << kept.string() << "\n";
    }
    return out.str();
  }

  const RunOptions options_;
  EventStream stream_;
  test::TempDir media_folder_;
  test::TolvaneHome home_;
  e2e::PrivateEnvironment environment_{home_};
  // Held keys repeat, as a user's do.
  test::PrivateXvfb x_{kScreenWidth, kScreenHeight, test::PrivateXvfb::KeyRepeat::kOn};
  test::WindowManager wm_;
  std::unique_ptr<test::TolvaneRun> run_;
  std::string window_;
  std::vector<fs::path> media_;
  std::set<std::string> before_home_, before_media_;
  std::vector<std::string> log_;
  std::deque<std::pair<std::string, test::Screenshot>> ring_;
  std::string failure_;
  std::string plan_;
  const Clock::time_point started_ = Clock::now();
};

}  // namespace

RunResult Run(const RunOptions& options) { return Monkey(options).Go(); }

}  // namespace monkey
