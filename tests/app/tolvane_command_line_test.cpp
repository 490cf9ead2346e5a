// The real program's command line, with no X display: "--help" and every refusal end the
// program before any window could exist.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/tolvane_program.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace {

TEST(TolvaneCommandLine, HelpPrintsTheTwoUsageLinesAndExitsWithZero) {
  const auto result = test::RunProcess({"env", "-u", "DISPLAY", test::TolvaneProgram().string(), "--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            "Tolvane [--media <file>] [--subtitle <file>] [--video-decode auto|cpu|hardware] [--sdr]\n"
            "Host SDL/Metal. Spacja: pauza, strzałki: przewijanie. F2: Setup, F3: URL, F11: pełny ekran.\n");
}

// A failure that ends the program is named in one line on standard error, the only thing
// it ever writes there; standard output stays silent.
TEST(TolvaneCommandLine, EachRefusalIsNamedInOneLineOnStandardError) {
  test::TolvaneHome home;
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {{"--media"}, 1, "Tolvane: Nieznany lub niepełny argument: --media\n"},
      {{"film.mkv"}, 1, "Tolvane: Nieznany lub niepełny argument: film.mkv\n"},
      {{"--bogus", "--media", "x.mkv"}, 1, "Tolvane: Nieznany lub niepełny argument: --bogus\n"},
      {{"--bo\ngus"}, 1, "Tolvane: Nieznany lub niepełny argument: --bo gus\n"},
      {{"--video-decode", "HARDWARE"}, 1, "Tolvane: --video-decode: wybierz auto, cpu albo hardware\n"},
      // no fmx/UnitMain.fmx there
      {{"--assets", home.path().string()}, 1, "Tolvane: Podaj --assets wskazujące źródłowy Player/assets\n"},
      {{"--media", "x.mkv"}, 1, "Tolvane: cannot open the display\n"},
      {{"--sdr", "--help"}, 0, ""},  // "--help" not alone: its text is discarded
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", test::TolvaneProgram().string()};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const auto started = std::chrono::steady_clock::now();
    const auto result = test::RunProcessApart(argv);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments.front();
    EXPECT_EQ(result.errors, c.errors) << c.arguments.front();
    EXPECT_EQ(result.output, "") << c.arguments.front();
    EXPECT_LT(std::chrono::steady_clock::now() - started, test::kHangBound) << c.arguments.front();
  }
}

}  // namespace
