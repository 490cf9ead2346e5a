// The video path on screen beside VLC 3's own player and mpv, like for like: one private X
// server, every player in a 1920 x 1080 window at its top left (2160p scaled down by every
// player), software decoding, audio to a silent output, the same clips made by ffmpeg:
// H.264, VP9, AV1 in MP4 and in Matroska, H.264 at 2160p and HEVC 10-bit HDR10 (only ours
// tone-maps it), eight seconds at 30 frames a second each.
//
// Every clip carries a frame code in its top rows, and a watcher reads it off the screen:
// a run whose player showed fewer than 95% of the clip's frames fails the benchmark instead
// of giving a figure, and launch to first frame is the time from starting the process to
// the first code on the screen, measured alike for all.
//
// Reported per clip and player: process CPU seconds per second of media, the median of
// the rounds (one run per player each round, players interleaved), and ours against VLC's
// and mpv's. Goals against VLC: 1.00 at 1080p and 2160p, 1.30 for HDR10 (ours tone-maps),
// 1.00 for launch to first frame. TL_BENCH_ROUNDS sets the rounds (5); the library's
// --benchmark_filter picks clips or players ("BM_Play/<clip>/<player>/round<n>").
// TL_BENCH_BASE_DEMO names another build's video demo, run as player "base" in the same
// rounds, to measure a change before and after under the same machine state.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/screen_frame_watcher.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"

namespace {

constexpr int kSeconds = 8;
constexpr int kFps = 30;
constexpr int kFrames = kSeconds * kFps;
constexpr double kLeastShown = 0.95;
constexpr int kTimeoutSeconds = 90;

struct ClipKind {
  const char* name;
  int height;
  double goal;  // ours / VLC at most
  const char* container;
  std::vector<std::string> codec;  // video and audio encoding arguments
};

const std::vector<ClipKind>& Clips() {
  static const std::vector<ClipKind> clips = {
      {"h264_1080p",
       1080,
       1.0,
       "mkv",
       {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
      {"vp9_1080p",
       1080,
       1.0,
       "webm",
       {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-b:v", "4M", "-pix_fmt",
        "yuv420p", "-c:a", "libopus"}},
      {"av1_1080p_mp4",
       1080,
       1.0,
       "mp4",
       {"-c:v", "libsvtav1", "-preset", "12", "-crf", "35", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
      {"av1_1080p_mkv",
       1080,
       1.0,
       "mkv",
       {"-c:v", "libsvtav1", "-preset", "12", "-crf", "35", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
      {"h264_2160p",
       2160,
       1.0,
       "mkv",
       {"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
      {"hevc10_hdr10_1080p",
       1080,
       1.3,
       "mkv",
       {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
        "log-level=error:hdr10=1:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:"
        "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):max-cll=1000,400",
        "-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc", "-c:a", "aac"}},
  };
  return clips;
}

std::filesystem::path Clip(const ClipKind& kind) {
  const int height = kind.height;
  const int width = height * 16 / 9;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::vector<std::string> args = {"-filter_complex",
                                   bench_video::FrameCodeFilter(width, height, kFps, kSeconds) + ";testsrc2=s=" + size +
                                       ":r=" + std::to_string(kFps) + ":d=" + std::to_string(kSeconds) +
                                       "[main];[main][bar]overlay=0:0[v]",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=f=440:d=" + std::to_string(kSeconds),
                                   "-map",
                                   "[v]",
                                   "-map",
                                   "0:a"};
  args.insert(args.end(), kind.codec.begin(), kind.codec.end());
  return test::GeneratedMedia(std::string("bench_playback_") + kind.name + "." + kind.container, args);
}

// The X server every player draws on, up for the whole run.
test::PrivateXvfb& Screen() {
  static test::PrivateXvfb screen(1920, 1080);
  return screen;
}

struct Run {
  bool ok = false;
  std::string problem;
  double cpuSeconds = 0;
  bench_video::ScreenFrameWatcher::Seen seen;
  std::string output;  // standard output
};

// Runs argv to completion with standard error discarded, measuring the child's CPU and
// watching the screen from just before the launch. VLC refuses to run as root, so
// `unprivileged` children drop to nobody first.
Run Execute(const std::vector<std::string>& argv, bool unprivileged) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  bench_video::ScreenFrameWatcher watcher(std::chrono::steady_clock::now(), kFrames, 32);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    if (unprivileged && getuid() == 0) {
      setenv("HOME", "/tmp", 1);
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    run.problem = "cannot start " + argv[0];
    return run;
  }
  // The pipe is read on a thread so a player that hangs can be stopped by the clock here.
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
  });
  int status = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  bool timedOut = false;
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline && !timedOut) {
      kill(pid, SIGKILL);
      timedOut = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.seen = watcher.Stop();
  reader.join();
  close(out[0]);
  run.cpuSeconds =
      usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (timedOut) {
    run.problem = "no end within " + std::to_string(kTimeoutSeconds) + " s";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.problem = "the player failed";
  } else if (run.seen.distinctFrames < kLeastShown * kFrames) {
    run.problem = "showed " + std::to_string(run.seen.distinctFrames) + " of " + std::to_string(kFrames) + " frames";
  } else {
    run.ok = true;
  }
  return run;
}

enum class Player { Ours, Vlc, Mpv, Base };
constexpr const char* kPlayerNames[] = {"ours", "vlc", "mpv", "base"};

const char* BaseDemo() { return std::getenv("TL_BENCH_BASE_DEMO"); }

std::vector<std::string> Command(Player player, const std::string& clip, int height) {
  switch (player) {
    case Player::Ours:
    case Player::Base:
      return {player == Player::Base ? BaseDemo() : TL_BINARY_DIR "/tolvane-video-demo",
              clip,
              "--size",
              "1920x1080",
              "--position",
              "0,0",
              "--sdr",
              "--exit-at-end",
              "--timing",
              "--aout",
              "adummy"};
    case Player::Vlc:
      // VLC sizes its window by the picture: zoomed to the screen's height, the window is the
      // screen's size and the picture is scaled down into it. No title over it.
      return {"cvlc",
              "--ignore-config",
              "--vout=xcb_x11",
              "--avcodec-hw=none",
              "--aout=adummy",
              "--play-and-exit",
              "--no-video-title-show",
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
  }
  return {};
}

struct Figures {
  std::vector<double> cpuPerMediaSecond;
  std::vector<double> firstFrameSeconds;
  std::vector<double> frameMeanMs;  // ours: main-thread cost per new frame
  std::string failure;              // the first failed run's problem
};
std::map<std::string, Figures> g_figures;  // "<clip>/<player>"

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_Play(benchmark::State& state, const ClipKind* kind, Player player) {
  Screen();
  const std::string clip = Clip(*kind).string();
  Figures& figures = g_figures[std::string(kind->name) + "/" + kPlayerNames[static_cast<int>(player)]];
  for (auto _ : state) {
    const Run run = Execute(Command(player, clip, kind->height), player == Player::Vlc);
    if (!run.ok) {
      if (figures.failure.empty()) figures.failure = run.problem;
      state.SkipWithError(run.problem.c_str());
      return;
    }
    figures.cpuPerMediaSecond.push_back(run.cpuSeconds / kSeconds);
    figures.firstFrameSeconds.push_back(run.seen.firstFrameSeconds);
    state.counters["cpu_s_per_media_s"] = run.cpuSeconds / kSeconds;
    state.counters["first_frame_s"] = run.seen.firstFrameSeconds;
    state.counters["frames_shown"] = run.seen.distinctFrames;
    if (player == Player::Ours || player == Player::Base) {
      double mean = 0, p95 = 0;
      const auto at = run.output.find("timing ");
      if (at != std::string::npos &&
          std::sscanf(run.output.c_str() + at, "timing frames=%*u mean_ms=%lf median_ms=%*f p95_ms=%lf", &mean, &p95) ==
              2) {
        figures.frameMeanMs.push_back(mean);
        state.counters["frame_mean_ms"] = mean;
        state.counters["frame_p95_ms"] = p95;
      }
    }
  }
}

// One line per clip: the players' medians and ours against each peer. False when a figure
// is missing because a run failed.
bool PrintTable() {
  bool complete = true;
  std::printf("\n%-20s %8s %8s %8s %9s %9s %6s\n", "CPU s per media s", "ours", "vlc", "mpv", "ours/vlc", "ours/mpv",
              "goal");
  std::vector<std::string> baseLines;
  const auto cell = [](const Figures* f) -> std::string {
    if (f == nullptr) return "-";
    if (!f->failure.empty()) return "FAIL";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", Median(f->cpuPerMediaSecond));
    return text;
  };
  for (const auto& kind : Clips()) {
    const Figures* by[4] = {};
    for (int p = 0; p < 4; ++p) {
      const auto it = g_figures.find(std::string(kind.name) + "/" + kPlayerNames[p]);
      if (it != g_figures.end()) by[p] = &it->second;
    }
    if (by[0] == nullptr && by[1] == nullptr && by[2] == nullptr) continue;
    const auto ratio = [&](int peer) -> std::string {
      if (by[0] == nullptr || by[peer] == nullptr || !by[0]->failure.empty() || !by[peer]->failure.empty()) return "-";
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", Median(by[0]->cpuPerMediaSecond) / Median(by[peer]->cpuPerMediaSecond));
      return text;
    };
    const std::string vsVlc = ratio(1);
    std::printf("%-20s %8s %8s %8s %9s %9s %6.2f %s\n", kind.name, cell(by[0]).c_str(), cell(by[1]).c_str(),
                cell(by[2]).c_str(), vsVlc.c_str(), ratio(2).c_str(), kind.goal,
                vsVlc == "-" ? "" : (std::stod(vsVlc) <= kind.goal ? "met" : "NOT met"));
    if (by[3] != nullptr) {
      baseLines.push_back(std::string(kind.name) + ": base " + cell(by[3]) + ", ours/base " + ratio(3));
    }
    for (int p = 0; p < 4; ++p) {
      if (by[p] != nullptr && !by[p]->failure.empty()) {
        std::printf("  %s on %s gives no figure: %s\n", kPlayerNames[p], kind.name, by[p]->failure.c_str());
        complete = false;
      }
    }
  }
  for (const auto& line : baseLines) std::printf("%s\n", line.c_str());
  std::printf("\n%-20s %8s %8s %8s %9s %9s %6s\n", "first frame, s", "ours", "vlc", "mpv", "ours/vlc", "ours/mpv",
              "goal");
  for (const auto& kind : Clips()) {
    double median[4] = {-1, -1, -1, -1};
    bool any = false;
    for (int p = 0; p < 4; ++p) {
      const auto it = g_figures.find(std::string(kind.name) + "/" + kPlayerNames[p]);
      if (it != g_figures.end() && it->second.failure.empty() && !it->second.firstFrameSeconds.empty()) {
        median[p] = Median(it->second.firstFrameSeconds);
        any = true;
      }
    }
    if (!any) continue;
    const auto text = [](double v) { return v < 0 ? std::string("-") : std::to_string(v).substr(0, 5); };
    const auto ratio = [&](int peer) {
      return median[0] < 0 || median[peer] <= 0 ? std::string("-")
                                                : std::to_string(median[0] / median[peer]).substr(0, 4);
    };
    std::printf("%-20s %8s %8s %8s %9s %9s %6.2f %s\n", kind.name, text(median[0]).c_str(), text(median[1]).c_str(),
                text(median[2]).c_str(), ratio(1).c_str(), ratio(2).c_str(), 1.0,
                median[0] < 0 || median[1] <= 0 ? "" : (median[0] <= median[1] ? "met" : "NOT met"));
    if (median[3] > 0) std::printf("  base %s, ours/base %s\n", text(median[3]).c_str(), ratio(3).c_str());
  }
  for (const auto& kind : Clips()) {
    for (const char* player : {"ours", "base"}) {
      const auto it = g_figures.find(std::string(kind.name) + "/" + player);
      if (it != g_figures.end() && !it->second.frameMeanMs.empty()) {
        std::printf("%s on %s: main thread per new frame %.2f ms mean (median of runs)\n", player, kind.name,
                    Median(it->second.frameMeanMs));
      }
    }
  }
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  return complete;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int rounds = 5;
  if (const char* r = std::getenv("TL_BENCH_ROUNDS"); r != nullptr && std::atoi(r) > 0) rounds = std::atoi(r);
  // Rounds of one run per player, so that a drift of the machine's speed over the minutes
  // of the run weighs on every player alike.
  for (const auto& kind : Clips()) {
    for (int round = 1; round <= rounds; ++round) {
      for (Player player : {Player::Ours, Player::Vlc, Player::Mpv, Player::Base}) {
        if (player == Player::Base && BaseDemo() == nullptr) continue;
        const std::string title = std::string("BM_Play/") + kind.name + "/" + kPlayerNames[static_cast<int>(player)] +
                                  "/round" + std::to_string(round);
        benchmark::RegisterBenchmark(title.c_str(), BM_Play, &kind, player)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  const bool complete = PrintTable();
  benchmark::Shutdown();
  return complete ? 0 : 1;
}
