// The hand-over of one yes or no question from a voice-over job to the main thread: the job
// blocks in Request until the main thread answers or the job is cancelled.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "lector/rozozi_zi_controller.h"

namespace tl {

class LectorConfirmation {
 public:
  // Worker side. True only for a yes while the job is still current; re-checks the
  // controller's cancel state every 50 ms. One asker at a time.
  bool Request(const player_core::RozoziZIController& controller, uint64_t generation, const std::wstring& question);
  // Main thread: the question not yet taken, moved out.
  std::optional<std::wstring> TakeRequest();
  // Main thread: dropped unless a worker waits.
  void Answer(bool yes);
  // A worker waits inside Request.
  bool Pending() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<std::wstring> question_;
  bool waiting_ = false;
  std::optional<bool> answer_;
};

}  // namespace tl
