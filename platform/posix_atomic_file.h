// Whole-file replacement through a sibling temporary file: the one writer for settings
// (which hold secrets) and for anything else replaced in one step. Any thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace player::platform {

// Writes the bytes to a new sibling "<path>.partial-XXXXXX" that is created exclusively
// with mode 0600 (never wider, whatever the umask), flushes it to disk and renames it
// over `path`, so a reader, a crash or a kill sees the old file or the new one, whole.
// On failure the temporary file is removed and the old file is untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same one-step replacement for a document the user owns (a saved playlist): a
// symbolic link at `path` is followed to its final target, which is replaced while the
// link stays; the new file keeps the old one's permission bits, or gets 0666 less the
// umask when there was none, set only once it is written (the temporary is 0600 until
// then). False, with the old file untouched and no temporary left, on failure or for a
// chain of more than 40 links.
bool WriteDocumentAtomically(const std::string& path, std::string_view bytes);

// Removes from `folder` the temporaries that replacements cut short (a process killed while
// saving) left behind: the user's own regular files named as CreateSiblingTemp names them and
// not changed for `min_age`; a younger one may be another process's save under way. Links
// and anything else are left alone. How many were removed.
int RemoveStaleTemporaries(const std::string& folder, std::chrono::seconds min_age);

// The two steps of that writer, for callers that fill the file themselves.
//
// Creates "<path>.partial-XXXXXX" beside `path` exclusively with mode exactly 0600, sets
// `temp_path` to its name and returns its open descriptor, which the caller closes. -1,
// with nothing left behind, for an empty path or on failure.
int CreateSiblingTemp(const std::string& path, std::string& temp_path);
// Renames `from` over `to` in one step (same file system). False on failure.
bool RenameOver(const std::string& from, const std::string& to);

}  // namespace player::platform
