// One background job at a time on a thread of its own, each with a fresh cancel flag, and
// a first-in-first-out list of result records that the main thread polls. The subtitle
// services run their jobs here.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace player::core::subtitle_services {

// Shared between the queue and its job; set to ask the job to return.
using CancelToken = std::shared_ptr<std::atomic<bool>>;
using Job = std::function<void(const CancelToken& cancel)>;
// Called on the job thread with what escaped a job; must not throw.
using JobFailure = std::function<void(const std::exception_ptr& failure)>;

class WorkerQueueBase {
 public:
  WorkerQueueBase() = default;
  WorkerQueueBase(const WorkerQueueBase&) = delete;
  WorkerQueueBase& operator=(const WorkerQueueBase&) = delete;
  virtual ~WorkerQueueBase();

  // Runs `job` on a new thread unless a job is running; false (nothing changed) when one
  // is. An exception escaping the job ends only that job: it goes to `on_failure`, or to
  // standard error when none is given. Throws std::system_error when no thread can be
  // made, leaving the queue idle. Main thread.
  bool Start(Job job, JobFailure on_failure = {});
  // Cancels and joins the running job, if any; the result list is kept. Main thread.
  void Shutdown();
  // True from an accepted Start until the job function has returned. Any thread.
  bool IsBusy() const { return busy_.load(); }

 protected:
  std::mutex queue_mutex_;  // guards the derived queue's result list

 private:
  void StopLocked();

  std::mutex job_mutex_;  // serialises Start, Shutdown and destruction; guards the two below
  std::thread thread_;
  CancelToken cancel_;
  std::atomic<bool> busy_{false};  // cleared by the job thread itself
};

template <typename Record>
class WorkerQueue : public WorkerQueueBase {
 public:
  ~WorkerQueue() override {
    Shutdown();
    std::lock_guard lock(queue_mutex_);
    items_.clear();
  }

  // Appends a record; job thread.
  void Push(Record record) {
    std::lock_guard lock(queue_mutex_);
    items_.push_back(std::move(record));
  }
  // Moves the oldest record into `*out`; false (and `*out` untouched) for a null pointer or
  // an empty list. Never waits for the job. Main thread.
  bool Pop(Record* out) {
    if (out == nullptr) return false;
    std::lock_guard lock(queue_mutex_);
    if (items_.empty()) return false;
    *out = std::move(items_.front());
    items_.erase(items_.begin());
    return true;
  }
  // Empties the result list; the services' shutdown functions call it after Shutdown.
  void Clear() {
    std::lock_guard lock(queue_mutex_);
    items_.clear();
  }

 private:
  std::vector<Record> items_;  // oldest first; guarded by queue_mutex_
};

}  // namespace player::core::subtitle_services
