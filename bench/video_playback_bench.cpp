// The video path on screen, side by side in one run under one private X server: our video
// demo (playback object and window host: import, convert, compose, present on the main
// thread) beside mpv's X11 output and VLC's own player with its X11 output, all decoding in
// software, playing the same generated 1080p and 2160p clips in a 1920 x 1080 window.
//
// Reported: our main-thread cost per new frame (mean and 95th percentile of the passes that
// imported a frame) and, for every player, process CPU seconds per second of media. Each
// player plays each clip five times, in rounds of one run per player, and the median counts:
// one run of a multi-threaded player on a shared machine varies by a tenth.
// Goals: 1080p frames under 8 ms on one core; CPU per media second no higher than the best
// peer.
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
#include <memory>
#include <string>
#include <vector>

#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"

namespace {

constexpr double kMediaSeconds = 8.0;

std::filesystem::path Clip(int height) {
  const int width = height * 16 / 9;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  return test::GeneratedMedia(
      "bench_playback_" + std::to_string(height) + "p.mkv",
      {"-f", "lavfi", "-i", "testsrc2=s=" + size + ":r=25:d=8", "-f", "lavfi", "-i", "sine=f=440:d=8", "-c:v",
       "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

struct Run {
  bool ok = false;
  double cpuSeconds = 0;
  double wallSeconds = 0;
  std::string output;  // standard output
};

// Runs argv to completion with standard error discarded and measures the child's CPU.
// VLC refuses to run as root, so `unprivileged` children drop to nobody first.
Run Execute(const std::vector<std::string>& argv, bool unprivileged) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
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
    return run;
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The X server every player draws on, up for the whole run.
test::PrivateXvfb& Screen() {
  static test::PrivateXvfb screen(1920, 1080);
  return screen;
}

enum class Player { Ours, Mpv, Vlc };

std::map<std::string, std::vector<double>> g_cpuPerMediaSecond;  // "height/player" -> runs
std::map<int, std::vector<std::pair<double, double>>> g_ourFrameMs;  // height -> mean, p95 of runs

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_Play(benchmark::State& state, Player player, int height) {
  Screen();
  const auto clip = Clip(height).string();
  std::vector<std::string> argv;
  bool unprivileged = false;
  switch (player) {
    case Player::Ours:
      argv = {TL_BINARY_DIR "/tolvane-video-demo", clip, "--size", "1920x1080", "--position", "0,0", "--sdr",
              "--exit-at-end", "--timing", "--aout", "adummy"};
      break;
    case Player::Mpv:
      argv = {"mpv", "--no-config", "--vo=x11", "--hwdec=no", "--ao=null", "--really-quiet",
              "--geometry=1920x1080+0+0", "--no-border", clip};
      break;
    case Player::Vlc:
      argv = {"cvlc", "--ignore-config", "--vout=xcb_x11", "--avcodec-hw=none", "--aout=adummy",
              "--play-and-exit", "--no-video-title-show", "--no-autoscale", clip};
      unprivileged = true;
      break;
  }
  for (auto _ : state) {
    const Run run = Execute(argv, unprivileged);
    if (!run.ok) {
      state.SkipWithError("the player failed");
      return;
    }
    const double perSecond = run.cpuSeconds / kMediaSeconds;
    state.counters["cpu_s_per_media_s"] = perSecond;
    state.counters["wall_s"] = run.wallSeconds;
    const char* names[] = {"ours", "mpv", "vlc"};
    g_cpuPerMediaSecond[std::to_string(height) + "/" + names[static_cast<int>(player)]].push_back(perSecond);
    if (player == Player::Ours) {
      unsigned long frames = 0;
      double mean = 0, median = 0, p95 = 0, max = 0, cpu = 0, media = 0;
      const auto at = run.output.find("timing ");
      if (at == std::string::npos ||
          std::sscanf(run.output.c_str() + at,
                      "timing frames=%lu mean_ms=%lf median_ms=%lf p95_ms=%lf max_ms=%lf cpu_s=%lf media_s=%lf",
                      &frames, &mean, &median, &p95, &max, &cpu, &media) != 7) {
        state.SkipWithError("no timing line");
        return;
      }
      state.counters["frames"] = static_cast<double>(frames);
      state.counters["frame_mean_ms"] = mean;
      state.counters["frame_p95_ms"] = p95;
      g_ourFrameMs[height].push_back({mean, p95});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Rounds of one run per player, so that a drift of the machine's speed over the minutes
  // of the run weighs on every player alike.
  constexpr int kRounds = 5;
  const std::pair<const char*, Player> players[] = {{"ours", Player::Ours}, {"mpv", Player::Mpv}, {"vlc", Player::Vlc}};
  for (int height : {1080, 2160}) {
    for (int round = 1; round <= kRounds; ++round) {
      for (const auto& [name, player] : players) {
        const std::string title = std::string("BM_Play/") + name + "_" + std::to_string(height) + "p/round" +
                                  std::to_string(round);
        benchmark::RegisterBenchmark(title.c_str(), BM_Play, player, height)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  for (int height : {1080, 2160}) {
    const std::string h = std::to_string(height);
    if (g_ourFrameMs.count(height)) {
      const auto frame = Median(g_ourFrameMs[height]);
      std::printf("%dp: our main thread per new frame %.2f ms mean, %.2f ms p95%s\n", height, frame.first,
                  frame.second, height == 1080 ? " (goal < 8 ms)" : "");
    }
    std::map<std::string, double> median;
    for (const auto& [key, runs] : g_cpuPerMediaSecond) median[key] = Median(runs);
    double best = 0;
    for (const char* peer : {"mpv", "vlc"}) {
      const auto key = h + "/" + peer;
      if (median.count(key) && (best == 0 || median[key] < best)) best = median[key];
    }
    for (const char* player : {"ours", "mpv", "vlc"}) {
      const auto key = h + "/" + player;
      if (!median.count(key)) continue;
      std::string runs;
      for (double r : g_cpuPerMediaSecond[key]) runs += (runs.empty() ? "" : " ") + std::to_string(r).substr(0, 5);
      std::printf("%dp %-4s: %.3f CPU s per media s, median of %s%s\n", height, player, median[key], runs.c_str(),
                  std::string(player) == "ours" && best > 0
                      ? (" (best peer " + std::to_string(best).substr(0, 5) + "; goal: no higher)").c_str()
                      : "");
    }
  }
  benchmark::Shutdown();
  return 0;
}
