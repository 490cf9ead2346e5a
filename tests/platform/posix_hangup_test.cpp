#include "platform/posix_hangup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// What SDL does with SIGTERM, as far as the test can see: the request is noted and the
// program ends on its own.
volatile sig_atomic_t terminate_requested = 0;
void NoteTerminate(int) { terminate_requested = 1; }

// Each case in a process of its own: the handlers are the process's. The process ends with
// 3 when the hangup came as a request to terminate, 4 when the hangup passed without one.
[[noreturn]] void HangUp(bool startedIgnoringHangups) {
  signal(SIGTERM, NoteTerminate);
  signal(SIGHUP, startedIgnoringHangups ? SIG_IGN : SIG_DFL);
  player::platform::EndOnHangupAsOnTerminate();
  // With one thread, a signal the process sends itself is handled before the sending returns.
  raise(SIGHUP);
  _exit(terminate_requested != 0 ? 3 : 4);
}

TEST(PosixHangupDeathTest, AHangupIsARequestToTerminateUnlessTheProgramWasStartedIgnoringIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(HangUp(false), testing::ExitedWithCode(3), "") << "the default action would end it by the signal";
  EXPECT_EXIT(HangUp(true), testing::ExitedWithCode(4), "") << "started under nohup";
}

}  // namespace
