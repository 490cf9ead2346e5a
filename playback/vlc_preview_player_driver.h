// The preview worker's player through vlc_lib: players made on the application's
// additions, options mapped to this library, times in milliseconds.
//
// This library queues every play, pause and seek in a short control queue of its input
// thread, drops what does not fit, and holds a seek back for up to 125 ms while it is still
// filling its buffers after the previous one. So the driver leaves out commands that would
// not change what was last asked, waits for a pause to take effect before a seek, and asks
// for a pause between seeks until the library has refilled its buffers after the last one.
//
// Nor does it tell the output the media time of a picture, and its decoder can hand the
// output pictures decoded before a seek well after the library has acted on the seek (for
// long when the machine is busy). The one sure sign that those are gone is the decoder's
// log line at the end of a precise seek's preroll, written just before it empties the
// output and hands over the first picture of the new place: the owner of the instance's
// log passes it on through a VlcDecoderBarrier. Without it (or without such a line within
// kBarrierWaitMs of a seek) frames are judged by the library's time reports alone.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "playback/preview_player_driver.h"

namespace vlc_lib {
struct PlayerEvent;
}

namespace player_core {

// Counts the decoder's preroll ends in one playback instance. Any thread.
class VlcDecoderBarrier {
 public:
  // Whether a line of the instance's log is the decoder's end of preroll.
  static bool IsPrerollEnd(const char* module, const char* format);
  void Passed() { count_.fetch_add(1); }
  uint64_t count() const { return count_.load(); }

 private:
  std::atomic<uint64_t> count_{0};
};

class VlcPreviewPlayerDriver final : public PreviewPlayerDriver {
 public:
  // Between two seeks of one player, unless the library has visibly acted on the first.
  static constexpr int64_t kSeekSpacingMs = 150;
  // The longest wait for a pause to take effect before a seek, from the first ask.
  static constexpr int64_t kPauseWaitMs = 1000;
  // How long after a seek the preroll end may come before time reports serve alone.
  static constexpr int64_t kBarrierWaitMs = 400;

  // `barrier` may be null: frames are then judged by time reports alone.
  explicit VlcPreviewPlayerDriver(std::shared_ptr<const VlcDecoderBarrier> barrier = nullptr);
  ~VlcPreviewPlayerDriver() override;

  libvlc_media_player_t* CreatePlayer(libvlc_instance_t* instance) override;
  void StopAndRelease(libvlc_media_player_t* player) override;
  libvlc_media_t* CreateMedia(libvlc_instance_t* instance, const std::string& location) override;
  void AddMediaOption(libvlc_media_t* media, const std::string& option) override;
  void SetMedia(libvlc_media_player_t* player, libvlc_media_t* media) override;
  void Play(libvlc_media_player_t* player) override;
  void SetPause(libvlc_media_player_t* player, bool pause) override;
  int64_t LengthMs(libvlc_media_player_t* player) override;
  int64_t TimeMs(libvlc_media_player_t* player) override;
  int64_t SeekDelayMs(libvlc_media_player_t* player) override;
  void SeekTime(libvlc_media_player_t* player, int64_t time_ms) override;
  void SeekPosition(libvlc_media_player_t* player, double ratio) override;
  // After the preroll end: the seek's target, then the newest time report. Without it: the
  // newest time report since the seek. Either way never for the first frame after that
  // sign, which the output may have taken just before; -1 until then.
  int64_t FrameTimeMs(libvlc_media_player_t* player) override;

 private:
  struct PlayerWatch {
    // Written by the player's event callback.
    std::atomic<int64_t> reported_ms{-1};  // the newest time report
    std::atomic<uint64_t> reports{0};      // time reports since the last seek
    std::atomic<int> refill{0};            // 0: not begun, 1: refilling, 2: full again
    // Set by the worker thread at a seek.
    std::atomic<int64_t> target_ms{-1};  // where the seek went; -1 unknown
    std::atomic<uint64_t> barrier_at_seek{0};
    std::atomic<int64_t> seek_ms{0};  // steady clock
    // Video output thread.
    std::atomic<bool> sure_at_last_frame{false};
    std::atomic<uint64_t> reports_at_barrier{UINT64_MAX};  // UINT64_MAX: barrier not seen yet
    // Worker thread only.
    std::optional<bool> asked_pause;  // what the last play or pause asked for
    bool seeked = false;
    std::optional<std::chrono::steady_clock::time_point> delay_asked;  // first SeekDelayMs since the seek
  };
  static void OnPlayerEvent(void* user, const vlc_lib::PlayerEvent& event);
  PlayerWatch* Watch(libvlc_media_player_t* player);
  // The player has an input that takes play and pause commands.
  static bool HasInput(libvlc_media_player_t* player);
  void Seeking(PlayerWatch* watch, int64_t target_ms);

  const std::shared_ptr<const VlcDecoderBarrier> barrier_;
  std::mutex mutex_;  // guards watches_; never held while calling the library
  std::map<libvlc_media_player_t*, std::unique_ptr<PlayerWatch>> watches_;
};

}  // namespace player_core
