// The media tools beside the ffmpeg command doing the same job on the same generated
// 20-minute movie: remux with an added track, track extraction, loudness, subtitle
// extraction, voice mix (whole and in parallel parts). Goal: each at most the command's
// time; the parallel mix clearly below it on 4 or more cores. Track extraction and ASS to
// SubRip are also timed as the command is, as a process of our command-line program that
// loads its libraries, probes the movie and writes the same kind of file, in turns with the
// command; a pair whose outputs differ gets no figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/movie20_media.h"
#include "bench/ratio_reporter.h"
#include "libvlc-additions/tolvane_media_tools.h"
#include "tests/libvlc-additions/media_probe.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using bench_media::kMixGraph;
using bench_media::kMovieSeconds;
using bench_media::Movie;
using bench_media::MovieAudio;
using bench_media::TwoTrackMovie;
using bench_media::Voice;

const test::TempDir& Folder() {
  static test::TempDir dir;
  return dir;
}

std::string Out(const std::string& name) { return (Folder().path() / name).string(); }

std::vector<std::string> FfmpegCommand(std::vector<std::string> args) {
  args.insert(args.begin(), {"ffmpeg", "-y", "-hide_banner", "-loglevel", "error"});
  return args;
}

void RunFfmpeg(benchmark::State& state, std::vector<std::string> args) {
  args = FfmpegCommand(std::move(args));
  for (auto _ : state) {
    if (test::RunProcess(args).exit_code != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
  }
}

// Seconds of one run of each command, the median of runs made in turns, so that a machine
// busy with other work weighs on both alike; negative when a run failed.
struct PairSeconds {
  double ours = -1;
  double reference = -1;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// same_result compares the two outputs after the runs: a run that gives another result
// than the command's gets no figure.
PairSeconds TimeInTurns(const std::vector<std::string>& ours,
                        const std::vector<std::string>& reference,
                        const std::function<bool()>& same_result) {
  constexpr int kRuns = 15;
  std::vector<double> ours_s, reference_s;
  const auto timed = [](const std::vector<std::string>& args, std::vector<double>* out) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = test::RunProcess(args).exit_code == 0;
    out->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ok;
  };
  for (int i = 0; i < kRuns; ++i) {
    if (!timed(ours, &ours_s) || !timed(reference, &reference_s)) return {};
  }
  if (!same_result()) return {};
  return {Median(ours_s), Median(reference_s)};
}

// Reports one side of a pair timed in turns as the benchmark's single iteration.
void ReportSide(benchmark::State& state, double seconds, const char* failure) {
  for (auto _ : state) {
    if (seconds < 0) {
      state.SkipWithError(failure);
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void Check(benchmark::State& state, int result) {
  if (result != 0) state.SkipWithError(("tool failed: " + std::to_string(result)).c_str());
}

void BM_Remux_Ours(benchmark::State& state) {
  for (auto _ : state) {
    Check(state, libvlc_tolvane_mux_audio_track(Movie().c_str(), Voice().c_str(),
                                                Out("mux.mkv").c_str(), 0, "Tolvane VUV", "pol",
                                                nullptr, nullptr, nullptr));
  }
}
void BM_Remux_Ffmpeg(benchmark::State& state) {
  RunFfmpeg(state, {"-i", Movie().string(), "-i", Voice().string(), "-map", "1:a", "-map", "0",
                    "-c", "copy", "-disposition:a:0", "default", "-metadata:s:a:0",
                    "title=Tolvane VUV", "-metadata:s:a:0", "language=pol", Out("mux-ff.mkv")});
}

void BM_Extract_Ours(benchmark::State& state) {
  for (auto _ : state) {
    Check(state, libvlc_tolvane_extract_audio_track(Movie().c_str(), 0, Out("audio.mka").c_str(),
                                                    nullptr, nullptr, nullptr, nullptr));
  }
}
void BM_Extract_Ffmpeg(benchmark::State& state) {
  RunFfmpeg(state, {"-i", Movie().string(), "-map", "0:a:0", "-c", "copy", Out("audio-ff.mka")});
}

// Our command-line program and the ffmpeg command, each a process that loads its
// libraries, opens the film and writes the same kind of file.
// The film's second audio track, both into Matroska by stream copy.
// The same packets with the same times.
const PairSeconds& ExtractProcesses() {
  static const PairSeconds seconds = TimeInTurns(
      {TL_MEDIA_TOOLS_CLI, "extract", TwoTrackMovie().string(), "1", Out("track.mka")},
      FfmpegCommand({"-i", TwoTrackMovie().string(), "-map", "0:a:1", "-c", "copy",
                     Out("track-ff.mka")}),
      [] {
        const auto ours = test::ProbePackets(Out("track.mka"), "a:0");
        return !ours.empty() && ours == test::ProbePackets(Out("track-ff.mka"), "a:0");
      });
  return seconds;
}
void BM_ExtractProcess_Ours(benchmark::State& state) {
  ReportSide(state, ExtractProcesses().ours, "a run failed");
}
void BM_ExtractProcess_Ffmpeg(benchmark::State& state) {
  ReportSide(state, ExtractProcesses().reference, "a run failed");
}

// The film's ASS stream decoded and written as SubRip.
// The same cues: ours end their lines with CR LF, the command's with LF.
const PairSeconds& AssToSrtProcesses() {
  static const PairSeconds seconds = TimeInTurns(
      {TL_MEDIA_TOOLS_CLI, "sub-extract", TwoTrackMovie().string(), "0", Out("ass.srt")},
      FfmpegCommand({"-i", TwoTrackMovie().string(), "-map", "0:s:0", Out("ass-ff.srt")}),
      [] {
        std::string ours = test::ReadAll(Out("ass.srt"));
        std::erase(ours, '\r');
        return !ours.empty() && ours == test::ReadAll(Out("ass-ff.srt"));
      });
  return seconds;
}
void BM_AssToSrtProcess_Ours(benchmark::State& state) {
  ReportSide(state, AssToSrtProcesses().ours, "a run failed");
}
void BM_AssToSrtProcess_Ffmpeg(benchmark::State& state) {
  ReportSide(state, AssToSrtProcesses().reference, "a run failed");
}

void BM_Loudness_Ours(benchmark::State& state) {
  for (auto _ : state) {
    float out[2];
    Check(state, libvlc_tolvane_analyze_audio_level(Movie().c_str(), 0, 0, 0, out, nullptr,
                                                    nullptr));
  }
}
void BM_Loudness_Ffmpeg(benchmark::State& state) {
  RunFfmpeg(state, {"-i", Movie().string(), "-map", "0:a:0", "-af", "ebur128", "-f", "null", "-"});
}

void BM_Subtitles_Ours(benchmark::State& state) {
  for (auto _ : state) {
    Check(state, libvlc_tolvane_extract_subtitle(Movie().c_str(), 0, Out("subs.srt").c_str(),
                                                 nullptr));
  }
}
void BM_Subtitles_Ffmpeg(benchmark::State& state) {
  RunFfmpeg(state, {"-i", Movie().string(), "-map", "0:s:0", Out("subs-ff.srt")});
}

void BM_VoiceMix_Ours(benchmark::State& state) {
  for (auto _ : state) {
    Check(state, libvlc_tolvane_mix_ai_audio(MovieAudio().c_str(), Voice().c_str(),
                                             Out("mix.mka").c_str(), 0, 2, 1, 1, -30, 2, "pol",
                                             nullptr, nullptr));
  }
}

// The voice-over's way: one part per core with 96 units of preroll, then the join.
void BM_VoiceMixParallel_Ours(benchmark::State& state) {
  const int parts = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 16u));
  const int64_t frames = (int64_t{kMovieSeconds} * 48000 + 1023) / 1024;
  std::vector<int64_t> q(parts + 1);
  for (int i = 0; i <= parts; ++i) q[i] = i * frames / parts;
  std::vector<std::string> paths(parts);
  std::vector<const char*> names(parts);
  std::vector<int64_t> skips(parts), counts(parts);
  for (int j = 0; j < parts; ++j) {
    paths[j] = Out("part-" + std::to_string(j) + ".mka");
    names[j] = paths[j].c_str();
    skips[j] = j == 0 ? 0 : std::min<int64_t>(q[j] + 1, 97);
    counts[j] = q[j + 1] - q[j] + (j == 0 ? 1 : 0);
  }
  for (auto _ : state) {
    std::vector<int> results(parts, -1);
    std::vector<std::thread> threads;
    for (int j = 0; j < parts; ++j) {
      threads.emplace_back([&, j] {
        results[j] = libvlc_tolvane_mix_ai_audio_segment(
            MovieAudio().c_str(), Voice().c_str(), names[j], 0, 2, 1, 1, -30, 2, "pol", q[j],
            q[j + 1] - q[j], 96, nullptr, nullptr);
      });
    }
    for (auto& t : threads) t.join();
    for (int r : results) Check(state, r);
    Check(state, libvlc_tolvane_concat_ai_audio_chunk_files(names.data(), skips.data(),
                                                            counts.data(), parts,
                                                            Out("mix-parallel.mka").c_str(), "pol"));
  }
  state.counters["parts"] = parts;
}

void BM_VoiceMix_Ffmpeg(benchmark::State& state) {
  RunFfmpeg(state, {"-i", MovieAudio().string(), "-i", Voice().string(), "-filter_complex",
                    kMixGraph, "-map", "[aout]", "-c:a", "aac", "-b:a", "192k", "-ar", "48000",
                    "-metadata:s:a:0", "title=Tolvane VUV", Out("mix-ff.mka")});
}

}  // namespace

BENCHMARK(BM_Remux_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Remux_Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Extract_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Extract_Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Medians of 15 runs in turns, reported as one iteration each.
BENCHMARK(BM_ExtractProcess_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ExtractProcess_Ffmpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_AssToSrtProcess_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_AssToSrtProcess_Ffmpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Loudness_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Loudness_Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Subtitles_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Subtitles_Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VoiceMix_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_VoiceMixParallel_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_VoiceMix_Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The generated media are made before any timing starts.
  Movie();
  TwoTrackMovie();
  MovieAudio();
  Voice();
  bench_media::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const bench_media::RatioReporter::Pair kPairs[] = {
      {"remux with an added track", "BM_Remux_Ours", "BM_Remux_Ffmpeg", 1.0},
      {"track extraction in the player's process", "BM_Extract_Ours", "BM_Extract_Ffmpeg", 1.0},
      {"second audio track of the film, as a process", "BM_ExtractProcess_Ours",
       "BM_ExtractProcess_Ffmpeg", 1.0},
      {"ASS to SubRip, as a process", "BM_AssToSrtProcess_Ours", "BM_AssToSrtProcess_Ffmpeg",
       1.0},
      {"loudness", "BM_Loudness_Ours", "BM_Loudness_Ffmpeg", 1.0},
      {"subtitle extraction in the player's process", "BM_Subtitles_Ours", "BM_Subtitles_Ffmpeg",
       1.0},
      {"voice mix", "BM_VoiceMix_Ours", "BM_VoiceMix_Ffmpeg", 1.0},
      {"voice mix in parallel parts", "BM_VoiceMixParallel_Ours", "BM_VoiceMix_Ffmpeg", 0.5},
  };
  reporter.PrintRatios(kPairs);
  return 0;
}
