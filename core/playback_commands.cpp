/*
 * Carries out playback commands on the player and shows the result through the host. A command is
 * looked up in one table, whose rows call the functions below; ApplyPlaybackShortcut also has the
 * host refresh its state afterwards. PlayerState holds what lasts between commands: the chained
 * seek target, the A and B points of a repeat, and a resume position waiting for media that can be
 * seeked. Seeks made here by SeekPlaybackRelative, the repeat and the resume are also passed to
 * the on_seek callback.
 */
#include "core/playback_commands.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/playback_feedback.h"
#include "core/player_state.h"
#include "core/text_keys.h"
#include "core/time_presentation.h"
#include "platform/locale_free_number.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace player_core {
namespace {

using player::core::playback_presentation::BuildSeekFeedback;
using player::core::playback_presentation::FormatDurationFull;

using player::platform::KeyedText;
namespace keys = text_keys;


std::wstring Text(const PlaybackHost& host, const KeyedText& entry) {
  const wchar_t* text = host.Text(entry);
  // A host with no text for the entry falls back to the Polish default.
  return text != nullptr ? std::wstring(text) : std::wstring(entry.polish);
}

void Show(PlaybackHost& host, const std::wstring& text) { host.ShowText(text.c_str()); }

void Notify(const SeekNotification& on_seek, int64_t time_ms) {
  if (on_seek) on_seek(time_ms);
}

void ClearResumeTarget(PlayerState& state) {
  state.resume_pending = false;
  state.resume_ms = 0;
  state.resume_fraction = 0.0f;
  state.resume_paused = false;
}

void ToggleMute(PlayerState& state, PlaybackHost& host) {
  // Checked before the player, so the user is told about the block even when nothing is loaded.
  if (host.VolumeControlBlocked()) {
    host.ShowVolumeControlBlocked();
    return;
  }
  if (state.player == nullptr) return;
  vlc_lib::ToggleAudioMute(state.player);
  // Called after the mute has changed, so that the host works from the new state.
  host.ApplyLectorVolume();
  Show(host, vlc_lib::IsAudioMuted(state.player) ? Text(host, keys::kMuted) : Text(host, keys::kSoundOn));
}

void StepFrame(PlayerState& state, PlaybackHost& host) {
  if (state.player == nullptr) return;
  vlc_lib::NextFrame(state.player);
  // Keeps the lector from reading on while the picture moves by single frames.
  host.SetLectorPaused(true);
}

// Presses in one direction add up from the last target, which the decoded time lags
// behind; a press the other way starts again from the current time.
void ChainedSeek(PlayerState& state, PlaybackHost& host, int direction, const SeekNotification& on_seek) {
  // -1 makes SeekPlaybackRelative start from the displayed time. With a 5 s skip and a last target
  // of 20 s, another press forward aims at 25 s even if the picture still shows 15 s.
  int64_t start = -1;
  if (state.seek_chain_active && (state.seek_chain_direction == direction || state.seek_chain_direction == 0)) {
    start = state.seek_chain_target_ms;
  }
  // The skip step comes from the settings file: held so that a huge value cannot
  // overflow the step.
  const int64_t seconds = std::max<int64_t>(state.settings.skip_back_time, 1);
  // A setting of zero or less counts as one second. The cap at the largest int also leaves room
  // for the product with -1.
  const int64_t step = std::min<int64_t>(seconds * 1000, std::numeric_limits<int>::max());
  const int64_t result = SeekPlaybackRelative(state, host, static_cast<int>(step * direction), on_seek, start);
  state.seek_chain_target_ms = result;
  // A seek that could not be made returns -1, which ends the chain, so the next press starts from
  // the displayed time.
  state.seek_chain_active = result >= 0;
  state.seek_chain_direction = direction;
}

}  // namespace

bool IsPlaybackCommand(MenuCommandKind command) {
  // Relies on the order of MenuCommandKind: a kind declared between these two counts as a playback
  // command, whether or not the table has a row for it.
  return command >= MenuCommandKind::TogglePause && command <= MenuCommandKind::ToggleRepeatFragment;
}

std::span<const PlaybackCommandRow> PlaybackCommands() {
  using Kind = MenuCommandKind;
  using Seek = const SeekNotification&;
  // Static, so the returned span stays valid after the call.
  static constexpr PlaybackCommandRow kRows[] = {
      {Kind::TogglePause, [](PlayerState& s, PlaybackHost& h, Seek) { TogglePause(&s, h); }},
      {Kind::Stop, [](PlayerState& s, PlaybackHost& h, Seek) { StopPlayback(&s, h); }},
      {Kind::VolumeUp, [](PlayerState& s, PlaybackHost& h, Seek) { AdjustVolume(&s, h, 8); }},
      {Kind::VolumeDown, [](PlayerState& s, PlaybackHost& h, Seek) { AdjustVolume(&s, h, -8); }},
      {Kind::SeekForward, [](PlayerState& s, PlaybackHost& h, Seek on_seek) { ChainedSeek(s, h, 1, on_seek); }},
      {Kind::SeekBackward, [](PlayerState& s, PlaybackHost& h, Seek on_seek) { ChainedSeek(s, h, -1, on_seek); }},
      {Kind::ToggleMute, [](PlayerState& s, PlaybackHost& h, Seek) { ToggleMute(s, h); }},
      {Kind::NextFrame, [](PlayerState& s, PlaybackHost& h, Seek) { StepFrame(s, h); }},
      {Kind::RateDown, [](PlayerState& s, PlaybackHost& h, Seek) { AdjustPlaybackRate(&s, h, -0.1f); }},
      {Kind::ToggleRepeatFragment,
       [](PlayerState& s, PlaybackHost& h, Seek on_seek) { ToggleRepeatFragment(&s, h, on_seek); }},
      {Kind::RateUp, [](PlayerState& s, PlaybackHost& h, Seek) { AdjustPlaybackRate(&s, h, 0.1f); }},
      {Kind::SubtitleDelayUp, [](PlayerState& s, PlaybackHost& h, Seek) { AdjustSubtitleDelay(&s, h, 1); }},
      {Kind::SubtitleDelayDown, [](PlayerState& s, PlaybackHost& h, Seek) { AdjustSubtitleDelay(&s, h, -1); }},
  };
  return kRows;
}

bool CarryPlaybackCommand(PlayerState& state, PlaybackHost& host, MenuCommandKind command,
                          const SeekNotification& on_seek) {
  for (const PlaybackCommandRow& row : PlaybackCommands()) {
    if (row.kind != command) continue;
    row.work(state, host, on_seek);
    return true;
  }
  // No row matched and nothing was changed, so the caller may try the command elsewhere.
  return false;
}

bool ApplyPlaybackShortcut(PlayerState& state, PlaybackHost& host, MenuCommandKind command,
                           const SeekNotification& on_seek) {
  if (!CarryPlaybackCommand(state, host, command, on_seek)) return false;
  // Refreshed whenever a row was found, even if the command itself did nothing, for example
  // without a player.
  host.RefreshPlaybackState();
  return true;
}

void TogglePause(PlayerState* state, PlaybackHost& host) {
  if (state == nullptr || state->player == nullptr) return;
  const int player_state = vlc_lib::GetState(state->player);
  // Cleared for both ways out below, as playback is about to go on or be reopened.
  state->playback_ended = false;
  // A stopped or failed player is not resumed by lifting the pause, so its media is opened again
  // from the stored path.
  if ((player_state == vlc_lib::kStateStopped || player_state == vlc_lib::kStateError) && !state->media_path.empty()) {
    // The root's host and state live for the whole run, so the completion may hold them.
    PlaybackHost* reopen_host = &host;
    host.ReopenStoppedMediaAsync(*state, std::wstring(state->media_path), [state, reopen_host](bool opened) {
      // A failed reopening shows no "playing" text and leaves the stored time alone.
      if (!opened) return;
      state->playback_time_ms = 0;
      Show(*reopen_host, Text(*reopen_host, keys::kPlaying));
      reopen_host->RefreshPlaybackState();
    });
    return;
  }
  // Read once before the change, so that the player, the lector and the message all follow the
  // same value.
  const bool was_playing = vlc_lib::IsPlaying(state->player);
  vlc_lib::SetPause(state->player, was_playing);
  host.SetLectorPaused(was_playing);
  Show(host, was_playing ? Text(host, keys::kPaused) : Text(host, keys::kPlaying));
}

void StopPlayback(PlayerState* state, PlaybackHost& host) {
  if (state == nullptr) return;
  // The resume target, the seek chain and the lector are dealt with even when there is no player.
  ClearResumeTarget(*state);
  state->seek_chain_active = false;
  host.StopLector();
  if (state->player == nullptr) return;
  // The player is given a fragment only once B is set; a lone A exists only in the state.
  if (state->repeat_b_ms >= 0) vlc_lib::ClearRepeatFragment(state->player);
  state->repeat_a_ms = -1;
  state->repeat_b_ms = -1;
  // Stop is a pause at the start, not a stop of the player, so TogglePause can usually go on
  // without reopening the media.
  vlc_lib::SetPause(state->player, true);
  vlc_lib::SetTime(state->player, 0, true);
  state->playback_ended = true;
  Show(host, Text(host, keys::kStop));
}

void AdjustVolume(PlayerState* state, PlaybackHost& host, int delta) {
  if (state == nullptr || state->player == nullptr) return;
  if (host.VolumeControlBlocked()) {
    host.ShowVolumeControlBlocked();
    return;
  }
  // Added in 64 bits so that an extreme stored volume cannot overflow; 196 + 8 is held at 200.
  const int volume = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(state->settings.volume) + delta, 0, 200));
  state->settings.volume = volume;
  // Turning the volume up also ends a mute, while turning it down leaves the mute on.
  if (delta > 0 && vlc_lib::IsAudioMuted(state->player)) vlc_lib::SetAudioMute(state->player, false);
  vlc_lib::SetAudioVolume(state->player, volume);
  host.ApplyLectorVolume();
  Show(host, Text(host, keys::kVolumeLabel) + L": " + FormatInteger(volume) + L"%");
}

void AdjustPlaybackRate(PlayerState* state, PlaybackHost& host, float delta) {
  if (state == nullptr || state->player == nullptr) return;
  float rate = vlc_lib::GetRate(state->player);
  // Written as a negation so that a NaN rate is replaced as well as zero or a negative one.
  if (!(rate > 0.0f)) rate = 1.0f;
  // The speed stays between 0.5 and 4, so a step up from 3.95 stops at 4.
  rate = std::max(std::min(rate + delta, 4.0f), 0.5f);
  vlc_lib::SetRate(state->player, rate);
  Show(host, Text(host, keys::kSpeedLabel) + L": " + FormatFixedDecimal(rate, 2) + L"x");
}

void AdjustSubtitleDelay(PlayerState* state, PlaybackHost& host, int seconds) {
  if (state == nullptr || state->player == nullptr) return;
  // The player counts the delay in microseconds, so one press moves it by 1000000.
  const int64_t delay_us = vlc_lib::GetSubtitleDelay(state->player) + static_cast<int64_t>(seconds) * 1000000;
  vlc_lib::SetSubtitleDelay(state->player, delay_us);
  Show(host, Text(host, keys::kSubtitleLabel) + L": " +
                 FormatFixedDecimal(static_cast<double>(delay_us) / 1000000.0, 1, true) + L" s");
}

// One command goes through three stages: the first press marks A, the second marks B and starts
// the repeat, the third turns it off. Which stage is next follows from the two stored points,
// where -1 means not set.
void ToggleRepeatFragment(PlayerState* state, PlaybackHost& host, const SeekNotification& on_seek) {
  if (state == nullptr || state->player == nullptr) return;
  const auto unavailable = [&host] {
    Show(host, Text(host, keys::kRepeatFragmentUnavailable));
  };
  const std::wstring label = Text(host, keys::kRepeat);
  if (state->repeat_b_ms >= 0) {
    // If the player refuses, both points are kept, so the state still matches the fragment it is
    // repeating.
    if (!vlc_lib::ClearRepeatFragment(state->player)) {
      unavailable();
      return;
    }
    state->repeat_a_ms = -1;
    state->repeat_b_ms = -1;
    Show(host, label + L" A\u2013B: " + Text(host, keys::kDisabled));
    return;
  }
  if (state->playback_ended || !vlc_lib::IsSeekable(state->player)) {
    unavailable();
    return;
  }
  const int64_t now_ms = vlc_lib::GetDisplayTime(state->player).time_ms;
  if (state->repeat_a_ms < 0) {
    state->repeat_a_ms = now_ms;
    Show(host, label + L" A: " + FormatDurationFull(now_ms));
    return;
  }
  // B has to lie after A. A is kept, so the user can press again further on.
  if (state->repeat_a_ms >= now_ms) {
    Show(host, Text(host, keys::kRepeatFragmentInvalidEnd));
    return;
  }
  if (!vlc_lib::SetRepeatFragment(state->player, state->repeat_a_ms, now_ms)) {
    unavailable();
    return;
  }
  // Recorded only after the player has taken the fragment, because a set B means that the repeat
  // is running.
  state->repeat_b_ms = now_ms;
  vlc_lib::SetTime(state->player, state->repeat_a_ms, false);
  Notify(on_seek, state->repeat_a_ms);
  Show(host, label + L" A\u2013B: " + FormatDurationFull(state->repeat_a_ms) + L" \u2013 " + FormatDurationFull(now_ms));
}

// Returns false without dropping the target while the media cannot be seeked yet, so it can be
// called again until it succeeds.
bool ApplyPendingResumeSeek(PlayerState* state, const SeekNotification& on_seek) {
  if (state == nullptr || state->player == nullptr || !state->resume_pending) return false;
  if (!vlc_lib::IsSeekable(state->player)) return false;
  const int64_t length_ms = vlc_lib::GetLength(state->player);
  int64_t target_ms = std::max<int64_t>(state->resume_ms, 0);
  // Held one millisecond before the end: for a 60000 ms film a stored 60000 becomes 59999.
  if (length_ms > 0) target_ms = std::min(target_ms, length_ms - 1);
  if (state->resume_paused) vlc_lib::SetPause(state->player, true);
  // With no known length a time cannot be checked against the end, so the stored fraction is used
  // if there is one, held below 1.
  if (length_ms <= 0 && state->resume_fraction > 0.0f) {
    vlc_lib::SetPosition(state->player, std::min(state->resume_fraction, 0.999f), false);
    // The time reached is not known here, so -1 is passed on in its place.
    Notify(on_seek, -1);
  } else {
    vlc_lib::SetTime(state->player, target_ms, false);
    Notify(on_seek, target_ms);
  }
  ClearResumeTarget(*state);
  return true;
}

int64_t SeekPlaybackRelative(PlayerState& state, PlaybackHost& host, int delta_ms, const SeekNotification& on_seek,
                             int64_t start_ms) {
  if (state.player == nullptr || !vlc_lib::IsSeekable(state.player)) return -1;
  // A start from the caller wins over the displayed time; any negative start means that none was
  // given.
  int64_t base = start_ms >= 0 ? start_ms : vlc_lib::GetDisplayTime(state.player).time_ms;
  base = std::max<int64_t>(base, 0);
  // From 3000 ms a step of -5000 would give -2000 and is held at 0.
  int64_t target_ms = std::max<int64_t>(base + delta_ms, 0);
  const int64_t length_ms = vlc_lib::GetLength(state.player);
  // An unknown length sets no upper limit. Unlike the resume, a seek may land exactly on the end.
  if (length_ms > 0 && target_ms > length_ms) target_ms = length_ms;
  state.resume_pending = false;  // a manual seek cancels a waiting resume
  vlc_lib::SetTime(state.player, target_ms, false);
  Notify(on_seek, target_ms);
  const std::wstring feedback = BuildSeekFeedback(
      delta_ms, target_ms, length_ms,
      [&host](const KeyedText& entry) { return host.Text(entry); });
  if (!feedback.empty()) Show(host, feedback);
  // ChainedSeek keeps this target as the start of the next press in the same direction.
  return target_ms;
}

}  // namespace player_core
