// The work on the settings folder's files after the start (the resume points, the working
// playlist, the saves) in the order it was asked, one piece at a time on a thread of its own,
// so that a disk that answers slowly or not at all holds neither the window nor a quit. The
// window's thread hands work over and takes its results once they are there; only a quit
// waits for them, as long as its save limit allows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace tl::app {

class SettingsDisk {
 public:
  SettingsDisk();
  // The thread is not joined: work on a disk that does not answer keeps it for as long as the
  // disk does, and ends with the process. Work still queued is dropped.
  ~SettingsDisk();
  SettingsDisk(const SettingsDisk&) = delete;
  SettingsDisk& operator=(const SettingsDisk&) = delete;

  // Queues `work` (which must hold copies of all it uses: it may outlive its caller); its
  // result, or what it threw, comes in the future. Without a thread to spare the work runs
  // at once, here.
  template <class Work>
  auto Queue(Work work) -> std::shared_future<decltype(work())> {
    using Result = decltype(work());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::shared_future<Result> result = task->get_future().share();
    Push([task] { (*task)(); });
    return result;
  }
  // Ready once everything queued before it is done.
  std::shared_future<void> Done() {
    return Queue([] {});
  }

 private:
  struct Line {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    bool closed = false;
  };
  void Push(std::function<void()> work);

  std::shared_ptr<Line> line_ = std::make_shared<Line>();
  bool threaded_ = false;
};

// True when the future is there to be taken now.
template <class Result>
bool IsReady(const std::shared_future<Result>& future) {
  return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace tl::app
