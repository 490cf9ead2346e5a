// Moving a file out of the way without losing it or anything beside it: for a file the
// program would otherwise write over although it could not read it. Any thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace player::platform {

// Renames the entry at `path` (a symbolic link itself, not its target) to the same name
// with ".<YYYY-MM-DD_HH-MM-SS>" (local time of `when`) before its extension, so that what
// opens it by its extension still does ("PlayList.pls" becomes
// "PlayList.2026-03-01_12-34-56.pls"), or with ".2", ".3"... after the time when that name
// is taken: an existing file is never replaced. The new name, or none when the entry could
// not be moved (it stays where it was).
std::optional<std::string> MoveAside(const std::string& path, std::time_t when);

}  // namespace player::platform
