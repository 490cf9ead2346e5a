// Subtitle archives and the NapiProjekt check.
// Goals: a 50 KiB archive and the archive whose thousands of entries share one 16 MiB
// stream each read in under 100 ms; a NapiProjekt check of a 4 GiB sparse movie against
// an immediate fake goes from start to record in under 150 ms (the movie's identity is
// computed anew every time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/posix_subtitle_platform.h"
#include "subtitles/napiprojekt_client.h"
#include "subtitles/service_addresses.h"
#include "subtitles/subtitle_archive.h"
#include "tests/subtitles/subtitle_archive_fixtures.h"
#include "tests/support/fake_server.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace player::core::subtitle_services;

void ReadArchive(benchmark::State& state, const char* fixture, bool expected) {
  const std::vector<uint8_t> archive = test::SubtitleArchive(fixture);
  for (auto _ : state) {
    SubtitleArchiveEntry entry;
    if (ReadSubtitleArchive(archive.data(), archive.size(), nullptr, &entry) != expected) {
      state.SkipWithError("unexpected result");
    }
    benchmark::DoNotOptimize(entry.data.data());
  }
}
void BM_ReadArchive50KiB(benchmark::State& state) { ReadArchive(state, "fifty_kib", true); }
void BM_ReadSharedStreamArchive(benchmark::State& state) { ReadArchive(state, "shared_stream", false); }
BENCHMARK(BM_ReadArchive50KiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSharedStreamArchive)->Unit(benchmark::kMillisecond);

void BM_NapiProjektCheckOfASparseMovie(benchmark::State& state) {
  test::TempDir dir;
  const fs::path subtitle = dir.Write("subtitle.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nTekst\r\n");
  test::FakeServer server("tests/subtitles/napiprojekt_fake.py", {"--subtitle", subtitle.string()});
  const std::string fake = server.base_url() + "/found";
  const auto platform = player::platform::CreatePosixSubtitlePlatform([fake](const player::platform::HttpRequest& request) {
    std::string url(request.url);
    url = fake + url.substr(NapiProjektBase().size());
    player::platform::HttpRequest copy = request;
    copy.url = url;
    return player::platform::SendHttpRequest(copy);
  });
  const fs::path movie = dir.path() / "Film.mkv";
  std::ofstream(movie) << "movie";
  fs::resize_file(movie, uint64_t{4} << 30);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new modification time makes the movie's identity be computed again.
    fs::last_write_time(movie, fs::file_time_type::clock::now() + std::chrono::seconds(++round));
    state.ResumeTiming();
    if (!StartNapiProjektCheck({movie.wstring()}, platform, {})) state.SkipWithError("refused");
    napiprojekt::Update update;
    while (!PopNapiProjektUpdate(&update)) std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (update.type != napiprojekt::UpdateType::kFound) state.SkipWithError("not found");
  }
  ShutdownNapiProjekt();
}
BENCHMARK(BM_NapiProjektCheckOfASparseMovie)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
