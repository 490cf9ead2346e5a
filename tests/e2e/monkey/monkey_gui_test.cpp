// The monkey's fixed seeds, each for a bounded time, in every run of the test command.
// `tools/monkey.sh SEED [SECONDS [EVENTS]]` runs one seed instead (TL_MONKEY_SEED,
// TL_MONKEY_SECONDS, TL_MONKEY_EVENTS), as long as wanted, and replays a failed run by its seed
// and event count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/monkey/monkey_run.h"

namespace {

using namespace std::chrono_literals;

monkey::RunOptions Options(uint64_t seed, std::chrono::seconds duration) {
  monkey::RunOptions options;
  options.seed = seed;
  options.duration = duration;
  options.artifacts = std::filesystem::path(TL_BINARY_DIR) / "monkey-artifacts";
  return options;
}

class Monkey : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Monkey, EveryCheckHoldsAfterEveryBatch) {
  if (std::getenv("TL_MONKEY_SEED") != nullptr) GTEST_SKIP() << "tools/monkey.sh runs its own seed";
  const monkey::RunResult result = monkey::Run(Options(GetParam(), 45s));
  if (!result.failure.empty()) ADD_FAILURE() << result.failure;
  std::printf("monkey seed %llu (%s): %d events\n", static_cast<unsigned long long>(GetParam()), result.plan.c_str(),
              result.events);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Values(1, 2, 3, 4, 5));

TEST(MonkeyOfTheCommandLine, RunsTheSeedItIsGiven) {
  const char* seed = std::getenv("TL_MONKEY_SEED");
  if (seed == nullptr) GTEST_SKIP() << "no TL_MONKEY_SEED";
  const char* seconds = std::getenv("TL_MONKEY_SECONDS");
  const char* events = std::getenv("TL_MONKEY_EVENTS");
  monkey::RunOptions options =
      Options(std::strtoull(seed, nullptr, 10), std::chrono::seconds(seconds ? std::atoi(seconds) : 60));
  if (events != nullptr) options.max_events = std::atoi(events);
  const monkey::RunResult result = monkey::Run(options);
  if (!result.failure.empty()) ADD_FAILURE() << result.failure;
  std::printf("monkey seed %s (%s): %d events\n", seed, result.plan.c_str(), result.events);
}

}  // namespace
