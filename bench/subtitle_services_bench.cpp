// Subtitle archives, the NapiProjekt check and the OpenSubtitles search.
// Goals: a 50 KiB archive and the archive whose thousands of entries share one 16 MiB
// stream each read in under 100 ms; a NapiProjekt check of a 4 GiB sparse movie against
// an immediate fake goes from start to record in under 150 ms (the movie's identity is
// computed anew every time); an OpenSubtitles search answered at once with 500 hits goes
// from start to results in under 50 ms; a hostile 32 MiB reply is read in under 1 s; the
// Napisy24 upload's cleanup and conversion of a 16 MiB subtitle full of advertisements
// take under 200 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/posix_subtitle_platform.h"
#include "subtitles/napiprojekt_client.h"
#include "subtitles/napisy24_text.h"
#include "subtitles/opensubtitles_client.h"
#include "subtitles/opensubtitles_xmlrpc.h"
#include "subtitles/service_addresses.h"
#include "subtitles/subtitle_archive.h"
#include "tests/subtitles/loopback_platform.h"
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

// The platform the program uses, with a service's own origin leading to a fake's route.
std::shared_ptr<const SubtitlePlatformServices> PlatformTo(const std::string& origin, const test::FakeServer& fake,
                                                           const std::string& route) {
  return test::LoopbackPlatform({origin}, fake.base_url(), std::make_shared<const std::string>(route));
}

void BM_NapiProjektCheckOfASparseMovie(benchmark::State& state) {
  test::TempDir dir;
  const fs::path subtitle = dir.Write("subtitle.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nTekst\r\n");
  test::FakeServer server("tests/subtitles/napiprojekt_fake.py", {"--subtitle", subtitle.string()});
  const auto platform = PlatformTo(NapiProjektBase(), server, "found");
  const fs::path movie = dir.path() / "Film.mkv";
  std::ofstream(movie) << "movie";
  fs::resize_file(movie, uint64_t{4} << 30);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new modification time makes the movie's identity be computed again.
    fs::last_write_time(movie, fs::file_time_type::clock::now() + std::chrono::seconds(++round));
    while (IsNapiProjektBusy()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    state.ResumeTiming();
    if (!StartNapiProjektCheck({movie.wstring()}, platform, {})) state.SkipWithError("refused");
    napiprojekt::Update update;
    while (!PopNapiProjektUpdate(&update)) std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (update.type != napiprojekt::UpdateType::kFound) state.SkipWithError("not found");
  }
  ShutdownNapiProjekt();
}
BENCHMARK(BM_NapiProjektCheckOfASparseMovie)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSubtitlesSearchOf500Hits(benchmark::State& state) {
  test::TempDir dir;
  test::FakeServer server("tests/subtitles/opensubtitles_fake.py", {"--zips", dir.path().string()});
  const auto platform = PlatformTo(OpenSubtitlesBase(), server, "many");
  const fs::path movie = dir.path() / "Movie.Name.2010.mkv";
  std::ofstream(movie) << "movie";
  fs::resize_file(movie, 1u << 20);
  for (auto _ : state) {
    state.PauseTiming();
    // The job that queued the last record may not have returned yet.
    while (IsOpenSubtitlesBusy()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    state.ResumeTiming();
    if (!StartOpenSubtitlesSearch({movie.wstring(), "u", "p", "pl"}, false, false, platform, {})) {
      state.SkipWithError("refused");
    }
    opensubtitles::Update update;
    while (!PopOpenSubtitlesUpdate(&update)) std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (update.results.size() != 500) state.SkipWithError("not every hit was read");
  }
  ShutdownOpenSubtitles();
}
BENCHMARK(BM_OpenSubtitlesSearchOf500Hits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadHostileSearchReply(benchmark::State& state) {
  const auto platform = player::platform::CreatePosixSubtitlePlatform({});
  std::string nested;
  for (int i = 0; i < 64; ++i) nested += "<struct>";
  nested += "<name>IDSubMovieFile</name><name>ZipDownloadLink</name><value>&#1114112;&&&&</value>";
  for (int i = 0; i < 64; ++i) nested += "</struct>";
  nested += "<name>IDSubMovieFile</name></struct>";
  std::string reply;
  while (reply.size() + nested.size() < (32u << 20)) reply += nested;
  for (auto _ : state) {
    benchmark::DoNotOptimize(opensubtitles_xmlrpc::ReadSearchHits(reply, 2010, *platform).size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadHostileSearchReply)->Unit(benchmark::kMillisecond);

void BM_CleanAndConvert16MiBSubtitle(benchmark::State& state) {
  setenv("LC_ALL", "pl_PL.UTF-8", 1);
  const auto platform = player::platform::CreatePosixSubtitlePlatform({});
  const std::string one(napisy24_text::kNapiProjektAdvertisement);
  const std::string cue = "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + one +
                          std::string(napisy24_text::kNapiProjektAdvertisementTail) +
                          "\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nZa\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 " + one + "\r\n\r\n";
  std::string subtitle;
  while (subtitle.size() + cue.size() <= (16u << 20)) subtitle += cue;
  for (auto _ : state) {
    std::string text = subtitle;
    napisy24_text::ReplaceAdvertisements(&text);
    const std::vector<uint8_t> bytes = platform->WideToAnsiBytes(platform->Utf8ToWide(text));
    if (bytes.empty()) state.SkipWithError("no conversion");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * subtitle.size()));
}
BENCHMARK(BM_CleanAndConvert16MiBSubtitle)->Unit(benchmark::kMillisecond);

}  // namespace
