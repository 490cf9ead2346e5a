// The preview worker's road to its player. The real driver speaks to the playback
// library through vlc_lib (VlcPreviewPlayerDriver); tests script one. Handles are the
// library's and are only passed back, never looked into.
#pragma once

#include <cstdint>
#include <string>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;

namespace player_core {

class PreviewPlayerDriver {
 public:
  virtual ~PreviewPlayerDriver() = default;

  // A new player with key and mouse input off; null when the library refuses.
  virtual libvlc_media_player_t* CreatePlayer(libvlc_instance_t* instance) = 0;
  // Stops the player without waiting for a clean stop first, and releases it. No callback
  // of it runs after this returns.
  virtual void StopAndRelease(libvlc_media_player_t* player) = 0;
  // A media for an 8-bit location; null when refused. The caller hands it to SetMedia.
  virtual libvlc_media_t* CreateMedia(libvlc_instance_t* instance, const std::string& location) = 0;
  // An option in the newer library's terms; dropped where this library has none.
  virtual void AddMediaOption(libvlc_media_t* media, const std::string& option) = 0;
  // Announces the media as the player's expected one, sets it and releases the caller's
  // reference.
  virtual void SetMedia(libvlc_media_player_t* player, libvlc_media_t* media) = 0;
  virtual void Play(libvlc_media_player_t* player) = 0;
  virtual void SetPause(libvlc_media_player_t* player, bool pause) = 0;
  // Milliseconds; -1 when unknown.
  virtual int64_t LengthMs(libvlc_media_player_t* player) = 0;
  virtual int64_t TimeMs(libvlc_media_player_t* player) = 0;
  // Milliseconds to wait, playing, before the player may be paused for a seek: the open or
  // the previous seek has not shown its first picture yet, and a seek now would overlap it,
  // so that no sign of the player could be told apart from the next seek's; 0 or less: now.
  virtual int64_t StartDelayMs(libvlc_media_player_t* player) = 0;
  // Milliseconds to wait, after pausing, before a seek can be queued without the library
  // falling behind or still decoding what it played; 0 or less: now.
  virtual int64_t SeekDelayMs(libvlc_media_player_t* player) = 0;
  // Precise seeks, never the fast mode.
  virtual void SeekTime(libvlc_media_player_t* player, int64_t time_ms) = 0;
  virtual void SeekPosition(libvlc_media_player_t* player, double ratio) = 0;
  // The media time to judge the frame the output is showing by; -1 while unknown. Asked
  // once per frame that reaches an armed capture, on the video output thread, so it takes
  // no lock of the playback library (which may be stopping the player and waiting for that
  // very thread).
  virtual int64_t FrameTimeMs(libvlc_media_player_t* player) = 0;
};

}  // namespace player_core
