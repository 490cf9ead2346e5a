/*
 * Runs queued work in order on one detached thread, which shares the line of work with this
 * object. Push appends under the mutex and wakes the thread; the thread takes the oldest piece and
 * runs it unlocked, so others can be queued meanwhile.
 */
#include "app/settings_disk.h"

#include <system_error>
#include <thread>

namespace tl::app {

SettingsDisk::SettingsDisk() {
  try {
    // The thread holds its own share of the line and not `this`, which it may outlive.
    std::thread([line = line_] {
      for (;;) {
        std::function<void()> next;
        {
          std::unique_lock lock(line->mutex);
          line->wake.wait(lock, [&] { return line->closed || !line->work.empty(); });
          if (line->closed) return;
          next = std::move(line->work.front());
          line->work.pop_front();
        }
        next();
      }
    }).detach();
    threaded_ = true;
  } catch (const std::system_error&) {
    // No thread to spare: each piece of work runs where it is asked.
  }
}

SettingsDisk::~SettingsDisk() {
  {
    std::lock_guard lock(line_->mutex);
    line_->closed = true;
    line_->work.clear();
  }
  line_->wake.notify_one();
}

void SettingsDisk::Push(std::function<void()> work) {
  if (!threaded_) {
    work();
    return;
  }
  {
    std::lock_guard lock(line_->mutex);
    line_->work.push_back(std::move(work));
  }
  line_->wake.notify_one();
}

}  // namespace tl::app
