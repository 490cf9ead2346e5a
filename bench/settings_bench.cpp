// Loading and saving the settings with full lists and 1,000 resume points, on the Linux
// settings services over a private folder. Goal: under 5 ms for each.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/posix_settings_services.h"
#include "settings/resume_store.h"
#include "settings/settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

using player_setup::State;

// Files and state shared by the benchmarks: ten entries in each list and 1,000 resume points,
// saved once so that there is something to load.
struct Fixture {
  Fixture()
      : services((folder.path() / "assets").wstring(), (folder.path() / "config").wstring()) {
    folder.Write("assets/Lang/english.ini", "[Runtime]\nPlayVideoFirst=Open a movie first.\n");
    player_setup::core::Load(services, &state, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < 10; ++i) {
      const std::wstring media = (folder.path() / ("recent " + std::to_string(i) + ".mkv")).wstring();
      folder.Write("recent " + std::to_string(i) + ".mkv", "x");
      state.recent_files.push_back(media);
      state.playback_history.push_back(L"/media/history/episode " + std::to_wstring(i) + L".mkv");
      state.url_history.push_back(L"https://example.invalid/stream/" + std::to_wstring(i));
    }
    state.auto_resume = true;
    for (int i = 0; i < 1000; ++i) {
      // Each film gets its own position, 60000 + i, so film 999 is at 60999, the value
      // BM_LoadResumePosition expects.
      player_setup::core::RecordResumePoint(
          services, state, L"/media/films/a rather long folder name/film " + std::to_wstring(i) + L".mkv",
          60000 + i, 7200000);
    }
    // Puts the filled lists on the disk, where BM_LoadSettings reads them.
    player_setup::core::Save(services, &state, nullptr, nullptr, L"/media/films/now.mkv", 1000, 7200000, true);
  }
  // Must stay declared before `services`: members are initialised in this order, and the services
  // are built from the folder's path.
  test::TempDir folder;
  player::platform::PosixSettingsServices services;
  State state;
};

Fixture& Shared() {
  // Built at the first call, which each benchmark makes before its loop, so the set-up is not
  // timed and runs once for all of them.
  static Fixture fixture;
  return fixture;
}

void BM_LoadSettings(benchmark::State& run) {
  Fixture& f = Shared();
  for (auto _ : run) {
    // A fresh state in each pass, so the ten recent files counted below can only come from this
    // load.
    State state;
    benchmark::DoNotOptimize(
        player_setup::core::Load(f.services, &state, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    if (state.recent_files.size() != 10) run.SkipWithError("the recent files did not load");
  }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

// A save with a resume point rewrites both files, each flushed to the disk before its rename.
void BM_SaveSettingsWithResumePoint(benchmark::State& run) {
  Fixture& f = Shared();
  // Raised before each save (1001, 1002 and so on), so no save repeats the position of the one
  // before.
  int64_t position = 1000;
  for (auto _ : run) {
    if (!player_setup::core::Save(f.services, &f.state, nullptr, nullptr, L"/media/films/now.mkv",
                                  ++position, 7200000, true)) {
      run.SkipWithError("the save failed");
    }
  }
}
BENCHMARK(BM_SaveSettingsWithResumePoint)->Unit(benchmark::kMillisecond);

void BM_LoadResumePosition(benchmark::State& run) {
  Fixture& f = Shared();
  for (auto _ : run) {
    // Reset in each pass, so a lookup that finds nothing cannot pass the check with the value of
    // an earlier one.
    int64_t position = 0;
    benchmark::DoNotOptimize(player_setup::core::LoadResumePosition(
        f.services, &f.state, L"/media/films/a rather long folder name/film 999.mkv", &position));
    if (position != 60999) run.SkipWithError("the resume point was not found");
  }
}
BENCHMARK(BM_LoadResumePosition)->Unit(benchmark::kMillisecond);

}  // namespace
