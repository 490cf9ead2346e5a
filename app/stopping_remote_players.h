// StoppingRemotePlayers: the replaced players that the playback library is still stopping.
// Destroying a player can block for long (a network stream torn down, a reader looping on a
// broken file, a decoder busy with a huge cue), so a replaced player is asked to stop
// asynchronously, kept with the access its location needed, and destroyed by the frame loop
// once the library reports it finished. What is left at the end of the program is destroyed
// under the exit watchdog. Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/exit_watchdog.h"
#include "platform/sandbox_access.h"

namespace tl::platform {
class MetalPlayback;
}

namespace tl::app {

// `Library` says how a playback is stopped and how far it got: static StopAsync(Playback&)
// and static int State(Playback&) in the playback library's numbers (0 nothing special,
// 1 opening, 2 playing, 3 paused, 4 stopped, 5 stopping, 6 error).
template <class Playback, class Library>
class BasicStoppingPlayers {
 public:
  struct Entry {
    tl::platform::AccessToken token;     // released after the playback
    std::unique_ptr<Playback> playback;  // destroyed first (members go in reverse order)
  };

  explicit BasicStoppingPlayers(std::chrono::milliseconds exitLimit = kExitWatchdogLimit) : exitLimit_(exitLimit) {}
  // With entries left: destroys them from the last to the first under the exit watchdog,
  // which ends the process with 1 while an exception propagates, else 0. No thread starts
  // for an empty list.
  ~BasicStoppingPlayers() {
    if (entries_.empty()) return;
    ExitWatchdog watchdog(ExitCodeWhileUnwinding(), exitLimit_);
    while (!entries_.empty()) entries_.pop_back();
    watchdog.Finish();
  }
  BasicStoppingPlayers(const BasicStoppingPlayers&) = delete;
  BasicStoppingPlayers& operator=(const BasicStoppingPlayers&) = delete;

  // `playback` must not be empty; it and `token` are empty afterwards.
  void stop(std::unique_ptr<Playback>& playback, tl::platform::AccessToken& token) {
    Library::StopAsync(*playback);
    entries_.push_back(Entry{std::move(token), std::move(playback)});
    token.reset();
  }

  // Once per frame pass: destroys every entry whose player is idle, stopped or in error; the
  // others keep their order.
  void reap() {
    std::vector<Entry> finished;
    std::vector<Entry> kept;
    for (Entry& entry : entries_) {
      const int state = Library::State(*entry.playback);
      (state == 0 || state == 4 || state == 6 ? finished : kept).push_back(std::move(entry));
    }
    entries_ = std::move(kept);
  }

  // Reaps until nothing is left or `bound` has passed, looking every few milliseconds; true
  // when nothing is left. For a caller that needs the players gone when they go in time.
  bool settle(std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
      reap();
      if (entries_.empty()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::chrono::milliseconds exitLimit_;
  std::vector<Entry> entries_;  // oldest first
};

struct MetalPlaybackStopping {
  static void StopAsync(tl::platform::MetalPlayback& playback);
  static int State(tl::platform::MetalPlayback& playback);
};

using StoppingRemotePlayers = BasicStoppingPlayers<tl::platform::MetalPlayback, MetalPlaybackStopping>;

}  // namespace tl::app
