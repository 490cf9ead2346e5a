// The preview worker's player through vlc_lib: players made on the application's
// additions, options mapped to this library, times in milliseconds.
//
// This library queues every play, pause and seek in a short control queue of its input
// thread, drops what does not fit, and holds a seek back for up to 125 ms while it is still
// filling its buffers after the previous one. So the driver leaves out commands that would
// not change what was last asked, and asks for a pause between seeks.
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

class VlcPreviewPlayerDriver final : public PreviewPlayerDriver {
 public:
  // Between two seeks of one player.
  static constexpr int64_t kSeekSpacingMs = 150;

  VlcPreviewPlayerDriver() = default;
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
  // The newest time report since the last seek, once a frame shown after that report has
  // gone by; -1 before. This library tells the output no media time per picture and
  // reports the time only a few times a second, from its input thread: a report made
  // after a seek can reach us before the output has dropped the pictures decoded before
  // it, so the first frame after a report is never judged by it.
  int64_t FrameTimeMs(libvlc_media_player_t* player) override;

 private:
  struct PlayerWatch {
    // Time reports, written by the player's event callback.
    std::atomic<int64_t> reported_ms{-1};  // the newest report since the last seek
    std::atomic<uint64_t> reports{0};      // reports since the last seek
    std::atomic<uint64_t> reports_at_last_frame{0};
    // Worker thread only.
    std::optional<bool> asked_pause;  // what the last play or pause asked for
    std::chrono::steady_clock::time_point last_seek{};
    void ResetReports() {
      reports.store(0);
      reported_ms.store(-1);
      reports_at_last_frame.store(0);
    }
  };
  static void OnPlayerEvent(void* user, const vlc_lib::PlayerEvent& event);
  PlayerWatch* Watch(libvlc_media_player_t* player);
  // The player has an input that takes play and pause commands.
  static bool HasInput(libvlc_media_player_t* player);
  void Seeking(PlayerWatch* watch);

  std::mutex mutex_;  // guards watches_; never held while calling the library
  std::map<libvlc_media_player_t*, std::unique_ptr<PlayerWatch>> watches_;
};

}  // namespace player_core
