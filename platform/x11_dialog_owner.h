// Makes a dialog that another program shows the transient of the player's X window, so the
// window manager keeps it above the player. zenity's own --attach sets no WM_TRANSIENT_FOR
// on its file dialogs, and a click on the player then hides the dialog behind it.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace player::platform {

class X11DialogOwner {
 public:
  // Watches, on a thread and an X connection (DISPLAY) of its own, for the first shown
  // top-level window of process `pid` that names no owner of its own, and names `owner`
  // its owner. Nothing happens without an X server. Throws std::system_error when no thread
  // can be started.
  X11DialogOwner(pid_t pid, uint64_t owner);
  // Stops watching (the program has ended); never waits for more than one look.
  ~X11DialogOwner();
  X11DialogOwner(const X11DialogOwner&) = delete;
  X11DialogOwner& operator=(const X11DialogOwner&) = delete;

 private:
  void Watch(pid_t pid, uint64_t owner);

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace player::platform
