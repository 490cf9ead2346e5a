// The voice-over host on Linux: the private temporary folder of the jobs, the worker
// platform each job is given, and the players' interpolated clock.
#pragma once

#include <string>

#include "host/sdl_lector_host.h"
#include "platform/posix_temp_scope.h"

namespace tl {

class PosixLectorHost : public SdlLectorHost {
 public:
  // shell: borrowed, outlives the host. module_dir: the assets folder, handed to every job's
  // platform. wakeup: what ends the frame loop's rest (SdlLectorHost).
  PosixLectorHost(LectorShell& shell, std::wstring module_dir, Wakeup wakeup = {});

  // A job's platform in the private folder; its questions go to `confirmation`, its news
  // wakes the frame loop.
  std::unique_ptr<player_core::RozoziZIWorkerPlatform> CreateWorkerPlatform(
      player_core::RozoziZIController& controller) override;
  // The interpolated display time when the player has one, else the library's time.
  int64_t PlaybackTimeMs(libvlc_media_player_t* player) const override;
  uint32_t PlaybackClockSettlingMs() const override { return 2000; }
  std::optional<uint32_t> NarratorFileCachingMs() const override { return 100; }

  const player::platform::PosixTempScope& temp_scope() const { return temp_scope_; }

 private:
  const std::wstring module_dir_;
  player::platform::PosixTempScope temp_scope_;
};

}  // namespace tl
