// The preview worker's player through vlc_lib: players made on the application's
// additions, options mapped to this library, times in milliseconds.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "playback/preview_player_driver.h"

namespace vlc_lib {
struct PlayerEvent;
}

namespace player_core {

class VlcPreviewPlayerDriver final : public PreviewPlayerDriver {
 public:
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
  void SeekTime(libvlc_media_player_t* player, int64_t time_ms) override;
  void SeekPosition(libvlc_media_player_t* player, double ratio) override;
  int64_t ReportedTimeMs(libvlc_media_player_t* player) override;

 private:
  // The newest time report of one player, written by its event callback.
  struct TimeWatch {
    std::atomic<int64_t> reported_ms{-1};
  };
  static void OnPlayerEvent(void* user, const vlc_lib::PlayerEvent& event);
  TimeWatch* Watch(libvlc_media_player_t* player);

  std::mutex mutex_;  // guards watches_; never held while calling the library
  std::map<libvlc_media_player_t*, std::unique_ptr<TimeWatch>> watches_;
};

}  // namespace player_core
