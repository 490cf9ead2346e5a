// Media fingerprints of a 4 GiB sparse file and a 200 MB file: bytes read per
// fingerprint (the bound is 10 MiB + 64 KiB for files above 10 MiB) and the time of one
// fingerprint beside md5sum over the same first 10 MiB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "playback/files/media_fingerprint.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint64_t kBound = 10485760 + 65536;

const test::TempDir& Folder() {
  static test::TempDir dir;
  return dir;
}

// A sparse file only gets its length set, so its content reads as zeros and takes no writing.
// Otherwise pseudo-random data from a fixed seed is written in 1 MiB chunks, refilled before each
// write.
std::string MakeFile(const std::string& name, off_t size, bool sparse) {
  const std::string path = (Folder().path() / name).string();
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  if (sparse) {
    if (ftruncate(fd, size) != 0) std::perror("ftruncate");
  } else {
    std::mt19937_64 rng(3);
    std::string chunk(1 << 20, '\0');
    for (off_t done = 0; done < size; done += static_cast<off_t>(chunk.size())) {
      for (size_t i = 0; i + 8 <= chunk.size(); i += 8) {
        const uint64_t v = rng();
        chunk.replace(i, 8, reinterpret_cast<const char*>(&v), 8);
      }
      // The last write is cut to what remains: 200000000 bytes take 190 full chunks and then
      // 770560 bytes.
      const size_t n = static_cast<size_t>(std::min<off_t>(size - done, static_cast<off_t>(chunk.size())));
      if (write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) std::perror("write");
    }
  }
  close(fd);
  return path;
}

const std::string& SparseFile() {
  // The shift is done in off_t because 4 << 30 does not fit in an int.
  static const std::string path = MakeFile("sparse_4gib.mkv", off_t{4} << 30, true);
  return path;
}

const std::string& FullFile() {
  static const std::string path = MakeFile("full_200mb.mkv", 200000000, false);
  return path;
}

// A new modification time makes the next lookup hash the file again.
void Touch(const std::string& path) {
  // The counter is shared by all calls and rises by one second each time, so no time repeats
  // within a run, whichever file is touched.
  static time_t seconds = 1000000000;
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ++seconds;
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Times media_fingerprint::Get alone: touching the file and reading the process's byte counter
// happen while the timer is paused. Callers pass the path as an argument, so the file is made
// before the loop starts.
void Fingerprint(benchmark::State& state, const std::string& path) {
  const std::wstring wide(path.begin(), path.end());
  uint64_t read_total = 0;
  uint64_t read_max = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Touch(path);
    const uint64_t before = test::BytesReadByProcess();
    state.ResumeTiming();
    auto fp = media_fingerprint::Get(wide);
    state.PauseTiming();
    // The counter covers the whole process and only grows, so the difference around the call is
    // what that one fingerprint read.
    const uint64_t read = test::BytesReadByProcess() - before;
    read_total += read;
    // The largest single reading is held to the bound, so one excessive read cannot hide in an
    // average.
    read_max = std::max(read_max, read);
    if (!fp) state.SkipWithError("no fingerprint");
    state.ResumeTiming();
  }
  state.counters["bytes_read_max"] = static_cast<double>(read_max);
  state.counters["bytes_read_bound"] = static_cast<double>(kBound);
  // With the allowance the limit is 10551296 + 4096 = 10555392 bytes; the counter shows 1 up to
  // that value and 0 above it.
  state.counters["within_bound"] = read_max <= kBound + 4096 ? 1 : 0;  // 4 KiB: /proc/self/io itself
  (void)read_total;
}

void BM_FingerprintSparse4GiB(benchmark::State& state) { Fingerprint(state, SparseFile()); }
void BM_Fingerprint200MB(benchmark::State& state) { Fingerprint(state, FullFile()); }

// The first 10 MiB are copied out once, before the loop, so dd is not timed. Each iteration does
// include starting the md5sum process, which the fingerprint benchmarks have no counterpart for.
void BM_Md5sumFirst10MiB(benchmark::State& state) {
  static const std::string ten = [] {
    const std::string path = (Folder().path() / "first_10mib.bin").string();
    test::RunProcess({"dd", "if=" + FullFile(), "of=" + path, "bs=1048576", "count=10", "status=none"});
    return path;
  }();
  for (auto _ : state) {
    if (test::RunProcess({"md5sum", ten}).exit_code != 0) state.SkipWithError("md5sum failed");
  }
}

}  // namespace

BENCHMARK(BM_FingerprintSparse4GiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fingerprint200MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5sumFirst10MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
