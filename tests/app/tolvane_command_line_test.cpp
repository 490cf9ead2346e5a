// The real program's command line, with no X display: "--help" and every refusal end the
// program before any window could exist.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/tolvane_program.h"
#include "tests/support/process.h"

namespace {

TEST(TolvaneCommandLine, HelpPrintsTheTwoUsageLinesAndExitsWithZero) {
  const auto result = test::RunProcess({"env", "-u", "DISPLAY", test::TolvaneProgram().string(), "--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            "Tolvane [--media <file>] [--subtitle <file>] [--video-decode auto|cpu|hardware] [--sdr]\n"
            "Host SDL/Metal. Spacja: pauza, strzałki: przewijanie. F2: Setup, F3: URL, F11: pełny ekran.\n");
}

TEST(TolvaneCommandLine, RefusalsExitWithOneAndPrintNothing) {
  test::TolvaneHome home;
  const std::vector<std::vector<std::string>> refused = {
      {"--media"},
      {"film.mkv"},
      {"--video-decode", "HARDWARE"},
      {"--assets", home.path().string()},  // no fmx/UnitMain.fmx there
      {"--sdr", "--help"},                 // "--help" not alone: its text is discarded, status 0
  };
  for (const auto& arguments : refused) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", test::TolvaneProgram().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto started = std::chrono::steady_clock::now();
    const auto result = test::RunProcess(argv, true);
    const bool help = arguments.back() == "--help";
    EXPECT_EQ(result.exit_code, help ? 0 : 1) << arguments.front();
    EXPECT_EQ(result.output, "") << arguments.front();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << arguments.front();
  }
}

}  // namespace
