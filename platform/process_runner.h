// Runs one external program directly (never through a shell) and streams its output.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace player::platform {

using ProcessOutputSink = std::function<void(const std::string& chunk)>;
// Told the started program's process id, on the calling thread, before the wait.
using ProcessStartedSink = std::function<void(pid_t pid)>;

// Starts `program` by its path (no PATH search, no shell) with `arguments` after it,
// the caller's environment and standard input, and blocks until it has ended and both
// output streams are drained. Each chunk (at most 4096 bytes, not split at line ends)
// goes to `on_output` or `on_error` on one of two reading threads, concurrently with
// each other; an empty sink is skipped.
// Returns the exit code (0..255), 128 + the signal that ended it, or -1 for another
// wait status. Throws std::invalid_argument ("invalid executable path", "invalid
// process argument") before anything starts, std::system_error named after the failed
// step, or what a sink threw (after the program ended). Any thread.
int RunProcessCapture(const std::wstring& program, const std::vector<std::wstring>& arguments,
                      const ProcessOutputSink& on_output, const ProcessOutputSink& on_error);
// The same, telling `on_started` the program's process id once it has started; what that
// throws ends the program before it comes back.
int RunProcessCaptureWithPid(const std::wstring& program, const std::vector<std::wstring>& arguments,
                             const ProcessOutputSink& on_output, const ProcessOutputSink& on_error,
                             const ProcessStartedSink& on_started);

}  // namespace player::platform
