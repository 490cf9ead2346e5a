#include "platform/process_runner.h"

#include <array>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/utf8_codec.h"

extern char** environ;

namespace player::platform {
namespace {

[[noreturn]] void ThrowSystemError(const char* what, int error_number) {
  throw std::system_error(error_number, std::generic_category(), what);
}

// Owns one descriptor; closes it on every way out.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  FileDescriptor read_end;
  FileDescriptor write_end;
};

// A descriptor 0, 1 or 2 would be overwritten when the child redirects its standard
// output and error, so such an end moves to 3 or above. Takes ownership of `fd`.
FileDescriptor AboveStandardStreams(int fd) {
  if (fd > STDERR_FILENO) return FileDescriptor(fd);
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  close(fd);
  if (moved < 0) ThrowSystemError("fcntl(F_DUPFD_CLOEXEC)", error);
  return FileDescriptor(moved);
}

// pipe2 sets close-on-exec atomically, so a child that another thread forks between
// creating the pipe and marking it cannot inherit an end.
Pipe CreatePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) ThrowSystemError("pipe", errno);
  Pipe pipe;
  try {
    pipe.read_end = AboveStandardStreams(fds[0]);
  } catch (const std::system_error&) {
    close(fds[1]);
    throw;
  }
  pipe.write_end = AboveStandardStreams(fds[1]);
  return pipe;
}

// A kept byte of a name that is no UTF-8 (platform/utf8_codec.h) goes to the program as that
// byte, so a file name reaches it as the file system knows it.
std::string ToUtf8(const std::wstring& text, const char* message, bool allow_empty) {
  if (text.find(L'\0') != std::wstring::npos) throw std::invalid_argument(message);
  std::string utf8 = tl::platform::WideToName(text);
  if (utf8.empty()) {
    if (text.empty() && allow_empty) return utf8;
    throw std::invalid_argument(message);
  }
  if (tl::platform::NameToWide(utf8) != text) throw std::invalid_argument(message);
  return utf8;
}

// Repeats while interrupted; false with errno on any other error.
bool WaitForChild(pid_t pid, int& status) {
  for (;;) {
    if (waitpid(pid, &status, 0) == pid) return true;
    if (errno != EINTR) return false;
  }
}

void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  const int saved = errno;
  WaitForChild(pid, status);
  errno = saved;
}

void DrainPipe(FileDescriptor fd, const ProcessOutputSink& sink, std::exception_ptr& failure) {
  try {
    std::array<char, 4096> buffer;
    for (;;) {
      const ssize_t n = read(fd.get(), buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowSystemError("read(process pipe)", errno);
      }
      if (sink) sink(std::string(buffer.data(), static_cast<size_t>(n)));
    }
  } catch (...) {
    // Kept and rethrown by the caller once the program has ended.
    failure = std::current_exception();
  }
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunProcessCapture(const std::wstring& program, const std::vector<std::wstring>& arguments,
                      const ProcessOutputSink& on_output, const ProcessOutputSink& on_error) {
  return RunProcessCaptureWithPid(program, arguments, on_output, on_error, {});
}

int RunProcessCaptureWithPid(const std::wstring& program, const std::vector<std::wstring>& arguments,
                             const ProcessOutputSink& on_output, const ProcessOutputSink& on_error,
                             const ProcessStartedSink& on_started) {
  std::vector<std::string> texts;
  texts.reserve(arguments.size() + 1);
  texts.push_back(ToUtf8(program, "invalid executable path", false));
  for (const std::wstring& argument : arguments)
    texts.push_back(ToUtf8(argument, "invalid process argument", true));
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  Pipe out = CreatePipe();
  Pipe err = CreatePipe();

  // posix_spawn starts the program without copying the parent's page tables as fork would:
  // for a player with hundreds of megabytes mapped that copy stalls its other threads, the
  // decoders among them. An exec failure comes back as its result.
  posix_spawn_file_actions_t actions;
  int result = posix_spawn_file_actions_init(&actions);
  if (result != 0) ThrowSystemError("posix_spawn_file_actions_init", result);
  result = posix_spawn_file_actions_adddup2(&actions, out.write_end.get(), STDOUT_FILENO);
  if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, err.write_end.get(), STDERR_FILENO);
  pid_t pid = -1;
  if (result == 0) result = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) ThrowSystemError("execv", result);

  out.write_end.Close();
  err.write_end.Close();

  std::exception_ptr output_failure;
  std::exception_ptr error_failure;
  std::thread output_reader;
  std::thread error_reader;
  try {
    if (on_started) on_started(pid);
    output_reader = std::thread(DrainPipe, std::move(out.read_end), std::cref(on_output),
                                std::ref(output_failure));
    error_reader = std::thread(DrainPipe, std::move(err.read_end), std::cref(on_error),
                               std::ref(error_failure));
  } catch (...) {
    KillAndReap(pid);
    out.read_end.Close();
    err.read_end.Close();
    if (output_reader.joinable()) output_reader.join();
    throw;
  }

  std::exception_ptr wait_failure;
  int status = 0;
  if (!WaitForChild(pid, status)) {
    const int error = errno;
    KillAndReap(pid);
    wait_failure = std::make_exception_ptr(
        std::system_error(error, std::generic_category(), "waitpid"));
  }
  output_reader.join();
  error_reader.join();
  if (wait_failure) std::rethrow_exception(wait_failure);
  if (output_failure) std::rethrow_exception(output_failure);
  if (error_failure) std::rethrow_exception(error_failure);
  return ExitCode(status);
}

}  // namespace player::platform
