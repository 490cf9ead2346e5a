// The table of the benchmarks that time our tool beside a reference command, and the
// ratio of each pair against its goal, printed after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace bench_media {

// Keeps the library's table and notes each run's seconds per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.iterations > 0 && !run.error_occurred) {
        std::string name = run.benchmark_name();
        name = name.substr(0, name.find('/'));
        seconds_[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
  }

  struct Pair {
    const char* job;
    const char* ours;
    const char* reference;
    double goal;  // ours / reference at most
  };

  void PrintRatios(std::span<const Pair> pairs) const {
    std::printf("\n%u cores\n", std::thread::hardware_concurrency());
    for (const auto& p : pairs) {
      const auto ours = seconds_.find(p.ours);
      const auto reference = seconds_.find(p.reference);
      if (ours == seconds_.end() || reference == seconds_.end()) {
        std::printf("%s: not measured\n", p.job);
        continue;
      }
      const double ratio = ours->second / reference->second;
      std::printf("%s: ours %.3f s, ffmpeg %.3f s, ratio %.2f (goal <= %.2f): %s\n", p.job, ours->second,
                  reference->second, ratio, p.goal, ratio <= p.goal ? "met" : "NOT met");
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace bench_media
