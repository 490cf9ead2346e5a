// Runs one playlist import at a time on a background thread and keeps its result until
// the playlist panel host takes it on the main thread. A quit never waits for an import: one
// still reading (a list or a folder on a disk that does not answer) is left behind, and what
// it finds is never taken.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/filesystem_playlist_services.h"
#include "host/playlist_import_result.h"

namespace tl {

class PlaylistImportWorker {
 public:
  // `services` is the worker's own copy; its access test runs on the import thread.
  explicit PlaylistImportWorker(FilesystemPlaylistServices services);
  ~PlaylistImportWorker();  // Shutdown
  PlaylistImportWorker(const PlaylistImportWorker&) = delete;
  PlaylistImportWorker& operator=(const PlaylistImportWorker&) = delete;

  // Starts importing; false without starting for an empty list, while an import runs or
  // while its result waits to be taken. Main thread.
  bool RequestImport(std::vector<std::wstring> locations, bool recursive, PlaylistImportMode mode);
  // Moves the finished result into `*result`; false for a null pointer or none. Never
  // waits for the import. Main thread.
  bool Poll(PlaylistImportResult* result);
  // Whether an import runs. Main thread.
  bool IsBusy() const;
  // Since when (SDL ticks) an import that plays what it finds has been on its way, until its
  // result is taken or dropped: the open of a list or a folder waits for it. Main thread.
  std::optional<uint64_t> PlayingSinceMs() const;
  // Cancels a running import and drops any result not yet taken, without waiting: an
  // import held in a read is left to end by itself, unheard. Main thread.
  void Shutdown();

 private:
  FilesystemPlaylistServices services;
  std::shared_ptr<std::atomic<bool>> cancel;  // the running import's
  // Empty when the import was cancelled or gave nothing to take. Shared, so that a new request
  // can see whether a finished import holds a result without taking it.
  std::shared_future<std::optional<PlaylistImportResult>> import;
  PlaylistImportMode importMode = PlaylistImportMode::Append;  // the last import's
  uint64_t requestedAtMs = 0;                                  // and when it was asked for
};

}  // namespace tl
