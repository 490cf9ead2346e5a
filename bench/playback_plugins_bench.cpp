// CPU time per delivered 1080p VP9 and AV1 frame through our surface output (with VLC's
// decoders, and with our decoder in its software test mode) beside VLC's own decoder and
// output path (vmem into a 4:2:0 buffer) on the same file in one run. Goal: within 5 % of
// VLC's own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/modules/vlc_test_player.h"
#include "tests/support/generated_media.h"

namespace {

// The numeric values 0, 1 and 2 become part of the g_results keys, and main looks them up as
// literals, so reordering these would mix up the report.
enum class Path { VlcOwn, OurOutput, OurDecoderAndOutput };

// Both codecs encode the same sources, 4 seconds at 30 frames per second, so each clip holds 120
// video frames and the figures differ by codec and path only.
std::filesystem::path Clip(bool av1) {
  const std::vector<std::string> source = {
      "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=4", "-f", "lavfi", "-i",
      "sine=f=440:d=4.5", "-c:a", "libopus"};
  std::vector<std::string> args = source;
  if (av1) {
    args.insert(args.end(), {"-c:v", "libsvtav1", "-preset", "12"});
    return test::GeneratedMedia("bench_av1_1080p.mkv", args);
  }
  args.insert(args.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                           "-b:v", "4M"});
  return test::GeneratedMedia("bench_vp9_1080p.webm", args);
}

// User plus system time of all threads in this process, so work done on decoder and output threads
// counts, and time spent waiting does not.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::map<std::string, double> g_results;  // ms of CPU per frame, by "codec/path"

// Plays the whole clip once per iteration with a fresh VLC instance and player. A run that fails
// returns before storing its figure, and main then leaves that line out.
void BM_Playback(benchmark::State& state, bool av1, Path path) {
  const auto clip = Clip(av1);
  std::vector<std::string> options = {
      "--codec=tolvane_vt_avcodec,avcodec,libass,subsdec,any"};
  if (path == Path::OurDecoderAndOutput) options.push_back("--tl-vt-avcodec-software-test");
  for (auto _ : state) {
    test::VlcTestInstance vlc(options);
    test::TestPlayer player(vlc, clip);
    if (path == Path::VlcOwn) {
      player.UseVlcMemoryOutput();
    } else {
      test::SetPlayerBool(player.get(), "hw-dec", path == Path::OurDecoderAndOutput);
      player.DiscardSurfaceFrames();
    }
    // Taken after the instance and player are set up, so that their creation is not charged to the
    // frames. Starting playback is included.
    const double start = CpuSeconds();
    player.Play();
    if (!player.WaitForEnd(60000)) {
      state.SkipWithError("playback did not end");
      return;
    }
    const double cpu = CpuSeconds() - start;
    const int frames = player.DisplayedVideo();
    // This check also guards the division below. As an example, 2.4 seconds of CPU over 120
    // displayed frames gives 20 ms per frame.
    if (frames <= 0) {
      state.SkipWithError("no frame displayed");
      return;
    }
    state.counters["frames"] = frames;
    state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / frames;
    // Keys look like "av1/2", the codec and then the numeric path.
    g_results[std::string(av1 ? "av1" : "vp9") + "/" + std::to_string(static_cast<int>(path))] =
        1000.0 * cpu / frames;
  }
}

}  // namespace

// One iteration is a complete playback; the figure to compare is the cpu_ms_per_frame counter, not
// the benchmark's own time.
BENCHMARK_CAPTURE(BM_Playback, vp9_vlc_own, false, Path::VlcOwn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Playback, vp9_our_output, false, Path::OurOutput)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Playback, vp9_our_decoder_and_output, false, Path::OurDecoderAndOutput)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Playback, av1_vlc_own, true, Path::VlcOwn)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Playback, av1_our_output, true, Path::OurOutput)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Playback, av1_our_decoder_and_output, true, Path::OurDecoderAndOutput)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const char* codec : {"vp9", "av1"}) {
    const std::string base = codec;
    // Without VLC's own figure there is nothing to compare with, as when a filter leaves that
    // benchmark out. Testing with count first matters because operator[] would insert a zero for a
    // missing key.
    if (!g_results.count(base + "/0")) continue;
    const double own = g_results[base + "/0"];
    for (int path : {1, 2}) {
      const auto key = base + "/" + std::to_string(path);
      if (!g_results.count(key)) continue;
      // Own 20 ms and ours 21 ms print as 105.0 %, just at the goal. The goal is only printed; it
      // does not affect the exit code.
      std::printf("%s %s: %.2f ms CPU per frame, %.1f %% of VLC's own path (%.2f ms; goal <= 105 %%)\n",
                  codec, path == 1 ? "our output" : "our decoder and output", g_results[key],
                  100.0 * g_results[key] / own, own);
    }
  }
  benchmark::Shutdown();
  return 0;
}
