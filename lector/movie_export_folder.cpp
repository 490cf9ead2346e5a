/*
 * Reserves a numbered folder for a new movie copy and measures free disk space before the work and
 * before the mux. Reserve stores a path once mkdir has made the folder, and the destructor deletes
 * that folder again if it is still empty. Both space checks compute needed and available bytes and
 * hand the shortfall to one throwing helper.
 */
#include "lector/movie_export_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "lector/rozozi_zi_worker_platform.h"
#include "lector/text_keys.h"

namespace player_core {

MovieExportFolder::~MovieExportFolder() {
  if (path_.empty()) return;
  // The error_code overloads keep the destructor from throwing during unwinding; a folder that
  // cannot be examined is left in place.
  std::error_code ignored;
  if (std::filesystem::is_empty(path_, ignored) && !ignored) std::filesystem::remove(path_, ignored);
}

bool MovieExportFolder::Reserve(const std::wstring& root, const std::wstring& name) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  const std::string root_utf8 = platform.WideToUtf8(root);
  const std::string name_utf8 = platform.WideToUtf8(name.empty() ? std::wstring(L"Tolvane") : name);
  if (root_utf8.empty() || name_utf8.empty()) return false;
  // mkdir both tests and claims a name in one step, so two jobs cannot get the same folder.
  for (uint64_t i = 1;; ++i) {
    const std::string candidate = i == 1 ? name_utf8 : name_utf8 + " (" + std::to_string(i) + ")";
    const std::string folder = (std::filesystem::path(root_utf8) / candidate).string();
    if (mkdir(folder.c_str(), 0777) == 0) {
      path_ = folder;
      return true;
    }
    if (errno != EEXIST) return false;
  }
}

void ThrowInsufficientMuxSpace(const RozoziZIRequest& request, uint64_t missing_bytes) {
  // With 1610612736 missing bytes the text ends in "1.5 GB".
  char amount[64];
  std::snprintf(amount, sizeof amount, "%.1f GB", static_cast<double>(missing_bytes) / 1073741824.0);
  throw std::runtime_error(WorkerPlatform().WideToUtf8(Text(request, lector_text_keys::kAiDiskSpaceError)) + " " +
                           amount);
}

void CheckInitialMuxSpace(const RozoziZIRequest& request, const std::wstring& movie, const std::wstring& output_movie) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  const uint64_t movie_size = platform.GetFileSize(movie);
  uint64_t available = platform.GetDiskFreeBytesForFile(output_movie);
  // For a 4 GiB movie with 2 GiB free and an old 3 GiB output, 5 GiB counts against 4.5 GiB
  // needed, so the check passes.
  if (!output_movie.empty() && platform.FileExists(output_movie)) available += platform.GetFileSize(output_movie);
  const uint64_t needed = movie_size + (uint64_t{512} << 20);
  if (available < needed) ThrowInsufficientMuxSpace(request, needed - available);
}

void PrepareMuxOutputFile(const RozoziZIRequest& request, const std::wstring& movie, const std::wstring& mixed_audio,
                          const std::wstring& output_movie) {
  RozoziZIWorkerPlatform& platform = WorkerPlatform();
  // Unlike the initial check, an existing output movie adds nothing to the available space here.
  const uint64_t needed = platform.GetFileSize(movie) + platform.GetFileSize(mixed_audio) + (uint64_t{256} << 20);
  const uint64_t available = platform.GetDiskFreeBytesForFile(output_movie);
  if (available < needed) ThrowInsufficientMuxSpace(request, needed - available);
}

}  // namespace player_core
