/*
 * Passes a question and its answer between two threads through optionals under one mutex, which
 * the asker's timed wait releases so that the main thread can take and answer.
 */
#include "host/lector_confirmation.h"

#include <chrono>
#include <utility>

namespace tl {

bool LectorConfirmation::Request(const player_core::RozoziZIController& controller, uint64_t generation,
                                 const std::wstring& question) {
  std::unique_lock lock(mutex_);
  question_ = question;
  waiting_ = true;
  answer_.reset();
  bool result = false;
  for (;;) {
    if (controller.IsCancelled(generation)) break;
    answered_.wait_for(lock, std::chrono::milliseconds(50));
    if (answer_.has_value()) {
      // A yes that arrives after the job was cancelled still counts as no.
      result = *answer_ && !controller.IsCancelled(generation);
      break;
    }
  }
  waiting_ = false;
  // Withdraws a question not yet taken, so that it cannot be shown after its asker has left.
  question_.reset();
  answer_.reset();
  return result;
}

std::optional<std::wstring> LectorConfirmation::TakeRequest() {
  std::lock_guard lock(mutex_);
  std::optional<std::wstring> out = std::move(question_);
  question_.reset();
  return out;
}

void LectorConfirmation::Answer(bool yes) {
  std::lock_guard lock(mutex_);
  if (!waiting_) return;
  answer_ = yes;
  answered_.notify_all();
}

bool LectorConfirmation::Pending() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

}  // namespace tl
