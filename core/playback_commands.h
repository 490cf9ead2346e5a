// The playback commands of keys, buttons and menus: pause, stop, volume, mute, rate,
// subtitle delay, chained relative seeks, frame step, A-B repeat and the delayed resume
// seek. They act on the player state's player through the playback library layer and
// report through the host's status line, never by exceptions; without a player they do
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/menu_command.h"
#include "core/playback_host.h"

namespace player_core {

struct PlayerState;

// Told the new playback time (ms; -1 for a seek by position) right after a seek so the
// caller can follow it at once. May be empty.
using SeekNotification = std::function<void(int64_t time_ms)>;

// The commands the core carries out: TogglePause through ToggleRepeatFragment.
bool IsPlaybackCommand(MenuCommandKind command);
// A playback command's work, one row a command: the root's command table takes these rows.
using PlaybackWork = void (*)(PlayerState& state, PlaybackHost& host, const SeekNotification& on_seek);
struct PlaybackCommandRow {
  MenuCommandKind kind;
  PlaybackWork work;
};
std::span<const PlaybackCommandRow> PlaybackCommands();
// The row's work of a playback command, run: true; false, with nothing done, for the others.
bool CarryPlaybackCommand(PlayerState& state, PlaybackHost& host, MenuCommandKind command,
                          const SeekNotification& on_seek);
// A shortcut's playback command: carried out, then the panels refreshed once (a button
// that gives the same command refreshes them by its own plan). False, with nothing done,
// for any other command.
bool ApplyPlaybackShortcut(PlayerState& state, PlaybackHost& host, MenuCommandKind command,
                           const SeekNotification& on_seek);

// A stopped or failed media is reopened through the host; otherwise pause or resume.
void TogglePause(PlayerState* state, PlaybackHost& host);
// Paused at 0 with the media kept open; the resume target and the A-B loop are dropped.
void StopPlayback(PlayerState* state, PlaybackHost& host);
// The settings' volume + delta within 0..200; raising unmutes.
void AdjustVolume(PlayerState* state, PlaybackHost& host, int delta);
// Within 0.5..4.
void AdjustPlaybackRate(PlayerState* state, PlaybackHost& host, float delta);
// Unbounded.
void AdjustSubtitleDelay(PlayerState* state, PlaybackHost& host, int seconds);
// First press sets A, the second loops A..now, the third clears.
void ToggleRepeatFragment(PlayerState* state, PlaybackHost& host, const SeekNotification& on_seek);
// Called once per frame pass: seeks to a waiting resume target once the player can.
bool ApplyPendingResumeSeek(PlayerState* state, const SeekNotification& on_seek);
// Seeks `delta_ms` from `start_ms` (below 0: the display time), within 0..length; returns
// the target, or -1 without a seekable player.
int64_t SeekPlaybackRelative(PlayerState& state, PlaybackHost& host, int delta_ms, const SeekNotification& on_seek,
                             int64_t start_ms);

}  // namespace player_core
