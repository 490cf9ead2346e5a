// What the open reads of a local file before the playback library reads it, looked into by
// the file probe on its worker thread, so that making the player reads nothing of the disk on
// the thread that answers the user: a slow or stalled disk holds the probe, not the window.
#pragma once

#include <optional>
#include <string>

#include "app/look_beside.h"
#include "core/password_controller.h"
#include "platform/posix_password_file_services.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl::app {

struct ProbedFile {
  // vlc_lib::ReadLocalMediaHeader of the file; none for a file locked with a password, whose
  // own header is there only once the password step unlocked it: the player reads it.
  std::optional<vlc_lib::LocalMediaHeader> header;
  // The look at the subtitle files beside it, on a thread of its own that the probe waits for
  // until it is due at most: done by then, its subtitle opens with the film; a subtitle on a
  // slow disk joins the film when it comes, and never holds it. Not valid when not looked at.
  LookBeside beside;
  // What the password check needs of it (PasswordController::LookBeforeOpen): the check then
  // reads nothing of a file it does not unlock. Unreadable unless looked at.
  player_core::PasswordOpenLook lock;
};

// Looks into the local file `path` (the program's file-name bytes), all but beside it; `files`
// are the password check's own (its journal), copied for this thread. Reads the disk; any
// thread.
ProbedFile LookIntoLocalFile(const std::string& path, player::platform::PosixPasswordFileServices files);

}  // namespace tl::app
