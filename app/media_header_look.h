// What the open reads of a local file before the playback library reads it, looked into by
// the file probe on its worker thread, so that making the player reads nothing of the file on
// the thread that answers the user: a slow or stalled disk holds the probe, not the window.
#pragma once

#include <optional>
#include <string>

#include "playback/vlc_lib/vlc_lib.h"

namespace tl::app {

// vlc_lib::ReadLocalMediaHeader of the file `path` (the program's file-name bytes); none for
// a file locked with a password, whose own header is there only once the password step
// unlocked it. Reads the disk; any thread.
std::optional<vlc_lib::LocalMediaHeader> LookIntoMediaHeader(const std::string& path);

}  // namespace tl::app
