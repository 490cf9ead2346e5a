// Starting another running copy of the player (a file dropped while one plays, with
// "OneWindow" on): the running program is started anew with the root's arguments, never
// through a shell, and the outcome is reported asynchronously.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tl::platform {

// Called once on a thread of its own: the new process's identifier and an empty text, or 0
// and the system's error text.
using InstanceCompletion = std::function<void(int32_t processId, const std::string& error)>;

// Starts the running program (/proc/self/exe) with the arguments in order after its own
// path. Returns at once; an empty completion is never called.
void OpenApplicationInstance(const std::vector<std::string>& arguments, InstanceCompletion completion);

// The same for any program: started in a session of its own with default signal handling and
// none of the caller's descriptors beyond 0, 1 and 2. The thread that reports the outcome
// stays to reap the child when it ends, so no launch leaves a zombie. An argument or a path
// holding a NUL byte starts nothing and reports "invalid process argument".
void LaunchApplicationInstance(const std::string& program, const std::vector<std::string>& arguments,
                               InstanceCompletion completion);

}  // namespace tl::platform
