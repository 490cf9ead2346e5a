// The several-line media information that the "i" shortcut puts into the status line.
// Pure: the root fills the input from the player state and the playback library, with
// the labels already in the UI language. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace player_core {

struct PlaybackInfoLabels {
  std::wstring info_label;            // text_keys::kInfoLabel
  std::wstring video_label;           // text_keys::kScreenMenuScreenMode
  std::wstring audio_label;           // text_keys::kScreenMenuSoundMode
  std::wstring no_audio_text;         // text_keys::kNoAudioTrack
  std::wstring title_label;           // text_keys::kTitleLabel
  std::wstring subtitle_label;        // text_keys::kSubtitleLabel
  std::wstring video_codec_fallback = L"video";
  std::wstring audio_codec_fallback = L"audio";
};

struct PlaybackInfoInput {
  bool no_time_line = false;
  bool audio_only = false;
  int64_t time_ms = 0;
  int64_t length_ms = 0;  // 0 or less when unknown
  std::wstring title;     // audio-only media; the file name stands in when empty
  std::wstring file_name;
  uint32_t video_width = 0;
  uint32_t video_height = 0;
  bool has_video = false;      // a video track is selected
  uint32_t video_fourcc = 0;   // 0 when none
  double video_fps = 0.0;
  uint64_t video_bitrate = 0;  // bits per second reported for the track
  uint64_t file_size = 0;      // bytes, 0 when unknown
  bool has_audio = false;      // an audio track is selected
  uint64_t audio_track_count = 0;
  uint32_t audio_fourcc = 0;
  uint32_t audio_channels = 0;      // 0 when unknown
  uint64_t audio_sample_rate = 0;   // not shown
  std::wstring audio_track_count_text;
  std::wstring subtitle_text;       // the selected subtitle track's name, or text_keys::kDisabled
  uint64_t subtitle_track_count = 0;
  std::wstring subtitle_track_count_text;
  PlaybackInfoLabels labels;
};

// Lines joined with "\r\n".
std::wstring BuildPlaybackInfoText(const PlaybackInfoInput& in);
// The four bytes from the lowest up, upper-cased, when every one is printable ASCII and
// the code is not 0; otherwise the fallback.
std::wstring FormatPlaybackInfoFourcc(uint32_t code, const std::wstring& fallback);

}  // namespace player_core
