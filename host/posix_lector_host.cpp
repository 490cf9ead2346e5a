/*
 * Gives each voice-over job the platform it runs on and reads the player's clock for the
 * presenter. The job's platform calls back into the host for its questions and its wake-ups, so
 * the host must outlive the platforms it creates.
 */
#include "host/posix_lector_host.h"

#include <utility>

#include "lector/posix_lector_worker.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl {

PosixLectorHost::PosixLectorHost(LectorShell& shell, std::wstring module_dir, Wakeup wakeup)
    : SdlLectorHost(shell, &sdlcompat::OpenUrl, &sdlcompat::FirstPreferredLanguage, std::move(wakeup)),
      module_dir_(std::move(module_dir)) {}

std::unique_ptr<player_core::RozoziZIWorkerPlatform> PosixLectorHost::CreateWorkerPlatform(
    player_core::RozoziZIController& controller) {
  // Read once, before the job starts, so every question carries the media generation the job was
  // created for even if the controller has since moved on.
  const uint64_t generation = controller.CurrentMediaGeneration();
  auto confirm = [this, &controller, generation](const std::wstring& question) {
    return confirmation.Request(controller, generation, question);
  };
  // No request function: the platform's own HTTP client.
  return std::make_unique<PosixLectorWorker>(controller, [this] { NotifyWorkerUpdate(); }, std::move(confirm),
                                             temp_scope_, nullptr, module_dir_);
}

int64_t PosixLectorHost::PlaybackTimeMs(libvlc_media_player_t* player) const {
  vlc_lib::DisplayTime time;
  if (vlc_lib::TryGetDisplayTime(player, &time)) return time.time_ms;
  return vlc_lib::GetTime(player);
}

}  // namespace tl
