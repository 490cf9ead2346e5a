// Whether the media the settings remembered is opened at start-up. A stored path may name
// anything by now: a folder, a FIFO that would hold the open, a device, or a kernel file
// such as /proc/self/mem, which the system lists as an empty regular file. Main thread.
#pragma once

#include <string>

namespace tl::app {

// True for a network address, or a regular file (symbolic links followed) that holds bytes.
// `path` is the name's bytes.
bool IsStoredMediaOpenable(const std::string& path);

}  // namespace tl::app
