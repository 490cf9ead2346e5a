// Whole-file replacement for files that hold secrets. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace player::platform {

// Writes the bytes to a new sibling "<path>.partial-XXXXXX" that is created exclusively
// with mode 0600 (never wider, whatever the umask), flushes it to disk and renames it
// over `path`, so a reader, a crash or a kill sees the old file or the new one, whole.
// On failure the temporary file is removed and the old file is untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace player::platform
