// The look on the disk for what plays after a media (the end-of-media chain's next episode,
// part or file of its folder), made on a thread of its own: a folder on a disk that does not
// answer holds neither the window nor a quit, which leaves a look still out behind, unheard.
// One look at a time; its answer is taken by the frame loop, and only while no other open was
// asked for since it was asked. Main thread, but for the look itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/playback_flow_services.h"
#include "platform/next_file_services.h"

namespace tl::app {

class NextFileLookout {
 public:
  // What asked for a look, for the chain to go on as it was asked.
  struct Asked {
    player_core::NextFileLook look;
    bool reachedByChain = false;  // run by the root at a media's end, else the user's "next"
    // Should nothing open, the media whose first picture ends the chain (empty: none).
    std::wstring before;
    uint64_t openRequests = 0;  // the opens asked for until then (MediaOpener::openRequests)
  };
  struct Answer {
    Asked asked;
    player_core::NextFileSelection found;
  };

  // `services` are the look's own, shared with any look still out.
  explicit NextFileLookout(std::shared_ptr<const player_core::NextFileServices> services)
      : services_(std::move(services)) {}

  // Starts the look, in place of any still out. Without a thread to look on, it finds nothing.
  void Start(Asked asked, uint64_t nowMs);
  // The answer once found, unless an open was asked for since (`openRequests` moved on): that
  // one is let go, as is one given up (Cancel). Never waits.
  std::optional<Answer> Take(uint64_t openRequests);
  // The look still out is let go unheard.
  void Cancel();
  // Out and not answered yet.
  bool pending() const;
  // Since when (`nowMs` of Start) the look has been out, until its answer is taken.
  std::optional<uint64_t> sinceMs() const;

 private:
  std::shared_ptr<const player_core::NextFileServices> services_;
  std::optional<Asked> asked_;
  std::future<player_core::NextFileSelection> look_;  // not valid when no thread was to be had
  uint64_t sinceMs_ = 0;
};

}  // namespace tl::app
