#include "platform/posix_hangup.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace player::platform {
namespace {

void TerminateOnHangup(int) {
  const int saved = errno;  // kill may set it; the interrupted code may read it
  kill(getpid(), SIGTERM);
  errno = saved;
}

}  // namespace

void EndOnHangupAsOnTerminate() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction hangup {};
  hangup.sa_handler = TerminateOnHangup;
  sigemptyset(&hangup.sa_mask);
  hangup.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &hangup, nullptr);
}

}  // namespace player::platform
