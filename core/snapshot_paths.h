// Names of snapshot files: "film.mkv_snapshot.jpg" offered in the save dialog, and the
// next free "film.mkv_snapshotN.jpg" beside a local media. They test the file system
// (status only); any thread.
#pragma once

#include <filesystem>
#include <string>

namespace player_core {

// The path's last component (or "Tolvane" when it has none) + "_snapshot.jpg".
std::string DefaultSnapshotName(const std::filesystem::path& path);
// Beside the media when it is an existing regular file, else in the fallback folder.
std::filesystem::path DefaultSnapshotPath(const std::filesystem::path& media, const std::filesystem::path& fallback_folder);
// The first free name for N = 1..999999 beside an existing regular file; empty for
// anything else, when a status cannot be read, or when every number is taken. Only the
// name is chosen here: the writer must still create the file exclusively.
std::filesystem::path NextSnapshotPath(const std::filesystem::path& media);

}  // namespace player_core
