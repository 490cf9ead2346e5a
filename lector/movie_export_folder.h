// Where a new movie copy goes and whether there is room for it: the numbered export folder
// reserved under a root, and the space checks before the work and before the mux.
#pragma once

#include <cstdint>
#include <string>

#include "lector/rozozi_zi_records.h"

namespace player_core {

// One per voice request job; removes its folder again at the end when nothing was put in.
class MovieExportFolder {
 public:
  MovieExportFolder() = default;
  ~MovieExportFolder();
  MovieExportFolder(const MovieExportFolder&) = delete;
  MovieExportFolder& operator=(const MovieExportFolder&) = delete;

  // Creates "<root>/<name>", else "<name> (2)", "(3)"... ("Tolvane" for an empty name);
  // a plain file of a candidate's name is skipped like a folder. False when no folder
  // could be made (a missing root, no permission). Through the installed worker platform.
  bool Reserve(const std::wstring& root, const std::wstring& name);
  // UTF-8; empty until Reserve succeeded.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Throws std::runtime_error: the request's "AiDiskSpaceError" text, a space and the
// missing amount as "%.1f GB" (of 2^30 bytes).
[[noreturn]] void ThrowInsufficientMuxSpace(const RozoziZIRequest& request, uint64_t missing_bytes);

// Before any work in insert mode: the output's volume must hold the movie's size plus 512
// MiB, counting an older output movie there as free. Throws the space error, or the
// platform's size and free-space errors.
void CheckInitialMuxSpace(const RozoziZIRequest& request, const std::wstring& movie, const std::wstring& output_movie);

// Before the mux: the movie's and the mixed audio's sizes plus 256 MiB must be free on the
// output's volume. Throws as CheckInitialMuxSpace.
void PrepareMuxOutputFile(const RozoziZIRequest& request, const std::wstring& movie, const std::wstring& mixed_audio,
                          const std::wstring& output_movie);

}  // namespace player_core
