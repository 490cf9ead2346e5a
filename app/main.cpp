// Process entry of TolvaneX: discards the standard streams (standard output stays for
// "--help" alone) and SDL's log, then runs the program. The program keeps no log.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "app/run.h"

namespace {

void DiscardLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

int main(int argc, char** argv) {
  const bool help_only = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  if (std::freopen("/dev/null", "w", stderr) == nullptr) return 1;
  if (!help_only && std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  SDL_LogSetOutputFunction(DiscardLog, nullptr);
  try {
    tl::app::run(argc, argv);
  } catch (const std::exception&) {
    return 1;
  }
  return 0;
}
