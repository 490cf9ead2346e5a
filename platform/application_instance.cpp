/*
 * Starts another copy of the running program, or any given program, on a detached thread and
 * reports the outcome through a callback. OpenApplicationInstance finds the program's own path and
 * passes it to LaunchApplicationInstance, which checks the strings, spawns, reports and then waits
 * for the child. Launches share no state: each thread works on its own copies of the strings.
 */
#include "platform/application_instance.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace tl::platform {

namespace {

std::string RunningProgramPath() {
  std::string path(4096, '\0');
  // readlink adds no terminating NUL and does not report a cut path, so a result that fills all
  // 4096 bytes counts as failed; 4095 is the longest accepted.
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  return path;
}

std::string ErrorText(int error) { return std::generic_category().message(error); }

// posix_spawn reports a failed exec as its own result (glibc waits for the child's exec).
int Spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid) {
  // The pointers borrow the strings' own buffers, so program and arguments must stay unchanged
  // until posix_spawn returns.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  int result = posix_spawn_file_actions_init(&actions);
  if (result != 0) return result;
  result = posix_spawnattr_init(&attributes);
  if (result != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return result;
  }
  // The new instance owes the running one nothing: not its open descriptors, not its
  // blocked or ignored signals, not its terminal session.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  // Each step runs only while result is still 0, so the first error is the one returned, and both
  // objects are destroyed either way.
  if (result == 0) result = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (result == 0) result = posix_spawnattr_setsigmask(&attributes, &none);
  if (result == 0) result = posix_spawnattr_setsigdefault(&attributes, &all);
  if (result == 0) {
    result = posix_spawnattr_setflags(&attributes,
                                      POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  }
  if (result == 0) result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

void Reap(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait before the child has ended; only then is it repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// A C string ends at its first NUL, so such a text would reach the child cut short.
bool HoldsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

void OpenApplicationInstance(const std::vector<std::string>& arguments, InstanceCompletion completion) {
  const std::string program = RunningProgramPath();
  if (program.empty()) {
    // errno belongs to the calling thread, so it is read before the new thread starts.
    const int error = errno;
    std::thread([completion = std::move(completion), error] {
      if (completion) completion(0, ErrorText(error != 0 ? error : ENOENT));
    }).detach();
    return;
  }
  LaunchApplicationInstance(program, arguments, std::move(completion));
}

void LaunchApplicationInstance(const std::string& program, const std::vector<std::string>& arguments,
                               InstanceCompletion completion) {
  std::thread([program, arguments, completion = std::move(completion)] {
    bool valid = !program.empty() && !HoldsNul(program);
    for (const auto& argument : arguments) valid = valid && !HoldsNul(argument);
    if (!valid) {
      if (completion) completion(0, "invalid process argument");
      return;
    }
    pid_t pid = 0;
    const int result = Spawn(program, arguments, pid);
    if (result != 0) {
      if (completion) completion(0, ErrorText(result));
      return;
    }
    // Reported before reaping, because Reap blocks until the child ends.
    if (completion) completion(static_cast<int32_t>(pid), std::string());
    Reap(pid);
  }).detach();
}

}  // namespace tl::platform
