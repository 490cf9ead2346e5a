// A link-time fake of the playback library layer (playback/vlc_lib/vlc_lib.h) for the core's
// unit tests: the vlc_lib functions the core calls, over an in-memory player. A test
// program links it with tl_core_playback_logic in place of tl_vlc_lib, so no real
// player runs. Null handles answer as the layer does: false, 0, 1.0 for the rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "playback/vlc_lib/vlc_lib.h"

namespace test {

struct FakePlayer {
  int state = 2;            // 0..6 as the layer numbers them
  bool playing = true;
  bool seekable = true;
  int64_t display_time_ms = 0;  // seeks do not move it: the decoded time lags behind
  int64_t length_ms = -1;       // -1 unknown
  float rate = 1.0f;
  int64_t subtitle_delay_us = 0;
  bool muted = false;
  int volume = 100;
  bool accepts_repeat = true;   // SetRepeatFragment / ClearRepeatFragment answers
  int64_t repeat_a_ms = -1;
  int64_t repeat_b_ms = -1;
  std::vector<vlc_lib::TrackInfo> audio_tracks;
  std::vector<vlc_lib::TrackInfo> subtitle_tracks;
  // Every changing call in order, e.g. "SetTime 15000 precise", "SetPause 1".
  std::vector<std::string> calls;

  libvlc_media_player_t* handle() { return reinterpret_cast<libvlc_media_player_t*>(this); }
};

}  // namespace test
