// The narrator's level-matching step of every sync (read the movie's meter, work out the
// narrator's volume): it must stay far inside one audio block of the library.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "playback/audio/narrator_volume.h"
#include "playback/audio/pcm_level_meter.h"

namespace {

void BM_NarratorLevelMatchingStep(benchmark::State& state) {
  player_core::PcmLevelMeter meter;
  meter.enable(true);
  std::vector<float> block(48000 * 2);
  for (size_t i = 0; i < block.size(); ++i) block[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
  for (int i = 0; i < 5; ++i) meter.consume(block.data(), block.size(), 2, 48000, player_core::PcmLevelMeter::kFormatFloat32);
  player_core::NarratorVolume volume;
  volume.configure(-18.0);
  volume.filmLevelDb = -23.0;
  uint64_t now_ms = 1000;
  for (auto _ : state) {
    const player_core::PcmLevels levels = meter.levels();
    benchmark::DoNotOptimize(volume.volume(levels, 150, 110, now_ms, false));
    now_ms += 200;
  }
}
BENCHMARK(BM_NarratorLevelMatchingStep);

}  // namespace
