/*
 * Runs one job on its own thread and collects the updates it sends for the main thread to fetch.
 * Starting and joining share one mutex, while the update queue has another, so a job can go on
 * queueing while the main thread waits for it to end. A job is expected to poll IsCancelled, since
 * nothing here stops it by force.
 */
#include "lector/rozozi_zi_controller.h"

#include "settings/setup_form_names.h"

#include <algorithm>
#include <utility>

namespace player_core {

RozoziZIController::~RozoziZIController() {
  CancelAndJoin();
  std::lock_guard lock(queue_mutex_);
  pending_.clear();
}

bool RozoziZIController::StartWorker(std::function<void()> job) {
  std::lock_guard lock(thread_mutex_);
  // A finished thread stays joinable, and assigning over a joinable std::thread ends the program.
  if (worker_.joinable() && !running_.load()) worker_.join();
  if (running_.load()) return false;
  cancel_requested_.store(false);
  // Set before the thread exists; set afterwards, it could overwrite the false of a job that had
  // already finished.
  running_.store(true);
  try {
    worker_ = std::thread([this, job = std::move(job)]() mutable {
      job();
      running_.store(false);
      // The job's captures (its request copy among them) end on the worker thread.
      job = nullptr;
    });
  } catch (const std::system_error&) {
    // Left busy, the controller would refuse every later job for the rest of the run.
    running_.store(false);
    throw;
  }
  return true;
}

void RozoziZIController::CancelAndJoin() {
  // Raised before the join, or the wait would last for the job's full run.
  cancel_requested_.store(true);
  std::lock_guard lock(thread_mutex_);
  if (worker_.joinable()) worker_.join();
  running_.store(false);
}

uint64_t RozoziZIController::CancelForMediaChange() {
  cancel_requested_.store(true);
  // fetch_add returns the old value, so going from generation 4 to 5 returns 5.
  return generation_.fetch_add(1) + 1;
}

bool RozoziZIController::IsCancelled(uint64_t media_generation) const {
  // The generation test keeps an old job cancelled even after the flag is cleared.
  return cancel_requested_.load() || media_generation != generation_.load();
}

void RozoziZIController::QueueUpdate(const std::wstring& media_path, uint64_t media_generation,
                                     RozoziZIUpdate update, const std::function<void()>& wake) {
  update.media_path = media_path;
  update.media_generation = media_generation;
  {
    std::lock_guard lock(queue_mutex_);
    pending_.push_back(std::move(update));
  }
  // Called after unlocking, so a wake that takes the updates at once does not deadlock.
  if (wake) wake();
}

void RozoziZIController::QueueProgress(const std::wstring& media_path, uint64_t media_generation, int percent,
                                       const std::function<void()>& wake) {
  percent = std::clamp(percent, 0, 100);
  RozoziZIUpdate bar;
  bar.kind = kRozoziZISetValue;
  bar.control = player_setup::core::setup_form::kProgressBarRozoziZI;
  bar.value = static_cast<double>(percent);
  QueueUpdate(media_path, media_generation, std::move(bar), wake);
  RozoziZIUpdate label;
  label.kind = kRozoziZISetText;
  label.control = player_setup::core::setup_form::kLProgressAI;
  label.text = std::to_wstring(percent) + L"%";
  QueueUpdate(media_path, media_generation, std::move(label), wake);
}

std::vector<RozoziZIUpdate> RozoziZIController::TakePendingUpdates() {
  std::lock_guard lock(queue_mutex_);
  // Leaves a fresh empty vector behind, so the lock is held just for a swap.
  return std::exchange(pending_, {});
}

}  // namespace player_core
