// The player's persistent configuration: one plain record, the member `settings` of the
// player state. Main thread only, no lock. Loaded from and saved to "SettingsX.ini" by the
// settings store; the UI language fills its titles and its text map.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace player_setup {

// Paths are zero-terminated in fixed arrays; a path of more than 259 characters is never
// stored (the member stays empty).
inline constexpr size_t kSettingsPathCapacity = 260;

// A file of the settings folder that could not be read at start: what it held, and where it
// is kept now.
struct UnreadFile {
  enum class Holds { kSettings, kResumePoints };
  Holds holds = Holds::kSettings;
  std::wstring kept_as;
  bool operator==(const UnreadFile&) const = default;
};

struct State {
  wchar_t settings_dir[kSettingsPathCapacity] = {};       // ends with "/"
  wchar_t settings_file[kSettingsPathCapacity] = {};      // empty until the paths are made
  wchar_t resume_file[kSettingsPathCapacity] = {};
  wchar_t playlist_file[kSettingsPathCapacity] = {};
  wchar_t alt_settings_file[kSettingsPathCapacity] = {};  // always empty
  wchar_t alt_resume_file[kSettingsPathCapacity] = {};    // always empty
  wchar_t language_dir[kSettingsPathCapacity] = {};       // ends with "/"

  bool auto_resume = false;
  bool full_screen_start = false;
  bool visual_plugin_off = false;
  bool one_window = false;  // on: a dropped file opens in a new instance
  bool stop_after_min = true;
  bool bright = false;      // the colour adjustments are kept in the settings file
  bool show_preview = true;
  bool remote_on = true;
  bool snapshot_dest = false;  // true: beside the media; false: ask with a dialog
  bool auto_start_next_file = true;
  bool repeat1 = false;  // repeat on
  bool repeat2 = false;  // with repeat1: the whole playlist
  bool audio_spdif = false;
  bool audio_hdmi_passthrough = false;
  bool iq_load_txt = true;
  bool sub_os = true;
  bool sub_os2 = false;
  bool sub_napisy24_check = true;
  bool sub_napisy24_upload = true;
  bool sub_napi_check = true;
  bool sub_napi_kill = true;
  bool sub_napi_upload = false;
  bool lector_insert_audio_track = false;

  int32_t skip_back_time = 5;  // seconds; below 1 acts as 1
  int32_t volume = 150;        // 0..200; loaded into 25..150
  int32_t show_preview_height = 185;  // design pixels
  int32_t font_vol = 100;
  int32_t ai_track_volume_div = 40;
  int32_t audio_headphone_mode = 0;  // 0 off, 1 headphone mix, 2 binaural
  int32_t vertical_percent = 98;
  int32_t font_shadow = 3;
  int32_t radio_station = 0;
  int32_t radio_last_update = -1;  // day of the month, -1 none
  uint32_t font_color = 0xFFFFFFFF;  // ARGB

  double brightness = 0.0;
  double contrast = 0.0;
  double saturation = 1.0;
  double panel_width_ratio = 0.0;
  double panel_height_ratio = 0.0;

  std::wstring auto_resume_file;
  int64_t auto_resume_pos = 0;  // milliseconds
  std::wstring sel_lang;        // UI language name; "Polski" means the built-in texts
  std::wstring font_family = L"Arial";  // never left empty
  std::wstring sub_os_user;
  std::wstring sub_os_pass;  // kept as typed
  std::wstring sub_lang;
  // The OpenSubtitles REST service's access key, for the Napisy24 upload's IMDb look-up;
  // only in the settings file, not in the settings window.
  std::wstring opensubtitles_api_key = L"Vq3KmZa8TnW1cRy5LpX7bUe2HsJ4dGf9";
  std::wstring lector_user_email;
  std::wstring lector_user_code;
  std::wstring lector_lang;
  std::wstring audio_out_name;
  std::wstring audio_out_id;  // empty: the system default
  std::wstring visualization_effect = L"spectrum";
  std::wstring radio_station_list;
  std::wstring playlist_source_location;

  // The translatable titles and file-type captions, Polish until a language replaces them.
  std::wstring settings_title;
  std::wstring open_media_title = L"Tolvane - Otwórz plik";
  std::wstring open_subtitle_title = L"Tolvane - Wybierz napisy";
  std::wstring snapshot_folder_title = L"Gdzie zapisać zrzut ekranu?";
  std::wstring media_files_label = L"Pliki multimedialne";
  std::wstring video_files_label = L"Pliki wideo";
  std::wstring audio_files_label = L"Pliki audio";
  std::wstring subtitle_files_label = L"Pliki z napisami";
  std::wstring all_files_label = L"Wszystkie pliki";

  // Runtime texts of the current UI language by ASCII key; empty while it is Polish.
  std::map<std::string, std::wstring> translations;

  std::vector<std::wstring> recent_files;      // newest first, at most 10
  // The section LastOpenList as this process last read or wrote it: an entry there that is
  // no longer in `recent_files` was removed here, one that is new came from another player.
  std::vector<std::wstring> recent_files_stored;
  std::vector<std::wstring> playback_history;  // oldest first, at most 10
  std::vector<std::wstring> url_history;       // at most 10

  // Files of the settings folder that were there at start but could not be read, where they
  // are kept now: moved aside beside themselves, or in place when they could not be moved.
  // Nothing saved replaces them; the root tells the user what each held.
  std::vector<UnreadFile> unread_files;
};

}  // namespace player_setup
