// The start-up media opened while the window and the forms are made: a player built on a
// thread of its own, paused at the resume point with the stored volume, that the open road
// takes over when it opens that same file for that same output. Only a plain local file that
// opens without a question goes this way (no lock, no lock change left unfinished, no
// permission to ask); everything else opens as it always did, once the window is up.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/look_beside.h"
#include "app/stopping_remote_players.h"
#include "playback/metal_playback.h"
#include "settings/state.h"

namespace player_core {
class PcmLevelMeter;
}

namespace tl::app {

struct EarlyOpenChoice {
  std::string path;      // the file's name as its bytes; also its playback location
  std::string deviceId;  // the stored audio output, UTF-8; empty for the system default
  std::string codePageFallback;  // the UI language's, for the subtitles beside it
  tl::platform::PlaybackStartOptions start;
  bool resume = false;  // it starts at its resume point, once that is read
};

// What may open ahead, from the record just read (first start: nothing; its record is settled
// only once the forms have read it). Reads files only, changes nothing, and nothing of the film
// itself nor its resume point: the first window waits for it. Any thread, while nothing else
// uses `settings`.
std::optional<EarlyOpenChoice> ChooseEarlyOpen(const CommandLine& commandLine, const player_setup::State& settings,
                                               bool storedSettings);

// The chosen film opens without a question: a plain local file (not on a network volume), its
// first bytes read, and no lock on it. Reads the disk; any thread.
bool OpensWithoutQuestion(const std::string& path);

class EarlyOpen {
 public:
  EarlyOpen() = default;
  // A player still being built is not waited for: its thread finishes on its own.
  ~EarlyOpen() = default;
  EarlyOpen(const EarlyOpen&) = delete;
  EarlyOpen& operator=(const EarlyOpen&) = delete;

  // Builds the chosen player on a thread of its own, once the film is found to open without a
  // question (nothing opens ahead without a thread to spare, or of a film locked or unread),
  // at the resume point `resumeAt` gives, once read (without one, at its start), with the
  // subtitle beside it when the look beside the film (`lookBeside`, on a thread of its own) is
  // done before it is due. Once, before any other call; from the thread that read the settings.
  void Start(EarlyOpenChoice choice, const LookBesideFunction& lookBeside,
             std::shared_future<std::optional<int64_t>> resumeAt, bool edrOutput, bool softwareDecode,
             bool requireHardware, std::shared_ptr<player_core::PcmLevelMeter> meter);
  // The player opened ahead when it is built and for this location and output, playing from
  // here on; null otherwise, and one for something else is handed to `stopping`. Never waits:
  // a player still being built (its file on a slow disk) is let go once built. Main thread.
  std::unique_ptr<tl::platform::MetalPlayback> Take(const std::string& location, const std::string& deviceId,
                                                    StoppingRemotePlayers& stopping);
  // The look beside the film opened ahead, done or under way and due when it was here, for the
  // probe of that same file with that same code page; not valid otherwise, or once taken. Main
  // thread.
  LookBeside TakeLook(const std::string& path, const std::string& codePageFallback);
  // Lets go of a player nobody took, at once when built, else once built. Main thread.
  void Drop(StoppingRemotePlayers& stopping);
  // Once per pass: a player let go while it was being built goes to `stopping` once built.
  void Reap(StoppingRemotePlayers& stopping);

 private:
  std::string location_;
  std::string deviceId_;
  std::string codePageFallback_;
  bool wanted_ = true;  // not let go yet
  std::future<std::unique_ptr<tl::platform::MetalPlayback>> building_;
  LookBeside look_;
};

}  // namespace tl::app
