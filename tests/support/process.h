// Running helper programs from tests (ffmpeg, md5sum, python3, Xvfb) without a shell.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

struct ProcessResult {
  int exit_code = -1;  // -1 when the program could not be started or was killed
  std::string output;  // standard output; standard error is discarded unless merged
  std::string errors;  // standard error, only from RunProcessApart
};

// The system's Python for the fakes and fixture scripts: a version manager's shim in PATH
// costs a second or more of processor time per start, which a busy machine stretches to tens.
const std::string& Python3();

// Runs argv[0] (searched in PATH) to completion. Blocks the caller.
ProcessResult RunProcess(const std::vector<std::string>& argv, bool merge_stderr = false);
// The same with standard error kept apart in `errors`.
ProcessResult RunProcessApart(const std::vector<std::string>& argv);

// Bytes this process has read so far (every read and pread), from the kernel's counter in
// /proc/self/io; 0 when the counter cannot be read.
uint64_t BytesReadByProcess();
// The same for the calling thread alone (/proc/thread-self/io): other threads' reads do
// not count.
uint64_t BytesReadByThisThread();

// A started child whose standard output is readable through a pipe; killed (SIGTERM,
// then SIGKILL) and reaped by the destructor.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Reads one line of the child's output; empty when the child closed it or
  // nothing came within timeout_ms.
  std::string ReadLine(int timeout_ms);
  // True while the child has not exited.
  bool Running();
  void Stop();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;  // Running saw the exit: pid_ no longer names our child
  int out_fd_ = -1;
  std::string buffered_;
};

}  // namespace test
