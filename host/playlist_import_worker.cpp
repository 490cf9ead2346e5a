#include "host/playlist_import_worker.h"

#include <utility>

namespace tl {

PlaylistImportWorker::PlaylistImportWorker(FilesystemPlaylistServices services) : services(std::move(services)) {}

PlaylistImportWorker::~PlaylistImportWorker() { Shutdown(); }

bool PlaylistImportWorker::RequestImport(std::vector<std::wstring> locations, bool recursive,
                                         PlaylistImportMode mode) {
  if (locations.empty()) return false;
  std::lock_guard request(requestMutex);
  {
    std::lock_guard result(resultMutex);
    // At most one result is ever queued: a new import waits until the last one was taken.
    if (queue.IsBusy() || resultPending) return false;
  }
  return queue.Start([this, locations = std::move(locations), recursive,
                      mode](const player::core::subtitle_services::CancelToken& cancel) {
    Run(locations, recursive, mode, cancel);
  });
}

void PlaylistImportWorker::Run(const std::vector<std::wstring>& locations, bool recursive, PlaylistImportMode mode,
                               const player::core::subtitle_services::CancelToken& cancel) {
  PlaylistImportResult result;
  if (!services.Import(locations, recursive, &result, mode, [&cancel] { return cancel->load(); }) ||
      cancel->load())
    return;
  std::lock_guard lock(resultMutex);
  if (cancel->load()) return;
  queue.Push(std::move(result));
  resultPending = true;
}

bool PlaylistImportWorker::Poll(PlaylistImportResult* result) {
  if (result == nullptr) return false;
  std::lock_guard lock(resultMutex);
  if (!queue.Pop(result)) return false;
  resultPending = false;
  return true;
}

bool PlaylistImportWorker::IsBusy() const { return queue.IsBusy(); }

void PlaylistImportWorker::Shutdown() {
  std::lock_guard request(requestMutex);
  queue.Shutdown();
  std::lock_guard result(resultMutex);
  queue.Clear();
  resultPending = false;
}

}  // namespace tl
