/*
 * Drives one media from start-up choice to what follows its end, keeping all its data in the
 * player state. A nonzero countdown deadline means a countdown runs; starting, updating and
 * cancelling all hinge on it. The end-of-media chain tries its steps in order and passes its
 * position along in a look, so the same continuation serves a search made at once and one handed
 * away and finished later.
 */
#include "core/playback_flow_controller.h"

#include "core/player_state.h"
#include "settings/state.h"

namespace player_core {
namespace {

// The two constants must agree: the first tick reports the seconds, while later ticks are worked
// out from the deadline.
constexpr uint64_t kCountdownMs = 30000;
constexpr int32_t kCountdownSeconds = 30;

}  // namespace

std::wstring PlaybackFlowController::SelectStartupMedia(const player_setup::State& settings,
                                                        const std::wstring& command_line_media,
                                                        bool auto_resume_allowed) {
  if (!command_line_media.empty()) return command_line_media;
  if (auto_resume_allowed && settings.auto_resume) return settings.auto_resume_file;
  return std::wstring();
}

// Drops the tracks, resume target, seek chain and A-B loop of the previous media, so none of them
// acts on the new one. The times of -1 mean that no loop point is set.
void PlaybackFlowController::ResetMediaPlaybackState(PlayerState& state, uint64_t now_ms) {
  state.external_subtitle_path.clear();
  state.subtitle_track_id.clear();
  state.audio_tracks.clear();
  state.subtitle_tracks.clear();
  state.video_tracks.clear();
  state.video_size = {};
  state.tracks_known = false;
  state.resume_pending = false;
  state.resume_ms = 0;
  state.resume_fraction = 0.0f;
  state.resume_paused = false;
  state.preferred_tracks_applied = false;
  state.seek_chain_active = false;
  state.seek_chain_target_ms = 0;
  state.seek_chain_direction = 0;
  state.subtitles_disabled = false;
  state.audio_only = false;
  state.opened_from_radio = false;
  state.streaming_media = false;
  state.playback_time_ms = 0;
  state.media_length_ms = 0;
  state.repeat_a_ms = -1;
  state.repeat_b_ms = -1;
  state.playback_ended = false;
  state.media_opened_ms = now_ms;
  state.fullscreen_on_first_frame = state.settings.full_screen_start;
  // The playing row survives only when the open came from the playlist; any other open leaves no
  // row marked.
  if (!state.opening_playlist_row) state.playlist_playing_row = -1;
}

AfterPlaybackCountdownUpdate PlaybackFlowController::StartCountdown(PlayerState& state, uint64_t now_ms) {
  if (state.after_playback_action == 0 || state.countdown_deadline_ms != 0) return {};
  state.countdown_deadline_ms = now_ms + kCountdownMs;
  state.countdown_seconds = kCountdownSeconds;
  return {AfterPlaybackCountdownKind::Tick, state.after_playback_action, kCountdownSeconds};
}

AfterPlaybackCountdownUpdate PlaybackFlowController::UpdateCountdown(PlayerState& state, uint64_t now_ms) {
  if (state.countdown_deadline_ms == 0) return {};
  // Tested before the subtraction below, which is unsigned and would wrap once the deadline has
  // passed. Clearing the deadline makes the fire happen once.
  if (now_ms >= state.countdown_deadline_ms) {
    state.countdown_deadline_ms = 0;
    state.countdown_seconds = -1;
    return {AfterPlaybackCountdownKind::Fire, state.after_playback_action, 0};
  }
  // Rounded up, so 29001 ms left still shows 30, 29000 shows 29 and the last millisecond shows 1.
  // Passes within the same second return no tick.
  const auto seconds = static_cast<int32_t>((state.countdown_deadline_ms - now_ms + 999) / 1000);
  if (seconds == state.countdown_seconds) return {};
  state.countdown_seconds = seconds;
  return {AfterPlaybackCountdownKind::Tick, state.after_playback_action, seconds};
}

bool PlaybackFlowController::CancelCountdown(PlayerState& state) {
  if (state.countdown_deadline_ms == 0) return false;
  state.countdown_deadline_ms = 0;
  state.countdown_seconds = -1;
  return true;
}

void PlaybackFlowController::HandleCompletion(PlayerState& state, bool user_requested,
                                              PlaybackFlowServices& services) {
  HandleCompletion(state, user_requested, services, CompletionSteps{});
}

void PlaybackFlowController::HandleCompletion(PlayerState& state, bool user_requested,
                                              PlaybackFlowServices& services, const CompletionSteps& steps) {
  if (state.media_path.empty()) return;
  // The media is not replaced while a countdown is due.
  if (!user_requested && steps.countdown && state.after_playback_action != 0) {
    // A repeated end report while the countdown runs must not push the deadline back.
    if (state.countdown_deadline_ms == 0) {
      services.HandleCountdownUpdate(StartCountdown(state, services.MonotonicTimeMs()));
    }
    return;
  }
  // A restart that fails does not end the chain; it goes on to look for the next file.
  if (!user_requested && steps.single_repeat && services.IsSingleRepeatEnabled() && services.RestartCurrentMedia()) {
    return;
  }

  // The look owns copies of the path and steps, so it stays usable after this call returns.
  const NextFileLook look{NextFileLook::Stage::kEpisodeOrPart, state.media_path, user_requested, steps};
  if (steps.next_episode_and_part) {
    Look(state, services, look);
  } else {
    // With this search switched off, an empty result enters the chain as if nothing was found, so
    // the playlist comes next.
    ContinueCompletion(state, services, look, NextFileSelection{});
  }
}

void PlaybackFlowController::Look(PlayerState& state, PlaybackFlowServices& services, const NextFileLook& look) {
  if (services.LookApart(look)) return;
  ContinueCompletion(state, services, look, LookFor(services, look));
}

// The numbered part is searched for only when no episode was found, which saves a look on the
// disk.
NextFileSelection PlaybackFlowController::LookFor(NextFileFinder& finder, const NextFileLook& look) {
  if (look.stage == NextFileLook::Stage::kFolderFile) return finder.FindNextDirectoryFile(look.media_path);
  NextFileSelection selection = finder.FindNextEpisode(look.media_path);
  if (selection.path.empty()) selection = finder.FindNextNumberedPart(look.media_path);
  return selection;
}

void PlaybackFlowController::ContinueCompletion(PlayerState& state, PlaybackFlowServices& services,
                                                const NextFileLook& look, const NextFileSelection& found) {
  const CompletionSteps& steps = look.steps;
  // Only the first stage enters here. A folder look that finds nothing falls through to the last
  // resort, so the chain cannot loop.
  if (look.stage == NextFileLook::Stage::kEpisodeOrPart && found.path.empty()) {
    // The playlist refreshes once its open completes.
    if (steps.next_playlist_row && services.TryPlayNextPlaylistItem(true)) return;
    if (steps.next_folder_file && state.settings.auto_start_next_file) {
      // Only the stage changes, so the continuation still knows who asked and which steps are
      // allowed.
      NextFileLook folder = look;
      folder.stage = NextFileLook::Stage::kFolderFile;
      Look(state, services, folder);
      // The folder look's own continuation refreshes the panels, now or later.
      return;
    }
  }
  if (!found.path.empty()) {
    // A file that fails to open is not announced, and no further step is tried.
    if (services.OpenMedia(found.path)) services.ShowNextFileMessage(found);
  } else if (!look.user_requested && steps.first_frame_paused) {
    services.ShowFirstFrameAndPause();
  }
  services.RefreshPlayback();
}

}  // namespace player_core
