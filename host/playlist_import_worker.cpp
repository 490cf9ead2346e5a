#include "host/playlist_import_worker.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/detached_work.h"
#include "platform/sdl_compat.h"

namespace tl {

PlaylistImportWorker::PlaylistImportWorker(FilesystemPlaylistServices services) : services(std::move(services)) {}

PlaylistImportWorker::~PlaylistImportWorker() { Shutdown(); }

namespace {

bool Ready(const std::shared_future<std::optional<PlaylistImportResult>>& import) {
  return import.valid() && import.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

bool PlaylistImportWorker::RequestImport(std::vector<std::wstring> locations, bool recursive,
                                         PlaylistImportMode mode) {
  // At most one result is ever kept: a new import waits until the last one was taken.
  if (locations.empty() || IsBusy() || (Ready(import) && import.get())) return false;
  cancel = std::make_shared<std::atomic<bool>>(false);
  import = tl::platform::TryRunDetached([services = services, locations = std::move(locations), recursive, mode,
                                      cancel = cancel]() -> std::optional<PlaylistImportResult> {
    PlaylistImportResult result;
    const auto cancelled = [&cancel] { return cancel->load(); };
    try {
      if (!services.Import(locations, recursive, &result, mode, cancelled) || cancelled()) return std::nullopt;
    } catch (const std::exception& error) {
      // Only this import failed; the next one is served.
      std::fprintf(stderr, "Tolvane: the playlist import failed: %s\n", error.what());
      return std::nullopt;
    }
    return result;
  }).share();
  importMode = mode;
  requestedAtMs = sdlcompat::TicksMs();
  // No thread to read on: refused as while busy, never read on the caller's thread.
  return import.valid();
}

bool PlaylistImportWorker::Poll(PlaylistImportResult* result) {
  if (result == nullptr || !Ready(import)) return false;
  std::optional<PlaylistImportResult> found = import.get();
  import = {};
  if (!found) return false;
  *result = std::move(*found);
  return true;
}

bool PlaylistImportWorker::IsBusy() const { return import.valid() && !Ready(import); }

std::optional<uint64_t> PlaylistImportWorker::PlayingSinceMs() const {
  if (!import.valid() || !ImportPlays(importMode)) return std::nullopt;
  return requestedAtMs;
}

void PlaylistImportWorker::Shutdown() {
  if (cancel) cancel->store(true);
  // The future of detached work lets go without waiting for it.
  import = {};
}

}  // namespace tl
