// One voice-over job at a time on a thread of its own, with a cancel flag, the media
// generation that tells a job whether its movie is still current, and the queue of
// updates the main thread takes once per pass.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lector/rozozi_zi_records.h"

namespace player_core {

class RozoziZIController {
 public:
  RozoziZIController() = default;
  // Cancels and joins, then drops what is still queued.
  ~RozoziZIController();
  RozoziZIController(const RozoziZIController&) = delete;
  RozoziZIController& operator=(const RozoziZIController&) = delete;

  // Main thread. False, with the job destroyed unrun, while a job runs. A job must not let
  // an exception escape. Throws std::system_error when no thread can be made; the
  // controller is then idle again.
  bool StartWorker(std::function<void()> job);
  // Main thread. Sets the cancel flag and waits for the worker; the flag stays set until
  // the next StartWorker.
  void CancelAndJoin();
  // Main thread. Sets the cancel flag and moves to a new media generation without
  // waiting; returns the new generation.
  uint64_t CancelForMediaChange();

  // Any thread.
  bool IsCancelled(uint64_t media_generation) const;
  bool IsWorkerRunning() const { return running_.load(); }
  uint64_t CurrentMediaGeneration() const { return generation_.load(); }

  // Any thread. Stamps the update with its movie and generation, queues it and then calls
  // `wake` (when it holds a function) outside the lock.
  void QueueUpdate(const std::wstring& media_path, uint64_t media_generation, RozoziZIUpdate update,
                   const std::function<void()>& wake);
  // Any thread. The progress bar's value and the percent label, clamped to 0..100.
  void QueueProgress(const std::wstring& media_path, uint64_t media_generation, int percent,
                     const std::function<void()>& wake);
  // Main thread. Every queued update, in order; the queue is left empty.
  std::vector<RozoziZIUpdate> TakePendingUpdates();

 private:
  std::mutex thread_mutex_;  // guards worker_ while a job is started or joined (main thread)
  std::thread worker_;
  std::atomic<bool> running_{false};           // cleared by the worker as its job returns
  std::atomic<bool> cancel_requested_{false};  // set by the main thread, read by the worker
  std::atomic<uint64_t> generation_{0};        // only grows

  std::mutex queue_mutex_;  // guards pending_: appended by jobs, taken by the main thread
  std::vector<RozoziZIUpdate> pending_;
};

}  // namespace player_core
