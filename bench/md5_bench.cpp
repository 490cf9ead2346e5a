// MD5 throughput of our primitives beside the md5sum tool on the same 64 MiB file
// (read from the page cache by both), with their ratio; the goal is at least 0.9.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/md5.h"
#include "platform/read_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

// The size is an exact multiple of the chunk, so hashing takes 64 full reads and the loop needs no
// shorter last one. A size that is not a multiple would make the last ReadExact ask for bytes past
// the end.
constexpr size_t kSize = 64 * 1024 * 1024;
constexpr size_t kChunk = 1024 * 1024;

const test::TempDir& Folder() {
  static test::TempDir dir;
  return dir;
}

// The lambda runs on the first call only, so both benchmarks hash one file. The fixed seed gives
// the same bytes in every run.
const std::filesystem::path& SampleFile() {
  static const std::filesystem::path path = [] {
    std::string bytes(kSize, '\0');
    std::mt19937_64 rng(99);
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const uint64_t v = rng();
      std::memcpy(&bytes[i], &v, 8);
    }
    return Folder().Write("sample.bin", bytes);
  }();
  return path;
}

// Zero means no throughput was noted. main prints the ratio only when both are above zero, so a
// filter that runs one benchmark gives no ratio.
double g_ours = 0;
double g_md5sum = 0;

void BM_Md5OfFile(benchmark::State& state) {
  // Asking for the path before the loop keeps the making of the file out of the timing.
  const std::wstring path = SampleFile().wstring();
  std::vector<char> buf(kChunk);
  for (auto _ : state) {
    auto file = player::platform::OpenSharedDiskFile(path);
    auto md5 = player::platform::CreateMd5();
    for (size_t done = 0; done < kSize; done += kChunk) {
      if (!file->ReadExact(buf.data(), kChunk) || !md5->Update(buf.data(), kChunk)) {
        // Leaving here skips SetBytesProcessed, so the run has no bytes_per_second counter and
        // RatioReporter passes over it.
        state.SkipWithError("read or hash failed");
        return;
      }
    }
    std::array<uint8_t, 16> digest{};
    md5->Finish(digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Md5sumTool(benchmark::State& state) {
  const std::string path = SampleFile().string();
  for (auto _ : state) {
    const auto r = test::RunProcess({"md5sum", path});
    if (r.exit_code != 0) {
      state.SkipWithError("md5sum failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// Keeps the table the library prints and notes each throughput for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Run names carry suffixes such as the minimum time, so they are matched by prefix: rfind with
  // position 0 can match only at the start.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (it == run.counters.end()) continue;
      if (run.benchmark_name().rfind("BM_Md5OfFile", 0) == 0) g_ours = it->second;
      if (run.benchmark_name().rfind("BM_Md5sumTool", 0) == 0) g_md5sum = it->second;
    }
  }
};

}  // namespace

// Wall time is needed because md5sum works in a child process, whose CPU time is not charged to
// this one.
BENCHMARK(BM_Md5OfFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Md5sumTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (g_ours > 0 && g_md5sum > 0) {
    // The verdict uses the unrounded ratio: 600 against 640 MiB/s is 0.9375, printed as 0.94 and
    // met, while 0.896 prints as 0.90 and is not met.
    const double ratio = g_ours / g_md5sum;
    std::printf("MD5 throughput: ours %.0f MiB/s, md5sum %.0f MiB/s, ratio %.2f (goal >= 0.90): %s\n",
                g_ours / (1 << 20), g_md5sum / (1 << 20), ratio, ratio >= 0.9 ? "met" : "NOT met");
  }
  return 0;
}
