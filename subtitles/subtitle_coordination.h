// The glue between the player state and the three subtitle services: when they are asked
// automatically, the user's requests, and the records they hand back, applied once per
// frame. Everything outside goes through the SubtitleHost. Main thread only; a null state
// makes every function do nothing and answer false.
#pragma once

#include <cstddef>
#include <string>

namespace player_core {

struct PlayerState;
class SubtitleHost;

// The subtitle menu chose a track; "none" turns subtitles off.
void SelectSubtitleTrackState(PlayerState& state, const std::string& track_id);
// The media changed: forgets every service's state of the old one and hides the notice.
void ResetSubtitleServiceMediaState(PlayerState* state, SubtitleHost& host);
// Not disabled, and an external subtitle or a selected subtitle track.
bool HasEnabledSubtitles(const PlayerState* state);

// Each at most once per media, never for a camera's own recording.
bool StartAutomaticOpenSubtitlesCheck(PlayerState* state, SubtitleHost& host);
bool StartAutomaticNapiProjektCheck(PlayerState* state, SubtitleHost& host);
// The frame loop's call every 500 ms while a media plays: the automatic downloads (3 s
// after opening a video of more than 20 minutes without subtitles) and uploads (60 s).
void MaybeStartAutomaticSubtitleTasks(PlayerState* state, SubtitleHost& host);

// The subtitle menu's requests; each shows its status text.
bool StartManualOpenSubtitlesSearch(PlayerState* state, SubtitleHost& host);
bool StartOpenSubtitlesResultDownload(PlayerState* state, SubtitleHost& host, size_t index);
bool StartNapiProjektDownload(PlayerState* state, SubtitleHost& host);
bool StartNapiProjektUpload(PlayerState* state, SubtitleHost& host, bool show_messages);

// The user accepted the subtitle notice.
void DownloadBufferedSubtitle(PlayerState* state, SubtitleHost& host);

// Every pass of the frame loop: takes every queued record; records of another media are
// dropped.
void ApplyNapisy24Updates(PlayerState* state, SubtitleHost& host);
void ApplyNapiProjektUpdates(PlayerState* state, SubtitleHost& host);
void ApplyOpenSubtitlesUpdates(PlayerState* state, SubtitleHost& host);

}  // namespace player_core
