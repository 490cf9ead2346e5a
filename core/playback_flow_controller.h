// The life of one media: what opens at start-up, what the player state forgets at each
// open, the 30-second after-playback countdown and the end-of-media chain (countdown,
// single repeat, next episode, next numbered part, next playlist row, next file of the
// folder, else the first frame paused). Static; main thread only, but for LookFor. The looks
// for the next file may be handed away (PlaybackFlowServices::LookApart) and the chain goes on
// from there once they found.
#pragma once

#include <cstdint>
#include <string>

#include "core/after_playback_action.h"
#include "core/playback_flow_services.h"

namespace player_setup {
struct State;
}

namespace player_core {

struct PlayerState;

class PlaybackFlowController {
 public:
  // The command-line media, else the remembered last media when resuming is on and the
  // command line allows it (possibly empty), else empty: nothing opens.
  static std::wstring SelectStartupMedia(const player_setup::State& settings, const std::wstring& command_line_media,
                                         bool auto_resume_allowed);
  // Right after a successful open, before the caller records what it knows of the media.
  static void ResetMediaPlaybackState(PlayerState& state, uint64_t now_ms);
  // Starts the countdown when an action is chosen and none runs: a tick of 30 seconds.
  static AfterPlaybackCountdownUpdate StartCountdown(PlayerState& state, uint64_t now_ms);
  // Once per frame pass: a tick per shown second (30 .. 1), then one fire.
  static AfterPlaybackCountdownUpdate UpdateCountdown(PlayerState& state, uint64_t now_ms);
  // True when a countdown was running; the chosen action stays chosen.
  static bool CancelCountdown(PlayerState& state);
  // The end of a media (or, with `user_requested`, the "next" request, which skips the
  // countdown and the single repeat).
  static void HandleCompletion(PlayerState& state, bool user_requested, PlaybackFlowServices& services);
  // The same chain with only the steps `steps` allows; the panels are refreshed as ever.
  static void HandleCompletion(PlayerState& state, bool user_requested, PlaybackFlowServices& services,
                               const CompletionSteps& steps);
  // The chain from where it handed `look` away, with what the look found.
  static void ContinueCompletion(PlayerState& state, PlaybackFlowServices& services, const NextFileLook& look,
                                 const NextFileSelection& found);
  // What one look finds: the next episode, else the next numbered part; or the folder's next
  // file. On the thread the finds run on.
  static NextFileSelection LookFor(NextFileFinder& finder, const NextFileLook& look);

 private:
  // The look, handed away or made at once.
  static void Look(PlayerState& state, PlaybackFlowServices& services, const NextFileLook& look);
};

}  // namespace player_core
