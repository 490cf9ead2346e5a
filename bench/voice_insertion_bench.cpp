// The voice-over's whole insertion (extraction, both analyses, mix, mux) on the media-tool
// benchmark's 20-minute movie, beside one ffmpeg command mixing the voice into the movie's
// track and muxing it as a new first track. Goal: at most the command's time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/movie20_media.h"
#include "bench/ratio_reporter.h"
#include "lector/posix_lector_worker.h"
#include "lector/voice_insertion.h"
#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::wstring Wide(const fs::path& path) { return vlc_lib::platform::Utf8ToWide(path.c_str()); }

void BM_Insertion_Ours(benchmark::State& state) {
  test::TempDir folder;
  player_core::RozoziZIController controller;
  player::platform::PosixTempScope scope;
  tl::PosixLectorWorker worker(controller, {}, {}, scope, {}, L"");
  player_core::WorkerPlatformInstallation installed(worker);
  player_core::RozoziZIRequest request;
  request.media_path = Wide(bench_media::Movie());
  request.voice_language = "pl";
  request.length_ms = int64_t{bench_media::kMovieSeconds} * 1000;
  const std::string voice_text = [] {
    std::string bytes;
    std::FILE* f = std::fopen(bench_media::Voice().c_str(), "rb");
    for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
    if (f != nullptr) std::fclose(f);
    return bytes;
  }();
  const std::vector<uint8_t> voice(voice_text.begin(), voice_text.end());
  // An export folder keeps the work files in the private folder, away from the movie cache.
  const player_core::InsertionTarget target{Wide(folder.path() / "movie20_TolvaneAIVoice.m4a"),
                                            Wide(folder.path() / "movie20_TTS.mkv"), true, 0};
  for (auto _ : state) {
    try {
      if (!player_core::InsertVoiceIntoMovieCopy(request, voice, target)) state.SkipWithError("stopped");
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
    }
    controller.TakePendingUpdates();
  }
  state.counters["parts"] = player_core::AudioWorkerCountFor(int64_t{bench_media::kMovieSeconds} * 1000000, 0);
}

void BM_Insertion_Ffmpeg(benchmark::State& state) {
  test::TempDir folder;
  const std::vector<std::string> args = {
      "ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-i", bench_media::Movie().string(), "-i",
      bench_media::Voice().string(), "-filter_complex", bench_media::kMixGraph, "-map", "[aout]", "-map", "0",
      "-c", "copy", "-c:a:0", "aac", "-b:a:0", "192k", "-disposition:a:0", "default", "-metadata:s:a:0",
      "title=Tolvane VUV", "-metadata:s:a:0", "language=pol", (folder.path() / "ffmpeg_TTS.mkv").string()};
  for (auto _ : state) {
    if (test::RunProcess(args).exit_code != 0) state.SkipWithError("ffmpeg failed");
  }
}

}  // namespace

BENCHMARK(BM_Insertion_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Insertion_Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench_media::Movie();
  bench_media::Voice();
  // The library keeps the tools' error texts per thread only while an instance lives.
  libvlc_instance_t* instance = vlc_lib::CreateInstance();
  bench_media::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  vlc_lib::ReleaseInstance(instance);
  const bench_media::RatioReporter::Pair kPairs[] = {
      {"voice insertion", "BM_Insertion_Ours", "BM_Insertion_Ffmpeg", 1.0}};
  reporter.PrintRatios(kPairs);
  return 0;
}
