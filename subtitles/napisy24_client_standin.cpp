// Stands in for the Napisy24 client until it exists: the service's queue is real, but no
// job can run, so every start reports the service unavailable (false), as a start does
// when the service cannot run.
#include "subtitles/napisy24_client.h"

#include "subtitles/worker_queue.h"

namespace player::core::subtitle_services {
namespace {

WorkerQueue<napisy24::Update>& Queue() {
  static WorkerQueue<napisy24::Update> queue;
  return queue;
}

}  // namespace

bool StartNapisy24Download(const Napisy24Input&, bool, std::shared_ptr<const SubtitlePlatformServices>,
                           std::function<void(napisy24::UpdateType)>) {
  return false;
}

bool StartNapisy24Upload(const Napisy24Input&, std::shared_ptr<const SubtitlePlatformServices>,
                         std::function<void(napisy24::UpdateType)>) {
  return false;
}

bool PopNapisy24Update(napisy24::Update* update) { return Queue().Pop(update); }

bool IsNapisy24Busy() { return Queue().IsBusy(); }

void ShutdownNapisy24() {
  Queue().Shutdown();
  Queue().Clear();
}

}  // namespace player::core::subtitle_services
