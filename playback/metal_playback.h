// tl::platform::MetalPlayback: one playback of one media with a playback-library instance
// and player of its own. Decoded frames and subtitle overlays arrive from our surface video
// output on the library's video thread and wait in one pending slot each; once per main-loop
// pass `prepare` takes them, then the window host's frame draws the video layer (`draw`:
// the picture, or the audio visualization for media without video) and the interface layer
// (`drawSubtitles`). The object also watches the library's log for the decoding
// confirmations, keeps the end and error signals of the player's events, and takes JPEG
// snapshots.
//
// Every method runs on the main thread (the constructor may run on another before the object
// is handed to it); the library's callbacks only store and flag.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "playback/video/video_color.h"
#include "playback/vlc_lib/vlc_lib.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;

namespace player_core {
class PcmLevelMeter;
}

namespace tl::skia {
class GpuBackend;
struct VideoPlacement;
}  // namespace tl::skia

namespace tl::platform {

// How a playback starts: one opened ahead of its window silent and still until it is shown;
// one whose file was looked into on another thread without reading it again.
struct PlaybackStartOptions {
  int volume = -1;      // percent, set before the first sound; below 0: the library's own
  bool paused = false;  // waits before its first block is played
  int64_t startMs = 0;  // where reading begins (a resume point), instead of the start
  // What vlc_lib::ReadLocalMediaHeader found of the local file; none: it is read here.
  std::optional<vlc_lib::LocalMediaHeader> header;
  // A subtitle file the media opens with, chosen, as the library opened one it found beside
  // it by itself, and the code page its text is in for the library's decoders. Empty: none.
  std::wstring subtitle;
  std::string subtitleCodePage;
};

class MetalPlayback {
 public:
  // Opens and starts `mediaUtf8` (a path or a location). metalDevice: the window host's
  // device token. edrOutput: the window host's EDR choice. audioDeviceId: empty for the
  // system default. meter: fed by the player's audio (may be null). The library finds no
  // subtitle file beside the media by itself: the program names it (start.subtitle) or adds
  // it. Throws std::runtime_error with the failing step's text; nothing is left behind.
  MetalPlayback(void* metalDevice, const std::string& mediaUtf8, bool edrOutput,
                const std::string& audioDeviceId, bool softwareDecode, bool requireHardware,
                std::shared_ptr<player_core::PcmLevelMeter> meter, const PlaybackStartOptions& start = {});
  // Detaches the tap, deletes the player (may block while the library tears a stream
  // down), releases the instance and every frame and overlay.
  ~MetalPlayback();
  MetalPlayback(const MetalPlayback&) = delete;
  MetalPlayback& operator=(const MetalPlayback&) = delete;

  libvlc_instance_t* instance() const;
  libvlc_media_player_t* player() const;

  // Reads and clears the end-of-media flag.
  bool takeEndOfStream();
  // The same without clearing it.
  bool endOfStream() const;
  // Run on a playback-library thread, outside every lock of this object, each time a frame
  // or subtitle set becomes pending, the media ends or fails: a loop that waits for work
  // wakes then instead of polling. Null for none; any thread; must not block.
  void setWakeup(std::function<void()> wakeup);
  bool paused() const;
  // Interpolated playback time, milliseconds.
  int64_t timeMs() const;
  // Media length, milliseconds; 0 or less while unknown.
  int64_t durationMs() const;
  // Seeks to a fraction of the length (clamped to 0..1).
  void seekRatio(double ratio);
  // Seeks by deltaMs from the displayed time (never before 0).
  void seek(int deltaMs);
  void togglePause();

  bool hardwareVerified() const;
  bool softwareVerified() const;
  // True once the library said it has no decoder for a stream of this four-character code.
  bool undecodable(uint32_t codec) const;
  // True once the library said no decoder took a sound stream, whatever its codec.
  bool soundUndecodable() const;
  // True when the media's bytes end where its data goes on (a file cut short, or cut by the
  // Matroska filter for want of memory): what played of it is all there is.
  bool fileCut() const;
  // The subtitle file the media opened with (PlaybackStartOptions::subtitle); empty: none.
  const std::wstring& subtitleAtOpen() const;
  uint64_t received() const;
  uint64_t imported() const;
  uint64_t subtitleUpdates() const;
  // The subtitle images the frame shows now: 0 while no subtitle shows.
  size_t shownSubtitleImages() const;
  // The tallest of them in its own pixels: 0 while no subtitle shows.
  int shownSubtitleHeight() const;
  // Audio blocks sent to the output, shown or not.
  uint64_t playedAudioBlocks() const;
  // The sound in them, in milliseconds of the media.
  int64_t playedAudioMs() const;
  tl::skia::VideoDisplayMetadata displayMetadata() const;
  // Display aspect of the last imported frame; 1.0 before any.
  float sourceAspect() const;

  // Takes the newest frame and overlay set. False while the player is in error, and once a
  // frame or overlay set could not be kept or imported or the codec was refused: the media
  // is then stopped and failureText() says why (this never ends the program).
  bool prepare(tl::skia::GpuBackend& backend);
  // The video layer, on the backend's canvas of width x height pixels, placed as the
  // frame's placement says (player_core::BuildVideoPlacement); null: as without a player
  // state (the frame's own aspect, upright, no adjustment, no visualization).
  void draw(tl::skia::GpuBackend& backend, int width, int height, const tl::skia::VideoPlacement* placement);
  // The subtitle overlays over the video's last rectangle, at the placement's subtitle
  // percent; null: where the output put them.
  void drawSubtitles(tl::skia::GpuBackend& backend, const tl::skia::VideoPlacement* placement);
  // The current frame at its visible size, standard range, no adjustment or subtitles, as a
  // JPEG file. False before the first frame or when the file cannot be written.
  bool saveSnapshotJpeg(tl::skia::GpuBackend& backend, const std::string& pathUtf8);

  // Why the media was stopped ("Video codec rejected: ...", "Cannot retain decoded GPU
  // surface", an import's text); empty while it plays on.
  std::string failureText() const;

  struct Impl;

 private:
  // The pending frame and overlay set to the screen; throws std::runtime_error with the
  // import's text.
  void importPending(tl::skia::GpuBackend& backend);

  friend struct MetalPlaybackInspector;  // tests (metal_playback_testing.h)
  std::unique_ptr<Impl> impl_;
};

}  // namespace tl::platform
