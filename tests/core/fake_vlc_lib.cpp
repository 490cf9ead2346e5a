/*
 * Answers the playback layer's calls from a test::FakePlayer instead of a real player. A handle is
 * the fake's own address cast to the library type; the functions cast it back, read or write its
 * fields, and the changing ones add a line to its call record. Seeks and frame steps are only
 * recorded, so a test moves the displayed time itself.
 */
#include "tests/core/fake_vlc_lib.h"

#include <algorithm>

namespace {

// Valid only for handles made by FakePlayer::handle(), and only while that object lives.
test::FakePlayer* Of(libvlc_media_player_t* player) { return reinterpret_cast<test::FakePlayer*>(player); }

// Ignores a null handle, which lets functions that do nothing but record go without their own
// check.
void Log(libvlc_media_player_t* player, const std::string& call) {
  if (player != nullptr) Of(player)->calls.push_back(call);
}

// Searches before clearing anything, so an unknown or empty id returns false and leaves the
// earlier selection in place.
bool Select(std::vector<vlc_lib::TrackInfo>& tracks, const std::string& id) {
  const auto it = std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return t.id == id; });
  if (id.empty() || it == tracks.end()) return false;
  for (auto& t : tracks) t.selected = false;
  it->selected = true;
  return true;
}

}  // namespace

namespace vlc_lib {

int GetState(libvlc_media_player_t* player) { return player == nullptr ? 0 : Of(player)->state; }
bool IsPlaying(libvlc_media_player_t* player) { return player != nullptr && Of(player)->playing; }

void SetPause(libvlc_media_player_t* player, bool pause) {
  if (player == nullptr) return;
  Of(player)->playing = !pause;
  Of(player)->state = pause ? 3 : 2;
  // A bool is written as a number: "SetPause 1" or "SetPause 0".
  Log(player, "SetPause " + std::to_string(pause));
}

bool IsSeekable(libvlc_media_player_t* player) { return player != nullptr && Of(player)->seekable; }
int64_t GetLength(libvlc_media_player_t* player) { return player == nullptr ? 0 : Of(player)->length_ms; }

DisplayTime GetDisplayTime(libvlc_media_player_t* player) {
  if (player == nullptr) return {};
  const auto* p = Of(player);
  // The second value is the fraction played: 15000 of 60000 ms gives 0.25. An unknown length (-1)
  // or a zero one gives 0.0 instead of a meaningless division.
  return {p->display_time_ms, p->length_ms > 0 ? static_cast<double>(p->display_time_ms) / p->length_ms : 0.0};
}

void SetTime(libvlc_media_player_t* player, int64_t time_ms, bool fast) {
  Log(player, "SetTime " + std::to_string(time_ms) + (fast ? " fast" : " precise"));
}

void SetPosition(libvlc_media_player_t* player, float position, bool fast) {
  // std::to_string writes six decimals, so 0.5 is recorded as "0.500000".
  Log(player, "SetPosition " + std::to_string(position) + (fast ? " fast" : " precise"));
}

bool SetRepeatFragment(libvlc_media_player_t* player, int64_t a_ms, int64_t b_ms) {
  // An invalid range is turned away before the record, whereas a valid one that the player refuses
  // is recorded and then answered with false.
  if (player == nullptr || a_ms < 0 || b_ms <= a_ms) return false;
  Log(player, "SetRepeatFragment " + std::to_string(a_ms) + " " + std::to_string(b_ms));
  if (!Of(player)->accepts_repeat) return false;
  Of(player)->repeat_a_ms = a_ms;
  Of(player)->repeat_b_ms = b_ms;
  return true;
}

bool ClearRepeatFragment(libvlc_media_player_t* player) {
  if (player == nullptr) return false;
  Log(player, "ClearRepeatFragment");
  if (!Of(player)->accepts_repeat) return false;
  Of(player)->repeat_a_ms = Of(player)->repeat_b_ms = -1;
  return true;
}

void NextFrame(libvlc_media_player_t* player) { Log(player, "NextFrame"); }

bool IsAudioMuted(libvlc_media_player_t* player) { return player != nullptr && Of(player)->muted; }

void SetAudioMute(libvlc_media_player_t* player, bool mute) {
  if (player == nullptr) return;
  Of(player)->muted = mute;
  Log(player, "SetAudioMute " + std::to_string(mute));
}

void ToggleAudioMute(libvlc_media_player_t* player) {
  if (player == nullptr) return;
  Of(player)->muted = !Of(player)->muted;
  Log(player, "ToggleAudioMute");
}

void SetAudioVolume(libvlc_media_player_t* player, int percent) {
  if (player == nullptr) return;
  // The field holds the limited volume but the record holds the request: 250 stores 200 and logs
  // "SetAudioVolume 250".
  Of(player)->volume = std::clamp(percent, 0, 200);
  Log(player, "SetAudioVolume " + std::to_string(percent));
}

float GetRate(libvlc_media_player_t* player) { return player == nullptr ? 1.0f : Of(player)->rate; }

void SetRate(libvlc_media_player_t* player, float rate) {
  if (player == nullptr) return;
  Of(player)->rate = rate;
  Log(player, "SetRate " + std::to_string(rate));
}

int64_t GetSubtitleDelay(libvlc_media_player_t* player) { return player == nullptr ? 0 : Of(player)->subtitle_delay_us; }

void SetSubtitleDelay(libvlc_media_player_t* player, int64_t delay_us) {
  if (player == nullptr) return;
  Of(player)->subtitle_delay_us = delay_us;
  Log(player, "SetSubtitleDelay " + std::to_string(delay_us));
}

bool SelectAudioTrack(libvlc_media_player_t* player, const std::string& id) {
  if (player == nullptr) return false;
  // Recorded before the lookup, so a failed selection is visible too.
  Log(player, "SelectAudioTrack " + id);
  return Select(Of(player)->audio_tracks, id);
}

bool SelectSubtitleTrack(libvlc_media_player_t* player, const std::string& id) {
  if (player == nullptr) return false;
  Log(player, "SelectSubtitleTrack " + id);
  return Select(Of(player)->subtitle_tracks, id);
}

void DisableSubtitles(libvlc_media_player_t* player) {
  if (player == nullptr) return;
  // Leaves no subtitle track selected, a state SelectSubtitleTrack cannot reach because it refuses
  // an empty id.
  for (auto& t : Of(player)->subtitle_tracks) t.selected = false;
  Log(player, "DisableSubtitles");
}

}  // namespace vlc_lib
