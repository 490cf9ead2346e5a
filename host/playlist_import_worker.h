// Runs one playlist import at a time on a background thread and keeps its result until
// the playlist panel host takes it on the main thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "host/filesystem_playlist_services.h"
#include "host/playlist_import_result.h"
#include "subtitles/worker_queue.h"

namespace tl {

class PlaylistImportWorker {
 public:
  // `services` is the worker's own copy; its access test runs on the import thread.
  explicit PlaylistImportWorker(FilesystemPlaylistServices services);
  ~PlaylistImportWorker();  // Shutdown
  PlaylistImportWorker(const PlaylistImportWorker&) = delete;
  PlaylistImportWorker& operator=(const PlaylistImportWorker&) = delete;

  // Starts importing; false without starting for an empty list, while an import runs or
  // while its result waits to be taken. Throws std::system_error when no thread can be
  // made. Main thread.
  bool RequestImport(std::vector<std::wstring> locations, bool recursive, PlaylistImportMode mode);
  // Moves the finished result into `*result`; false for a null pointer or none. Never
  // waits for the import. Main thread.
  bool Poll(PlaylistImportResult* result);
  // Whether an import runs. No caller in the player.
  bool IsBusy() const;
  // Cancels a running import, waits for its thread and drops any result not yet taken.
  void Shutdown();

 private:
  void Run(const std::vector<std::wstring>& locations, bool recursive, PlaylistImportMode mode,
           const player::core::subtitle_services::CancelToken& cancel);

  FilesystemPlaylistServices services;
  player::core::subtitle_services::WorkerQueue<PlaylistImportResult> queue;
  std::mutex requestMutex;  // serialises RequestImport and Shutdown
  std::mutex resultMutex;   // guards resultPending and the hand-over of a result
  bool resultPending = false;
};

}  // namespace tl
