// What the real frame pass costs the main thread while a 1080p clip plays in the main window
// with its overlay panels: the application root as the program builds it, driven pass by
// pass with the loop's 8 ms rest between passes. The CPU column is the main thread's time per
// pass; "cpu_ms_per_draw" is the main thread's time per pass that drew (a new frame costs a
// conversion and a draw; the passes between frames draw nothing new), "draws_per_pass"
// how many of the passes drew, and "ui_cpu_ms_per_pass" the main thread's time per pass less
// the picture's conversion and presentation: the interface's own work, which an unchanged
// interface should keep near nothing. BM_FramePassPlaying1080pWithBars keeps the bars shown
// over the video.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/root.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Stage {
  Stage() : xvfb(1920, 1080) {
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
      setenv(variable, home.path().c_str(), 1);
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/tolvane-bench-pulse", 1);
    const auto clip = test::GeneratedMedia(
        "bench_1080p_120s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=120", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000:duration=120", "-c:v", "libx264", "-preset",
                                 "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    const std::string assets = TL_APP_ASSETS_DIR, config = (home.path() / "cfg").string(), file = clip.string();
    const char* argv[] = {"TolvaneX", "--assets", assets.c_str(), "--config-dir", config.c_str(),
                          "--media",  file.c_str(), "--no-autoresume"};
    root = std::make_unique<tl::app::Root>(tl::app::ParseCommandLine(8, argv));
    SDL_SetWindowSize(root->mainWindow(), 1280, 720);
    // Until the first frame the pass has nothing to show.
    while (root->currentPlayback() == nullptr || root->currentPlayback()->imported() == 0) {
      root->FramePass();
      SDL_Delay(8);
    }
  }

  test::TempDir home;
  test::PrivateXvfb xvfb;
  std::unique_ptr<tl::app::Root> root;
};

// One program for both benchmarks; the clip lasts long enough for both to see it play.
Stage& TheStage() {
  static Stage stage;
  return stage;
}

// Passes with the loop's rest between them, `before` (when given) ahead of each pass, and the
// counters of the header.
void MeasurePasses(benchmark::State& bench, const std::function<void(int pass)>& before = {}) {
  Stage& stage = TheStage();
  const uint64_t drawnBefore = stage.root->drawnPasses();
  const double pictureBefore = stage.root->pictureCpuMs();
  double cpuMs = 0;
  int pass = 0;
  for (auto _ : bench) {
    if (before) before(pass++);
    const double started = ThreadCpuMs();
    stage.root->FramePass();
    cpuMs += ThreadCpuMs() - started;
    SDL_Delay(8);
  }
  const double draws = static_cast<double>(stage.root->drawnPasses() - drawnBefore);
  bench.counters["draws_per_pass"] = draws / static_cast<double>(bench.iterations());
  bench.counters["cpu_ms_per_draw"] = draws > 0 ? cpuMs / draws : 0;
  bench.counters["ui_cpu_ms_per_pass"] =
      (cpuMs - (stage.root->pictureCpuMs() - pictureBefore)) / static_cast<double>(bench.iterations());
  bench.counters["rest_ms"] = 8;
}

void BM_FramePassPlaying1080p(benchmark::State& bench) { MeasurePasses(bench); }
BENCHMARK(BM_FramePassPlaying1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same with the pointer moving over the video now and then, near its top and low over it,
// so that the top and bottom bars stay shown over the playing video (the bottom bar's time and
// slider change as it plays).
void BM_FramePassPlaying1080pWithBars(benchmark::State& bench) {
  MeasurePasses(bench, [](int pass) {
    if (pass % 50 != 0) return;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(TheStage().root->mainWindow());
    // Near the top wakes the top bar, low over the video the bottom one.
    motion.motion.x = 640;
    motion.motion.y = (pass / 50) % 2 == 0 ? 30 : 630;
    SDL_PushEvent(&motion);
  });
}
BENCHMARK(BM_FramePassPlaying1080pWithBars)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
