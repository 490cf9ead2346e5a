#include "host/posix_lector_host.h"

#include <utility>

#include "lector/posix_lector_worker.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl {

PosixLectorHost::PosixLectorHost(std::wstring module_dir) {
  worker_platform_factory = [this, module_dir = std::move(module_dir)](player_core::RozoziZIController& controller)
      -> std::unique_ptr<player_core::RozoziZIWorkerPlatform> {
    const uint64_t generation = controller.CurrentMediaGeneration();
    auto confirm = [this, &controller, generation](const std::wstring& question) {
      return confirmation.Request(controller, generation, question);
    };
    return std::make_unique<PosixLectorWorker>(controller, notify_worker_update, std::move(confirm), temp_scope_,
                                               send_http_request, module_dir);
  };
}

int64_t PosixLectorHost::PlaybackTimeMs(libvlc_media_player_t* player) const {
  vlc_lib::DisplayTime time;
  if (vlc_lib::TryGetDisplayTime(player, &time)) return time.time_ms;
  return vlc_lib::GetTime(player);
}

}  // namespace tl
