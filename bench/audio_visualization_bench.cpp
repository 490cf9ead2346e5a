// Cost of the audio analysis per PCM block and of one visualization frame at 1280 x 720.
// Goals: an analyzer block under 50 microseconds, a visualization frame under 4 ms.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "playback/audio/audio_visualization_analyzer.h"
#include "playback/audio/audio_visualization_renderer.h"
#include "playback/audio/pcm_level_meter.h"

namespace {

using player_core::audio_visualization::Analyzer;
using player_core::audio_visualization::Frame;

// A chord with a high partial and a little deterministic noise, interleaved stereo.
std::vector<float> Music(size_t frames) {
  std::vector<float> pcm(frames * 2);
  uint32_t noise = 12345;
  for (size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / 48000.0;
    noise = noise * 1664525u + 1013904223u;
    const double hiss = 0.05 * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
    const double chord = 0.25 * std::sin(2 * std::numbers::pi * 220 * t) +
                         0.2 * std::sin(2 * std::numbers::pi * 277.2 * t) +
                         0.15 * std::sin(2 * std::numbers::pi * 1760 * t);
    pcm[2 * n] = static_cast<float>(chord + hiss);
    pcm[2 * n + 1] = static_cast<float>(0.8 * chord - hiss);
  }
  return pcm;
}

void BM_AnalyzerBlock(benchmark::State& state) {
  const size_t frames = static_cast<size_t>(state.range(0));
  const auto pcm = Music(frames);
  Analyzer analyzer;
  for (auto _ : state) {
    analyzer.consumeFloatInterleaved(pcm.data(), pcm.size(), 2);
    benchmark::ClobberMemory();
  }
  state.counters["goal_us"] = 50;
}
BENCHMARK(BM_AnalyzerBlock)->Arg(1)->Arg(480)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_LevelMeterBlock(benchmark::State& state) {
  const auto pcm = Music(1024);
  player_core::PcmLevelMeter meter;
  meter.enable(true);
  for (auto _ : state) {
    meter.consume(pcm.data(), pcm.size(), 2, 48000, player_core::PcmLevelMeter::kFormatFloat32);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LevelMeterBlock)->Unit(benchmark::kMicrosecond);

Frame MusicFrame() {
  Analyzer analyzer;
  const auto pcm = Music(4096);
  analyzer.consumeFloatInterleaved(pcm.data(), pcm.size(), 2);
  return analyzer.snapshot();
}

// One frame of a steadily running visualization, drawn over an opaque 1280 x 720 image.
void BM_VisualizationFrame(benchmark::State& state, const char* effect) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
  cairo_t* cr = cairo_create(surface);
  tl::skia::AudioVisualizationRenderer renderer;
  Frame frame = MusicFrame();
  double t = 0.0;
  // Settle the smoothing and fill the spectrometer's history first.
  for (int i = 0; i < 120; ++i, t += 1.0 / 60.0) {
    ++frame.sequence;
    renderer.drawAt(cr, {0, 0, 1280, 720}, effect, frame, t);
  }
  for (auto _ : state) {
    ++frame.sequence;
    t += 1.0 / 60.0;
    benchmark::DoNotOptimize(renderer.drawAt(cr, {0, 0, 1280, 720}, effect, frame, t));
  }
  state.counters["goal_ms"] = 4;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK_CAPTURE(BM_VisualizationFrame, spectrum, "spectrum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VisualizationFrame, scope, "scope")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VisualizationFrame, spectrometer, "spectrometer")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VisualizationFrame, vuMeter, "vuMeter")->Unit(benchmark::kMillisecond);

}  // namespace
