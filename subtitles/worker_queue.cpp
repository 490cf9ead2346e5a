#include "subtitles/worker_queue.h"

#include <cstdio>
#include <system_error>

namespace player::core::subtitle_services {
namespace {

void ReportJobFailure(const JobFailure& on_failure, const std::exception_ptr& failure) {
  if (on_failure) {
    on_failure(failure);
    return;
  }
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Tolvane: background job failed: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "Tolvane: background job failed with a non-standard exception\n");
  }
}

}  // namespace

WorkerQueueBase::~WorkerQueueBase() {
  std::lock_guard lock(job_mutex_);
  StopLocked();
  cancel_.reset();
}

bool WorkerQueueBase::Start(Job job, JobFailure on_failure) {
  std::unique_lock lock(job_mutex_);
  if (busy_.load()) return false;
  if (thread_.joinable()) thread_.join();
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  busy_.store(true);
  try {
    thread_ = std::thread([this, job = std::move(job), on_failure = std::move(on_failure),
                           token = cancel_]() {
      // The job thread has no handler of its own: whatever escapes the job is that job's
      // failure, and the queue goes on serving the next one.
      try {
        job(token);
      } catch (...) {
        ReportJobFailure(on_failure, std::current_exception());
      }
      busy_.store(false);
    });
  } catch (const std::system_error&) {
    // A thread that never started would otherwise leave the service busy for the whole run.
    busy_.store(false);
    lock.unlock();
    throw;
  }
  return true;
}

void WorkerQueueBase::Shutdown() {
  std::lock_guard lock(job_mutex_);
  StopLocked();
}

void WorkerQueueBase::StopLocked() {
  if (cancel_) cancel_->store(true);
  if (thread_.joinable()) thread_.join();
  busy_.store(false);
}

}  // namespace player::core::subtitle_services
