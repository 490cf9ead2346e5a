// The program's life: the command line, the application root, its loop and its shutdown.
#include "app/run.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/command_line.h"
#include "app/root.h"

namespace tl::app {

void run(int argc, char** argv) {
  CommandLine commandLine = ParseCommandLine(argc, argv);
  if (commandLine.help) {
    std::fwrite(kUsageText.data(), 1, kUsageText.size(), stdout);
    std::fflush(stdout);
    return;
  }
  // A name given relatively is stored for resuming and the recent files: it must still name
  // the file when the program is started from another folder. Without a folder (removed
  // under the program) the names stay as given.
  std::error_code noFolder;
  MakeLocalNamesAbsolute(commandLine, std::filesystem::current_path(noFolder).native());
  Root root(commandLine);
  root.RunLoop();
  root.Shutdown();
}

}  // namespace tl::app
