// When the subtitle services are asked: automatically per media, or at the user's request.
#include <cstdint>

#include "core/player_state.h"
#include "subtitles/camera_recording_name.h"
#include "subtitles/subtitle_coordination.h"
#include "subtitles/subtitle_host.h"
#include "subtitles/subtitle_texts.h"
#include "subtitles/text_keys.h"

namespace player_core {
namespace keys = player::core::subtitle_services::text_keys;

namespace {

constexpr uint64_t kAutomaticSearchDelayMs = 3000;
constexpr uint64_t kAutomaticUploadDelayMs = 60000;
constexpr int64_t kAutomaticSearchMinLengthMs = 1200000;  // more than 20 minutes

bool ElapsedSinceOpening(const PlayerState& state, uint64_t now_ms, uint64_t delay_ms) {
  // The delay is added to the opening time because an unsigned difference would wrap to a huge
  // value if the opening time were ahead of now_ms. Opened at 5000 with a delay of 3000, this
  // turns true at 8000.
  return now_ms >= state.media_opened_ms + delay_ms;
}

// Step 3: at most one automatic download request per media, in the order of the
// language's services.
void MaybeStartAutomaticDownload(PlayerState& state, SubtitleHost& host, uint64_t now_ms) {
  // One set flag closes this path for the media, whichever service it belongs to; a manual
  // NapiProjekt download sets one too. The hand-over after a failed automatic request does not
  // pass here: it calls the starters below directly, each guarded by its own flag.
  if (state.napisy24_auto_attempted || state.napiprojekt_auto_attempted ||
      state.opensubtitles_auto_attempted) {
    return;
  }
  // An unknown length is 0 and fails the length test, so nothing is asked while the length is
  // unknown; exactly 1200000 ms is refused as well.
  if (!ElapsedSinceOpening(state, now_ms, kAutomaticSearchDelayMs) || HasEnabledSubtitles(&state) ||
      IsCameraRecordingName(state.media_path) ||
      host.CurrentLengthMs() <= kAutomaticSearchMinLengthMs) {
    return;
  }
  if (!host.IsPolishMode()) {
    StartAutomaticOpenSubtitlesCheck(&state, host);
  } else if (state.settings.sub_napisy24_check) {
    // A refused start is tried again on the next call.
    if (host.StartNapisy24Download(true)) state.napisy24_auto_attempted = true;
  } else if (!StartAutomaticNapiProjektCheck(&state, host)) {
    // Reached when the NapiProjekt check is switched off or its start was refused, so
    // OpenSubtitles gets its try in the same call.
    StartAutomaticOpenSubtitlesCheck(&state, host);
  }
}

void MaybeStartAutomaticUploads(PlayerState& state, SubtitleHost& host, uint64_t now_ms) {
  const auto& settings = state.settings;
  // The start stands last because it acts: it runs only once every other test has passed, and a
  // refusal leaves the flag clear for the next call. A media opened at 10000 is first tried at
  // 70000.
  if (!state.napisy24_upload_attempted && settings.sub_napisy24_upload && host.IsPolishMode() &&
      ElapsedSinceOpening(state, now_ms, kAutomaticUploadDelayMs) && HasEnabledSubtitles(&state) &&
      !state.external_subtitle_path.empty() && host.StartNapisy24Upload()) {
    state.napisy24_upload_attempted = true;
  }
  if (!state.napiprojekt_upload_attempted && !settings.sub_napisy24_upload &&
      settings.sub_napi_upload && host.IsPolishMode() &&
      ElapsedSinceOpening(state, now_ms, kAutomaticUploadDelayMs) && HasEnabledSubtitles(&state) &&
      state.napiprojekt_request_kind == 0 && StartNapiProjektUpload(&state, host, false)) {
    state.napiprojekt_upload_attempted = true;
  }
}

}  // namespace

void SelectSubtitleTrackState(PlayerState& state, const std::string& track_id) {
  // "none" is not kept as an id: it becomes an empty id plus the disabled flag, and
  // HasEnabledSubtitles then answers false whatever the tracks say.
  const bool none = track_id == "none";
  state.external_subtitle_path.clear();
  state.subtitle_track_id = none ? std::string() : track_id;
  state.subtitles_disabled = none;
}

// Must run when the media changes: an attempted flag left set would keep the next media from being
// searched, and a leftover notice would still hold the previous media's bytes.
void ResetSubtitleServiceMediaState(PlayerState* state, SubtitleHost& host) {
  if (state == nullptr) return;
  state->subtitle_notice_kind = 0;
  state->subtitle_notice_media_path.clear();
  state->subtitle_notice_extension.clear();
  state->subtitle_notice_bytes.clear();
  state->napisy24_auto_attempted = false;
  state->napisy24_upload_attempted = false;
  state->napiprojekt_auto_attempted = false;
  state->napiprojekt_manual_request = false;
  state->napiprojekt_upload_attempted = false;
  state->napiprojekt_request_kind = 0;
  state->napiprojekt_request_media_path.clear();
  state->opensubtitles_results.clear();
  state->opensubtitles_results_media_path.clear();
  state->subtitle_result_links.clear();
  state->opensubtitles_offer_index = 0;
  state->opensubtitles_auto_attempted = false;
  host.SetNoticeVisible(false);
}

bool HasEnabledSubtitles(const PlayerState* state) {
  if (state == nullptr || state->subtitles_disabled) return false;
  // An external file counts by its path alone, since the player loads it asynchronously and the
  // track list may not show it yet.
  if (!state->external_subtitle_path.empty()) return true;
  for (const auto& track : state->subtitle_tracks) {
    if (track.selected) return true;
  }
  return false;
}

bool StartAutomaticOpenSubtitlesCheck(PlayerState* state, SubtitleHost& host) {
  if (state == nullptr || state->opensubtitles_auto_attempted || !state->settings.sub_os ||
      IsCameraRecordingName(state->media_path)) {
    return false;
  }
  if (!host.StartOpenSubtitlesSearch(true, state->settings.sub_os2)) return false;
  // Set only after the host accepted, so that a refused start can be tried again.
  state->opensubtitles_auto_attempted = true;
  return true;
}

bool StartAutomaticNapiProjektCheck(PlayerState* state, SubtitleHost& host) {
  if (state == nullptr || state->napiprojekt_auto_attempted || !state->settings.sub_napi_check ||
      !host.IsPolishMode() || IsCameraRecordingName(state->media_path)) {
    return false;
  }
  if (!host.StartNapiProjektCheck()) return false;
  state->napiprojekt_auto_attempted = true;
  return true;
}

void MaybeStartAutomaticSubtitleTasks(PlayerState* state, SubtitleHost& host) {
  // Made to be called repeatedly while a media plays. It waits for the tracks to be known, because
  // before that HasEnabledSubtitles could miss an embedded subtitle and a needless search would
  // start.
  if (state == nullptr || state->media_path.empty() || !state->tracks_known || state->audio_only ||
      host.IsNetworkLocation(state->media_path)) {
    return;
  }
  const uint64_t now_ms = host.NowMs();
  MaybeStartAutomaticDownload(*state, host, now_ms);
  MaybeStartAutomaticUploads(*state, host, now_ms);
}

bool StartManualOpenSubtitlesSearch(PlayerState* state, SubtitleHost& host) {
  if (state == nullptr) return false;
  if (!host.StartOpenSubtitlesSearch(false, false)) {
    Show(host, host.IsOpenSubtitlesBusy() ? keys::kOpenSubSearching : keys::kPlayVideoFirst);
    return false;
  }
  // The old results go only once the new search is accepted; a refused one leaves them usable for
  // a download.
  state->opensubtitles_results.clear();
  state->opensubtitles_results_media_path.clear();
  Show(host, keys::kOpenSubSearching);
  return true;
}

bool StartOpenSubtitlesResultDownload(PlayerState* state, SubtitleHost& host, size_t index) {
  // The index refers to the list of the media that was searched, so a list kept from another media
  // is refused even when the index is in range.
  if (state == nullptr || index >= state->opensubtitles_results.size() ||
      !host.SameMediaPath(state->opensubtitles_results_media_path, state->media_path)) {
    return false;
  }
  if (host.StartOpenSubtitlesDownload(state->opensubtitles_results[index])) {
    Show(host, keys::kOpenSubSearching);
    return true;
  }
  ShowDownloadRefused(host);
  return false;
}

bool StartNapiProjektDownload(PlayerState* state, SubtitleHost& host) {
  if (state == nullptr) return false;
  if (state->media_path.empty() || host.IsNetworkLocation(state->media_path)) {
    Show(host, keys::kNoMediaFile);
    return false;
  }
  if (!host.StartNapiProjektCheck()) {
    Show(host, keys::kConnectionError);
    return false;
  }
  // Counts as the automatic attempt too, so the service is not asked again unprompted. The manual
  // flag makes ApplyNapiProjektUpdate offer the find even over enabled subtitles, and report a
  // failure instead of turning to OpenSubtitles.
  state->napiprojekt_auto_attempted = true;
  state->napiprojekt_manual_request = true;
  state->napiprojekt_request_kind = 1;
  state->napiprojekt_request_media_path = state->media_path;
  Show(host, keys::kNapiSearching);
  return true;
}

bool StartNapiProjektUpload(PlayerState* state, SubtitleHost& host, bool show_messages) {
  if (state == nullptr) return false;
  const bool nothing_to_send = state->media_path.empty() || state->external_subtitle_path.empty() ||
                               host.IsNetworkLocation(state->media_path);
  // No NapiProjekt program exists here, so there is never anything to start.
  if (show_messages) Show(host, nothing_to_send ? keys::kNoSubtitlesUpload : keys::kNapiNotFound);
  return false;
}

}  // namespace player_core
