// The program's life: the command line, the application root, its loop and its shutdown.
#include "app/run.h"

#include <cstdio>

#include "app/command_line.h"
#include "app/root.h"

namespace tl::app {

void run(int argc, char** argv) {
  const CommandLine commandLine = ParseCommandLine(argc, argv);
  if (commandLine.help) {
    std::fwrite(kUsageText.data(), 1, kUsageText.size(), stdout);
    std::fflush(stdout);
    return;
  }
  Root root(commandLine);
  root.RunLoop();
  root.Shutdown();
}

}  // namespace tl::app
