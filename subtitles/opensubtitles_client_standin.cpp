// Stands in for the OpenSubtitles client until it exists: the service's queue is real, but
// no job can run, so every start reports the service unavailable (false), as a start does
// when the service cannot run.
#include "subtitles/opensubtitles_client.h"

#include "subtitles/worker_queue.h"

namespace player::core::subtitle_services {
namespace {

WorkerQueue<opensubtitles::Update>& Queue() {
  static WorkerQueue<opensubtitles::Update> queue;
  return queue;
}

}  // namespace

bool StartOpenSubtitlesSearch(const OpenSubtitlesInput&, bool, bool,
                              std::shared_ptr<const SubtitlePlatformServices>,
                              std::function<void(opensubtitles::UpdateType)>) {
  return false;
}

bool StartOpenSubtitlesDownload(const OpenSubtitlesInput&, const opensubtitles::Result&,
                                std::shared_ptr<const SubtitlePlatformServices>,
                                std::function<void(opensubtitles::UpdateType)>) {
  return false;
}

bool PopOpenSubtitlesUpdate(opensubtitles::Update* update) { return Queue().Pop(update); }

bool IsOpenSubtitlesBusy() { return Queue().IsBusy(); }

void ShutdownOpenSubtitles() {
  Queue().Shutdown();
  Queue().Clear();
}

}  // namespace player::core::subtitle_services
