#include "app/next_file_lookout.h"

#include <utility>

#include "core/playback_flow_controller.h"
#include "platform/detached_work.h"

namespace tl::app {

void NextFileLookout::Start(Asked asked, uint64_t nowMs) {
  look_ = tl::platform::TryRunDetached([services = services_, look = asked.look] {
    player_core::NextFileSearch search(*services);
    return player_core::PlaybackFlowController::LookFor(search, look);
  });
  asked_ = std::move(asked);
  sinceMs_ = nowMs;
}

std::optional<NextFileLookout::Answer> NextFileLookout::Take(uint64_t openRequests) {
  if (!asked_ || pending()) return std::nullopt;
  Answer answer{std::move(*asked_), {}};
  asked_.reset();
  // No thread to look on: nothing found, as on a folder that cannot be read.
  if (look_.valid()) answer.found = look_.get();
  look_ = {};
  if (answer.asked.openRequests != openRequests) return std::nullopt;
  return answer;
}

void NextFileLookout::Cancel() {
  asked_.reset();
  // The future of detached work lets go without waiting for it.
  look_ = {};
}

bool NextFileLookout::pending() const {
  return asked_ && look_.valid() && look_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::optional<uint64_t> NextFileLookout::sinceMs() const {
  if (!asked_) return std::nullopt;
  return sinceMs_;
}

}  // namespace tl::app
