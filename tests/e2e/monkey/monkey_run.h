// One seeded monkey run of the whole program: TolvaneX under a private X server with openbox,
// a private home and settings folder, a media folder of odd names, fed the seed's event stream
// in batches, with the checks after every batch and at the end. Power actions, the browser and
// the file dialogs reach fakes only: the system bus points nowhere, so no power action is
// offered or carried out, and xdg-open and zenity on PATH are scripts that do nothing.
//
//   monkey::RunOptions options;
//   options.seed = 7;
//   const monkey::RunResult result = monkey::Run(options);  // result.failure empty: passed
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace monkey {

struct RunOptions {
  uint64_t seed = 1;
  std::chrono::seconds duration{60};  // batches start until this has passed
  int max_events = -1;                // a replay may stop after as many events as the run it repeats
  std::filesystem::path artifacts;    // where a failure leaves its screenshots and event log
};

struct RunResult {
  std::string failure;  // empty when every check held
  std::string plan;     // the scale, the first media and whether SIGTERM ends the run
  int events = 0;       // events played
  std::string replay;   // the command that replays the run
};

RunResult Run(const RunOptions& options);

}  // namespace monkey
