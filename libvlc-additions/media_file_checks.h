// Checks the media tools make on file names before FFmpeg sees them.
#pragma once

#include <string>

namespace tolvane::media {

// 0 for an existing regular file (links followed); AVERROR(errno) when it cannot be
// examined (AVERROR(ENOENT) for a missing file); AVERROR(EINVAL) for a directory, FIFO,
// device or socket, which would block or fail inside FFmpeg's open before any cancel check.
int CheckInputFile(const char* path);

// True for byte-equal names or two names of one existing file (links, "./", hard links).
bool SameFile(const char* a, const char* b);

// The name as a "file:" URL, so FFmpeg never reads a protocol ("concat:", "http:") or
// option syntax into a local file name that merely contains a colon.
std::string FileUrl(const char* path);

}  // namespace tolvane::media
