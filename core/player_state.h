// The one mutable record of the running player. The root owns exactly one for the whole
// run and lends it by reference to every controller, host and service; main thread only,
// no lock (the loudness meter inside has atomics of its own for the audio thread).
// Wide texts hold paths and user texts, byte strings UTF-8; clock times are the
// millisecond tick counter, media times signed milliseconds. Row indices and repeat
// points use -1 for none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/osd_state.h"
#include "core/playlist_item.h"
#include "playback/audio/pcm_level_meter.h"
#include "playback/video/video_composition_settings.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "settings/state.h"
#include "subtitles/records/local_subtitle_file.h"
#include "subtitles/records/opensubtitles_result.h"

namespace player_core {

struct VideoSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const VideoSize&) const = default;
};

struct PlayerState {
  // First member: the address of the state is the address of its overlay state.
  OsdState osd;
  // Created with the record; fed by every playback's audio tap.
  std::shared_ptr<PcmLevelMeter> level_meter;
  // Not owned: the root's open routine stores them and clears them before the playback
  // object that made them is destroyed. `player` is null whenever the instance is.
  libvlc_instance_t* player_instance = nullptr;
  libvlc_media_player_t* player = nullptr;
  ::video_composition::Settings video_composition;

  // ---- The current media ----
  std::wstring media_title;  // title of the list row it came from
  std::wstring media_path;   // file path or URL; empty: nothing open
  std::wstring external_subtitle_path;  // subtitle file loaded from outside; empty: none
  std::string subtitle_track_id;        // chosen in the menu; empty for "none"
  bool subtitles_disabled = false;      // the user chose "none"
  bool audio_only = false;              // no video track
  bool opened_from_radio = false;
  bool streaming_media = false;         // a network location or a file opened by URL
  bool tracks_known = false;
  bool fullscreen_on_first_frame = false;
  uint64_t media_opened_ms = 0;
  // Null: the source aspect; otherwise one of the aspect cycle's constant texts or "fill".
  const char* aspect_ratio = nullptr;
  VideoSize video_size;  // of the selected video track
  bool flip_horizontal = false;
  bool flip_vertical = false;
  bool rotate_90 = false;
  bool always_on_top = false;
  std::vector<vlc_lib::TrackInfo> video_tracks;
  std::vector<vlc_lib::TrackInfo> audio_tracks;
  std::vector<vlc_lib::TrackInfo> subtitle_tracks;
  std::vector<LocalSubtitleFile> local_subtitles;

  // ---- Subtitle-service state of the current media (all emptied at a media change) ----
  // 0 nothing offered, 1 a Napisy24 subtitle held, 2 a NapiProjekt subtitle held, 3 an
  // OpenSubtitles result to download.
  int32_t subtitle_notice_kind = 0;
  std::wstring subtitle_notice_media_path;
  std::wstring subtitle_notice_extension;  // with its dot
  std::vector<uint8_t> subtitle_notice_bytes;
  bool napisy24_auto_attempted = false;
  bool napisy24_upload_attempted = false;
  bool napiprojekt_auto_attempted = false;
  bool napiprojekt_manual_request = false;
  bool napiprojekt_upload_attempted = false;
  int32_t napiprojekt_request_kind = 0;  // 1 while a download the user asked for runs
  std::wstring napiprojekt_request_media_path;
  std::vector<opensubtitles::Result> opensubtitles_results;
  std::wstring opensubtitles_results_media_path;
  // Subtitle file stored from an OpenSubtitles result -> that result's download link.
  std::map<std::wstring, std::wstring> subtitle_result_links;
  size_t opensubtitles_offer_index = 0;
  bool opensubtitles_auto_attempted = false;

  // ---- File playlist and radio list ----
  std::vector<PlaylistItem> file_playlist;
  std::vector<PlaylistItem> radio_rows;  // the navigation row first
  int32_t playlist_selected_row = -1;
  int32_t radio_selected_row = 0;        // -1 after a new list was loaded
  int32_t playlist_playing_row = -1;
  bool source_row_open = false;          // the source document is folded
  int32_t radio_list_shown = 0;          // 1 while the list panel shows the radio rows
  bool opening_playlist_row = false;     // the media reset then keeps playlist_playing_row
  bool preferred_tracks_applied = false;
  std::string audio_output_id;           // empty: the system default

  // The whole persistent configuration, the program's only one.
  player_setup::State settings;

  // ---- After-playback countdown ----
  int32_t after_playback_action = 0;  // an AfterPlaybackAction; 0 none
  uint64_t countdown_deadline_ms = 0; // 0: no countdown runs
  int32_t countdown_seconds = 0;      // last reported; -1 after a start, fire or cancel

  // ---- Resume target, playback times, seek chain, A-B repeat ----
  bool resume_pending = false;  // waits until the player can seek
  int64_t resume_ms = 0;
  float resume_fraction = 0.0f;  // 0..1, used when the length is unknown
  bool resume_paused = false;
  int64_t playback_time_ms = 0;  // seen by the last playback-panel refresh
  int64_t media_length_ms = 0;   // the same; 0 when unknown
  bool playback_ended = false;   // ended, failed or stopped
  bool seek_chain_active = false;
  int32_t seek_chain_direction = 0;  // 1 forward, -1 back
  int64_t seek_chain_target_ms = 0;
  int64_t repeat_a_ms = -1;
  int64_t repeat_b_ms = -1;  // the loop is active while it is 0 or more

  // Every member takes the default above; the loudness meter is new, the settings hold
  // their built-in defaults until the settings store loads them.
  PlayerState();
  ~PlayerState();
  // One record per run: copies would share the playback handles.
  PlayerState(const PlayerState&) = delete;
  PlayerState& operator=(const PlayerState&) = delete;
};

}  // namespace player_core
