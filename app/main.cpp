// Process entry of TolvaneX: discards the standard streams (standard output stays for
// "--help" alone) and SDL's log, then runs the program. The program keeps no log; a failure
// that ends it is named in one line on the standard error it was started with.
#include <SDL.h>
#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

#include "app/last_word.h"
#include "app/run.h"
#include "app/start_trace.h"
#include "platform/sdl_compat_desktop.h"

namespace {

void DiscardLog(void*, int, SDL_LogPriority, const char*) {}

// The program's windows are gone by now; SDL's own box needs none and waits for the user.
// Without a display nothing shows, and the line on standard error is all there is.
void ShowFailure(const char* text) {
  tl::sdlcompat::MessageBoxRequest request;
  request.title = "Tolvane";
  request.message = text;
  request.buttons = {{0, "OK", true, true}};
  int chosen = -1;
  (void)tl::sdlcompat::ShowInformationMessageBox(request, &chosen);
}

}  // namespace

int main(int argc, char** argv) {
  tl::app::MarkStartStep("main");
  // Pictures and decoder buffers are mapped each on its own and go back to the system when
  // freed. glibc's own threshold rises to the size of the first such block freed, after which
  // the next ones stay in its heaps: about 15 MB more resident memory at 1080p.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const bool help_only = argc == 2 && std::strcmp(argv[1], "--help") == 0;
  const tl::app::LastWord lastWord;
  if (std::freopen("/dev/null", "w", stderr) == nullptr ||
      (!help_only && std::freopen("/dev/null", "w", stdout) == nullptr)) {
    lastWord.Say(tl::app::FailureLine(std::system_error(errno, std::generic_category(), "/dev/null")));
    return 1;
  }
  SDL_LogSetOutputFunction(DiscardLog, nullptr);
  try {
    tl::app::run(argc, argv);
  } catch (const tl::app::SettingsUnusable& failure) {
    lastWord.Say(tl::app::FailureLine(failure));
    ShowFailure(failure.what());
    return 1;
  } catch (const std::exception& failure) {
    lastWord.Say(tl::app::FailureLine(failure));
    return 1;
  }
  return 0;
}
