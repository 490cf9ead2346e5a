// The real program on screen beside VLC 3's own player and mpv, the way a user runs them:
// one private X server of 1920 x 1080 under openbox, software decoding, audio to a silent
// output, the same clips made by ffmpeg (H.264, VP9, AV1 in MP4 and in Matroska, H.264 at
// 2160p and HEVC 10-bit HDR10, which only ours tone-maps), fourteen seconds at 30 frames a
// second each.
//
// Ours starts from a returning user's settings folder (one run made beforehand, copied
// for every run), in its window, and goes full screen with F11 once the window is there;
// its panels hide by themselves. VLC (`cvlc --vout=xcb_x11`, zoomed to the screen's
// height) and mpv (`--vo=x11`) play in a borderless 1920 x 1080 window at the top left.
// The video demo (the video path alone, no forms) plays as player "demo": the breakdown of
// where ours spends its time.
//
// Every clip carries a frame code in its top rows and a magenta band across its middle.
// Per run: CPU = process CPU seconds per second of steady playback, from 3 s to 11 s after
// the launch, and the same of the main thread alone (where the interface and the picture's
// way onto the screen run); launch = from starting the process to the band on the screen's
// middle row (the first picture, wherever the window is); resident memory at 11 s. A run
// whose screen showed fewer than 95% of the frames of its steady seconds fails instead of
// giving a figure; a figure is the median of the runs that gave one (starred when some
// failed). The decoding floor is `ffmpeg -i clip -map 0:v -f null -`, CPU per media second.
// Idle: ours with nothing open; paused: ours full screen, paused on the 1080p H.264 clip;
// both as CPU % of a core over 20 s.
//
// Medians over the rounds (TL_BENCH_ROUNDS, 3), every player once per clip and round,
// interleaved, so that a drift of the machine's speed weighs on all alike. The table ends
// with the goals, each a ratio. TL_BENCH_BASE_PROGRAM names another build's TolvaneX, run
// as player "base" in the same rounds, to measure a change before and after under the same
// machine state. The library's --benchmark_filter picks runs
// ("BM_Play/<clip>/<player>/round<n>", "BM_Floor/<clip>/round<n>", "BM_Idle/<player>/round<n>",
// "BM_Paused/<player>/round<n>").
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/player_process.h"
#include "bench/screen_frame_watcher.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using bench_video::PlayerProcess;
using bench_video::ScreenFrameWatcher;
using bench_video::SleepUntil;

constexpr int kSeconds = 14;
constexpr int kFps = 30;
constexpr int kFrames = kSeconds * kFps;
constexpr double kSteadyFrom = 3;
constexpr double kSteadyTo = 11;
constexpr double kLeastShown = 0.95;
constexpr double kQuietFrom = 3;  // idle and paused: after the window (or the pause)
constexpr double kQuietSeconds = 20;
constexpr auto kWindowBound = std::chrono::seconds(30);
constexpr auto kStopGrace = std::chrono::seconds(10);
constexpr int kCodeRow = 32;
constexpr double kMegabyte = 1024.0 * 1024.0;

struct ClipKind {
  const char* name;
  int height;
  bool hdr;
  const char* container;
  std::vector<std::string> codec;  // video and audio encoding arguments
};

const std::vector<ClipKind>& Clips() {
  static const std::vector<ClipKind> clips = {
      {"h264_1080p",
       1080,
       false,
       "mkv",
       {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
      {"vp9_1080p",
       1080,
       false,
       "webm",
       {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-b:v", "4M", "-pix_fmt",
        "yuv420p", "-c:a", "libopus"}},
      {"av1_1080p_mp4",
       1080,
       false,
       "mp4",
       {"-c:v", "libsvtav1", "-preset", "12", "-crf", "35", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
      {"av1_1080p_mkv",
       1080,
       false,
       "mkv",
       {"-c:v", "libsvtav1", "-preset", "12", "-crf", "35", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
      {"h264_2160p",
       2160,
       false,
       "mkv",
       {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
      {"hevc10_hdr10_1080p",
       1080,
       true,
       "mkv",
       {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
        "log-level=error:hdr10=1:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:"
        "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):max-cll=1000,400",
        "-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc", "-c:a", "aac"}},
  };
  return clips;
}

const ClipKind& Find(const std::string& name) {
  for (const auto& kind : Clips()) {
    if (name == kind.name) return kind;
  }
  return Clips().front();
}

std::filesystem::path Clip(const ClipKind& kind) {
  const int height = kind.height;
  const int width = height * 16 / 9;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::vector<std::string> args = {"-filter_complex",
                                   bench_video::FrameCodeFilter(width, height, kFps, kSeconds) + ";testsrc2=s=" + size +
                                       ":r=" + std::to_string(kFps) + ":d=" + std::to_string(kSeconds) + "[main];" +
                                       bench_video::MiddleMarkerFilter(width, height) +
                                       ";[marked][bar]overlay=0:0[v]",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=f=440:d=" + std::to_string(kSeconds),
                                   "-map",
                                   "[v]",
                                   "-map",
                                   "0:a"};
  args.insert(args.end(), kind.codec.begin(), kind.codec.end());
  return test::GeneratedMedia(std::string("bench_program_") + kind.name + "." + kind.container, args);
}

// The X server and window manager every player runs under, up for the whole run.
void Screen() {
  static test::PrivateXvfb screen(1920, 1080);
  static test::WindowManager manager;
}

enum class Player { Ours, Vlc, Mpv, Demo, Base };
constexpr const char* kPlayerNames[] = {"ours", "vlc", "mpv", "demo", "base"};
constexpr int kPlayers = 5;

const char* BaseProgram() { return std::getenv("TL_BENCH_BASE_PROGRAM"); }

bool IsProgram(Player player) { return player == Player::Ours || player == Player::Base; }

// ---- Our program ----

// A home of its own for one run of ours: the XDG folders, no sound server, the silent
// output, the services on a dead loopback port; `settings` (when given) copied in as the
// settings folder.
class ProgramHome {
 public:
  explicit ProgramHome(const std::filesystem::path* settings) {
    for (const char* folder : {"config", "data", "cache", "runtime"}) {
      std::filesystem::create_directories(dir_.path() / folder);
    }
    std::filesystem::permissions(dir_.path() / "runtime", std::filesystem::perms::owner_all);
    if (settings != nullptr) {
      std::filesystem::copy(*settings, configDir(), std::filesystem::copy_options::recursive);
    } else {
      std::filesystem::create_directories(configDir());
    }
  }

  std::filesystem::path configDir() const { return dir_.path() / "cfg"; }

  std::vector<std::string> Environment() const {
    const std::vector<std::pair<std::string, std::string>> own = {
        {"HOME", dir_.path().string()},
        {"XDG_CONFIG_HOME", (dir_.path() / "config").string()},
        {"XDG_DATA_HOME", (dir_.path() / "data").string()},
        {"XDG_CACHE_HOME", (dir_.path() / "cache").string()},
        {"XDG_RUNTIME_DIR", (dir_.path() / "runtime").string()},
        {"PULSE_SERVER", "unix:" + (dir_.path() / "no-sound-server").string()},
        {"TOLVANE_AUDIO_OUTPUT", "adummy"},
        {"TOLVANE_LINKS_BASE", "http://127.0.0.1:9"},
        {"TOLVANE_VOICE_SERVICE_BASE", "http://127.0.0.1:9"},
    };
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      bool replaced = entry.rfind("VLC_PLUGIN_PATH=", 0) == 0 || entry.rfind("TOLVANE_TEST_PROBE=", 0) == 0;
      for (const auto& [name, value] : own) replaced = replaced || entry.rfind(name + "=", 0) == 0;
      if (!replaced) out.push_back(entry);
    }
    for (const auto& [name, value] : own) out.push_back(name + "=" + value);
    return out;
  }

 private:
  test::TempDir dir_;
};

std::string ProgramPath(Player player) {
  return player == Player::Base ? BaseProgram() : test::TolvaneProgram().string();
}

std::unique_ptr<PlayerProcess> StartProgram(Player player, const ProgramHome& home, const std::string& clip) {
  std::vector<std::string> argv = {ProgramPath(player), "--config-dir", home.configDir().string()};
  if (!clip.empty()) argv.insert(argv.end(), {"--media", clip});
  return std::make_unique<PlayerProcess>(argv, home.Environment(), false);
}

// The main window once it is on the screen, activated; empty when none came.
std::string MainWindow() {
  const auto windows = test::FindWindows("^Tolvane", std::chrono::milliseconds(kWindowBound));
  if (windows.empty()) return {};
  test::RunProcess({"xdotool", "windowactivate", "--sync", windows.front()});
  return windows.front();
}

void PressKey(const std::string& key) { test::RunProcess({"xdotool", "key", "--clearmodifiers", key}); }

// F11 until the window covers the screen: a key pressed while the program still starts may
// be lost, and a run in the small window measures another picture size (scaled, not
// converted as it is). A second press only after the first had a second to show.
bool GoFullScreen(const std::string& window) {
  const auto deadline = std::chrono::steady_clock::now() + kWindowBound;
  while (std::chrono::steady_clock::now() < deadline) {
    PressKey("F11");
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < settle) {
      const test::WindowGeometry g = test::GeometryOf(window);
      if (g.width == 1920 && g.height == 1080) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  return false;
}

// The settings folder of a user who ran the program once before (nothing opened), made on
// the first call with the program under test.
const std::filesystem::path& ReturningUserSettings() {
  static test::TempDir folder;
  static const std::filesystem::path settings = [] {
    ProgramHome home(nullptr);
    auto program = StartProgram(Player::Ours, home, "");
    if (!MainWindow().empty()) SleepUntil(program->launched(), 3);
    program->Stop(kStopGrace);
    std::filesystem::copy(home.configDir(), folder.path() / "cfg", std::filesystem::copy_options::recursive);
    return folder.path() / "cfg";
  }();
  return settings;
}

// ---- The peers ----

std::vector<std::string> PeerCommand(Player player, const std::string& clip, int height) {
  switch (player) {
    case Player::Vlc:
      // VLC sizes its window by the picture: zoomed to the screen's height, the window is the
      // screen's size and the picture is scaled down into it. No title over it.
      return {"cvlc",
              "--ignore-config",
              "--vout=xcb_x11",
              "--avcodec-hw=none",
              "--aout=adummy",
              "--no-video-title-show",
              "--no-video-deco",
              "--no-osd",
              "--zoom=" + std::to_string(1080.0 / height),
              "--video-x=0",
              "--video-y=0",
              clip};
    case Player::Mpv:
      return {"mpv",
              "--no-config",
              "--vo=x11",
              "--hwdec=no",
              "--ao=null",
              "--really-quiet",
              "--geometry=1920x1080+0+0",
              "--no-border",
              "--no-osc",
              "--osd-level=0",
              clip};
    case Player::Demo:
      return {TL_BINARY_DIR "/tolvane-video-demo",
              clip,
              "--size",
              "1920x1080",
              "--position",
              "0,0",
              "--sdr",
              "--timing",
              "--aout",
              "adummy"};
    case Player::Ours:
    case Player::Base:
      break;
  }
  return {};
}

// ---- Figures ----

// A failed run gives no figure; the median is of the runs that gave one.
struct Figures {
  std::vector<double> values;
  std::vector<std::string> failures;  // each failed run's problem
  std::optional<double> median() const {
    if (values.empty()) return std::nullopt;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};
// "<what>/<clip>/<player>": what is cpu, main, launch, rss, floor, idle, paused, frame_ms.
std::map<std::string, Figures> g_figures;

Figures& Of(const std::string& what, const std::string& clip, Player player) {
  return g_figures[what + "/" + clip + "/" + kPlayerNames[static_cast<int>(player)]];
}

void Fail(benchmark::State& state, std::initializer_list<Figures*> figures, const std::string& problem) {
  for (Figures* f : figures) f->failures.push_back(problem);
  state.SkipWithError(problem.c_str());
}

// ---- Runs ----

void BM_Play(benchmark::State& state, const ClipKind* kind, Player player) {
  Screen();
  const std::string clip = Clip(*kind).string();
  const std::string name = kind->name;
  Figures& cpu = Of("cpu", name, player);
  Figures& mainThread = Of("main", name, player);
  Figures& launch = Of("launch", name, player);
  Figures& rss = Of("rss", name, player);
  for (auto _ : state) {
    std::optional<ProgramHome> home;
    if (IsProgram(player)) home.emplace(&ReturningUserSettings());
    ScreenFrameWatcher watcher(std::chrono::steady_clock::now(), kFrames, kCodeRow);
    auto process = IsProgram(player) ? StartProgram(player, *home, clip)
                                     : std::make_unique<PlayerProcess>(PeerCommand(player, clip, kind->height),
                                                                       std::vector<std::string>{},
                                                                       player == Player::Vlc);
    if (IsProgram(player)) {
      const std::string window = MainWindow();
      if (window.empty()) {
        Fail(state, {&cpu, &mainThread, &launch, &rss}, "no window");
        return;
      }
      if (!GoFullScreen(window)) {
        Fail(state, {&cpu, &mainThread, &rss}, "not full screen");
        return;
      }
    }
    SleepUntil(process->launched(), kSteadyFrom);
    const double cpuFrom = process->CpuSeconds();
    const double mainFrom = process->MainThreadCpuSeconds();
    SleepUntil(process->launched(), kSteadyTo);
    const double cpuTo = process->CpuSeconds();
    const double mainTo = process->MainThreadCpuSeconds();
    const uint64_t resident = process->ResidentBytes();
    const bool running = process->Running();
    process->Stop(kStopGrace);
    const ScreenFrameWatcher::Seen seen = watcher.Stop();
    const int shown = seen.FramesSeenBetween(kSteadyFrom, kSteadyTo);
    const int expected = static_cast<int>((kSteadyTo - kSteadyFrom) * kFps);
    if (!running || cpuFrom < 0 || cpuTo < 0 || mainFrom < 0 || mainTo < 0) {
      Fail(state, {&cpu, &mainThread, &launch, &rss},
           "ended before " + std::to_string(static_cast<int>(kSteadyTo)) + " s");
      return;
    }
    if (shown < kLeastShown * expected) {
      Fail(state, {&cpu, &mainThread, &rss},
           "showed " + std::to_string(shown) + " of " + std::to_string(expected) + " frames");
      return;
    }
    if (seen.firstPictureSeconds < 0) {
      Fail(state, {&launch}, "no first picture seen");
      return;
    }
    const double perSecond = (cpuTo - cpuFrom) / (kSteadyTo - kSteadyFrom);
    const double mainPerSecond = (mainTo - mainFrom) / (kSteadyTo - kSteadyFrom);
    cpu.values.push_back(perSecond);
    mainThread.values.push_back(mainPerSecond);
    launch.values.push_back(seen.firstPictureSeconds);
    rss.values.push_back(static_cast<double>(resident) / kMegabyte);
    state.counters["cpu_s_per_s"] = perSecond;
    state.counters["main_thread_s_per_s"] = mainPerSecond;
    state.counters["first_picture_s"] = seen.firstPictureSeconds;
    state.counters["rss_mb"] = static_cast<double>(resident) / kMegabyte;
    state.counters["frames_shown"] = shown;
    if (player == Player::Demo) {
      double mean = 0;
      const auto at = process->output().find("timing ");
      if (at != std::string::npos &&
          std::sscanf(process->output().c_str() + at, "timing frames=%*u mean_ms=%lf", &mean) == 1) {
        Of("frame_ms", name, player).values.push_back(mean);
      }
    }
  }
}

// CPU seconds of a command run to its end (its children included); -1 when it failed.
double CommandCpuSeconds(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_Floor(benchmark::State& state, const ClipKind* kind) {
  const std::string clip = Clip(*kind).string();
  Figures& floor = Of("floor", kind->name, Player::Ours);
  for (auto _ : state) {
    const double seconds = CommandCpuSeconds(
        {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-i", clip, "-map", "0:v", "-f", "null", "-"});
    if (seconds < 0) {
      Fail(state, {&floor}, "ffmpeg failed");
      return;
    }
    floor.values.push_back(seconds / kSeconds);
    state.counters["cpu_s_per_media_s"] = seconds / kSeconds;
  }
}

// CPU % of a core from `from` seconds after `start` for kQuietSeconds; -1 when it ended.
double QuietPercent(PlayerProcess& process, std::chrono::steady_clock::time_point start) {
  SleepUntil(start, kQuietFrom);
  const double before = process.CpuSeconds();
  SleepUntil(start, kQuietFrom + kQuietSeconds);
  const double after = process.CpuSeconds();
  if (before < 0 || after < 0 || !process.Running()) return -1;
  return 100.0 * (after - before) / kQuietSeconds;
}

void BM_Idle(benchmark::State& state, Player player) {
  Screen();
  Figures& idle = Of("idle", "-", player);
  for (auto _ : state) {
    ProgramHome home(&ReturningUserSettings());
    auto process = StartProgram(player, home, "");
    if (MainWindow().empty()) {
      Fail(state, {&idle}, "no window");
      return;
    }
    const double percent = QuietPercent(*process, std::chrono::steady_clock::now());
    process->Stop(kStopGrace);
    if (percent < 0) {
      Fail(state, {&idle}, "ended early");
      return;
    }
    idle.values.push_back(percent);
    state.counters["cpu_percent"] = percent;
  }
}

void BM_Paused(benchmark::State& state, Player player) {
  Screen();
  const ClipKind& kind = Find("h264_1080p");
  const std::string clip = Clip(kind).string();
  Figures& paused = Of("paused", "-", player);
  for (auto _ : state) {
    ProgramHome home(&ReturningUserSettings());
    ScreenFrameWatcher watcher(std::chrono::steady_clock::now(), kFrames, kCodeRow);
    auto process = StartProgram(player, home, clip);
    const std::string window = MainWindow();
    if (window.empty()) {
      Fail(state, {&paused}, "no window");
      return;
    }
    if (!GoFullScreen(window)) {
      Fail(state, {&paused}, "not full screen");
      return;
    }
    SleepUntil(process->launched(), kSteadyFrom);
    PressKey("space");
    const auto pausedAt = std::chrono::steady_clock::now();
    const double percent = QuietPercent(*process, pausedAt);
    process->Stop(kStopGrace);
    const ScreenFrameWatcher::Seen seen = watcher.Stop();
    const double since = std::chrono::duration<double>(pausedAt - process->launched()).count() + 1;
    if (percent < 0) {
      Fail(state, {&paused}, "ended early");
      return;
    }
    // A picture that went on moving after the pause measured playback, not a pause.
    if (const int moved = seen.FramesSeenBetween(since, 1e9); moved > 1) {
      Fail(state, {&paused}, "still playing: " + std::to_string(moved) + " frames after the pause");
      return;
    }
    paused.values.push_back(percent);
    state.counters["cpu_percent"] = percent;
  }
}

// ---- The table ----

std::string Cell(const std::string& what, const std::string& clip, Player player, const char* format) {
  const auto it = g_figures.find(what + "/" + clip + "/" + kPlayerNames[static_cast<int>(player)]);
  if (it == g_figures.end()) return "-";
  const std::optional<double> median = it->second.median();
  if (!median) return it->second.failures.empty() ? "-" : "FAIL";
  char text[32];
  std::snprintf(text, sizeof text, format, *median);
  // A star: some runs failed and the figure stands on the others (listed below the table).
  return std::string(text) + (it->second.failures.empty() ? "" : "*");
}

std::optional<double> Median(const std::string& what, const std::string& clip, Player player) {
  const auto it = g_figures.find(what + "/" + clip + "/" + kPlayerNames[static_cast<int>(player)]);
  return it == g_figures.end() ? std::nullopt : it->second.median();
}

void PrintFigures(const char* title, const std::string& what, const char* format, bool withFloor) {
  std::printf("\n%-20s %8s %8s %8s %8s %8s%s\n", title, "ours", "vlc", "mpv", "demo", "base", withFloor ? "    floor" : "");
  for (const auto& kind : Clips()) {
    std::printf("%-20s", kind.name);
    for (int p = 0; p < kPlayers; ++p) {
      std::printf(" %8s", Cell(what, kind.name, static_cast<Player>(p), format).c_str());
    }
    if (withFloor) std::printf(" %8s", Cell("floor", kind.name, Player::Ours, format).c_str());
    std::printf("\n");
  }
}

struct Goal {
  std::string text;
  std::optional<double> ours, reference;
  double limit;  // ours / reference at most (or ours below, without a reference)
  bool strictlyBelow = false;
};

// True when every goal could be judged.
bool PrintGoals(const std::vector<Goal>& goals) {
  bool complete = true;
  std::printf("\n%-44s %9s %9s %7s %7s\n", "goal", "ours", "against", "ratio", "limit");
  for (const auto& g : goals) {
    if (!g.ours || (g.strictlyBelow ? false : !g.reference)) {
      std::printf("%-44s %9s %9s %7s %7.2f  not measured\n", g.text.c_str(), "-", "-", "-", g.limit);
      complete = false;
      continue;
    }
    if (g.strictlyBelow) {
      std::printf("%-44s %9.3f %9s %7s %7.2f  %s\n", g.text.c_str(), *g.ours, "", "", g.limit,
                  *g.ours < g.limit ? "met" : "NOT met");
      continue;
    }
    const double ratio = *g.ours / *g.reference;
    std::printf("%-44s %9.3f %9.3f %7.2f %7.2f  %s\n", g.text.c_str(), *g.ours, *g.reference, ratio, g.limit,
                ratio <= g.limit ? "met" : "NOT met");
  }
  return complete;
}

std::vector<Goal> Goals(Player player) {
  std::vector<Goal> goals;
  for (const auto& kind : Clips()) {
    goals.push_back({std::string("CPU ") + kind.name + (kind.hdr ? " <= 1.15 VLC" : " <= VLC"),
                     Median("cpu", kind.name, player), Median("cpu", kind.name, Player::Vlc), kind.hdr ? 1.15 : 1.0});
  }
  for (const auto& kind : Clips()) {
    if (kind.height != 1080 || kind.hdr) continue;
    goals.push_back({std::string("CPU ") + kind.name + " <= 1.10 floor", Median("cpu", kind.name, player),
                     Median("floor", kind.name, Player::Ours), 1.10});
  }
  // The demo shows the same picture (HDR tone-mapped to standard range, as ours on this
  // screen) without the interface: the main thread's work beyond it is the interface's cost
  // at each picture.
  for (const auto& kind : Clips()) {
    if (kind.height != 1080) continue;
    goals.push_back({std::string("main thread ") + kind.name + " <= 1.10 demo", Median("main", kind.name, player),
                     Median("main", kind.name, Player::Demo), 1.10});
  }
  for (const char* name : {"h264_1080p", "h264_2160p", "hevc10_hdr10_1080p"}) {
    goals.push_back({std::string("launch ") + name + " <= VLC", Median("launch", name, player),
                     Median("launch", name, Player::Vlc), 1.0});
  }
  for (const auto& kind : Clips()) {
    goals.push_back({std::string("RSS ") + kind.name + " <= VLC + 15 %", Median("rss", kind.name, player),
                     Median("rss", kind.name, Player::Vlc), 1.15});
  }
  goals.push_back({"idle, % of a core, < 0.5", Median("idle", "-", player), std::nullopt, 0.5, true});
  goals.push_back({"paused on 1080p, % of a core, < 0.5", Median("paused", "-", player), std::nullopt, 0.5, true});
  return goals;
}

bool PrintTable() {
  PrintFigures("CPU s per s", "cpu", "%.3f", true);
  PrintFigures("main thread s per s", "main", "%.3f", false);
  PrintFigures("first picture, s", "launch", "%.3f", false);
  PrintFigures("resident MB", "rss", "%.0f", false);
  for (const auto& [name, figures] : g_figures) {
    for (const auto& problem : figures.failures) std::printf("%s: a run failed: %s\n", name.c_str(), problem.c_str());
  }
  std::printf("\n%-20s %8s %8s\n", "% of a core", "ours", "base");
  for (const char* what : {"idle", "paused"}) {
    std::printf("%-20s %8s %8s\n", what, Cell(what, "-", Player::Ours, "%.2f").c_str(),
                Cell(what, "-", Player::Base, "%.2f").c_str());
  }
  for (const auto& kind : Clips()) {
    if (const auto ms = Median("frame_ms", kind.name, Player::Demo)) {
      std::printf("demo on %s: main thread per new frame %.2f ms mean (median of runs)\n", kind.name, *ms);
    }
  }
  std::printf("\nGoals of ours:");
  bool complete = PrintGoals(Goals(Player::Ours));
  if (BaseProgram() != nullptr) {
    std::printf("\nThe same goals of base (%s):", BaseProgram());
    PrintGoals(Goals(Player::Base));
  }
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("\nload average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::fflush(stdout);
  return complete;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int rounds = 3;
  if (const char* r = std::getenv("TL_BENCH_ROUNDS"); r != nullptr && std::atoi(r) > 0) rounds = std::atoi(r);
  std::vector<Player> programs = {Player::Ours};
  if (BaseProgram() != nullptr) programs.push_back(Player::Base);
  const auto add = [](const std::string& title, auto&&... args) {
    benchmark::RegisterBenchmark(title.c_str(), args...)->Iterations(1)->Unit(benchmark::kMillisecond);
  };
  for (int round = 1; round <= rounds; ++round) {
    const std::string suffix = "/round" + std::to_string(round);
    for (const auto& kind : Clips()) {
      for (Player player : {Player::Ours, Player::Vlc, Player::Mpv, Player::Demo, Player::Base}) {
        if (player == Player::Base && BaseProgram() == nullptr) continue;
        add(std::string("BM_Play/") + kind.name + "/" + kPlayerNames[static_cast<int>(player)] + suffix, BM_Play,
            &kind, player);
      }
      add(std::string("BM_Floor/") + kind.name + suffix, BM_Floor, &kind);
    }
    for (Player player : programs) {
      add(std::string("BM_Idle/") + kPlayerNames[static_cast<int>(player)] + suffix, BM_Idle, player);
      add(std::string("BM_Paused/") + kPlayerNames[static_cast<int>(player)] + suffix, BM_Paused, player);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  const bool complete = PrintTable();
  benchmark::Shutdown();
  return complete ? 0 : 1;
}
