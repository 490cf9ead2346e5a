// Reading a PLS document of 9,999 entries (the largest number a PLS entry may carry).
// Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/playlist_documents.h"
#include "tests/core/fake_playlist_services.h"

namespace {

// A UTF-8 byte order mark, CRLF line ends and Polish letters in addresses and titles give the
// parser more than plain ASCII to read.
std::vector<uint8_t> LargePls() {
  std::string text = "\xEF\xBB\xBF[playlist]\r\n";
  for (int n = 1; n <= 9999; ++n) {
    const std::string i = std::to_string(n);
    text += "File" + i + "=http://radio.example/stations/zażółć-" + i + ".mp3?quality=high\r\n";
    text += "Title" + i + "=Stacja numer " + i + " – gęśla jaźń\r\n";
    text += "Length" + i + "=-1\r\n";
  }
  text += "NumberOfEntries=9999\r\nVersion=2\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

void BM_ReadPls9999(benchmark::State& state) {
  // Built once, outside the timed loop, so only the parsing is measured.
  const std::vector<uint8_t> bytes = LargePls();
  test::FakePlaylistServices services;
  std::vector<player_core::PlaylistItem> items;
  for (auto _ : state) {
    const bool ok = player_core::ParsePlaylistBytes(services, L"/home/user/.config/Tolvane/list.pls", bytes, &items);
    benchmark::DoNotOptimize(ok);
    // The same vector is passed each time without being cleared here, so this also catches a
    // parser that appends: the second pass would then hold 19,998 items.
    if (items.size() != 9999) state.SkipWithError("not every entry was read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadPls9999)->Unit(benchmark::kMillisecond);

}  // namespace
