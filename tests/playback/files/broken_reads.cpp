#include "tests/playback/files/broken_reads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

thread_local bool t_breaking = false;
thread_local bool t_brokeLast = false;
thread_local int t_broken = 0;

}  // namespace

// Every pread of the program comes here: on a thread with a BrokenReads, each is broken once.
extern "C" ssize_t pread(int fd, void* into, size_t length, off_t offset) {
  if (t_breaking && !std::exchange(t_brokeLast, true)) {
    ++t_broken;
    errno = EINTR;
    return -1;
  }
  t_brokeLast = false;
  return static_cast<ssize_t>(syscall(SYS_pread64, fd, into, length, offset));
}

namespace test {

BrokenReads::BrokenReads() {
  t_breaking = true;
  t_brokeLast = false;
  t_broken = 0;
}

BrokenReads::~BrokenReads() { t_breaking = false; }

int BrokenReads::broken() const { return t_broken; }

}  // namespace test
