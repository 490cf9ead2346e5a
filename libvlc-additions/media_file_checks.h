// Checks the media tools make on file names before FFmpeg sees them.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tolvane::media {

// 0 for an existing regular file (links followed); AVERROR(errno) when it cannot be
// examined (AVERROR(ENOENT) for a missing file); AVERROR(EINVAL) for a directory, FIFO,
// device or socket, which would block or fail inside FFmpeg's open before any cancel check.
int CheckInputFile(const char* path);

// True for byte-equal names or two names of one existing file (links, "./", hard links).
bool SameFile(const char* a, const char* b);

// What stood at a tool's output path before its run, so that a failed or cancelled run
// removes what it created or overwrote there, and nothing else: an output it never
// reached (a refused request, a missing input) stays as it was.
class OutputFileWatch {
 public:
  explicit OutputFileWatch(const char* path);
  // The result, after removing the output when the result is a failure (not 0) and the
  // file is new or has changed since the watch began.
  int Settle(int result) const;

 private:
  std::string path_;
  bool existed_ = false;
  struct timespec modified_ {};
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t size_ = 0;
};

// The name as a "file:" URL, so FFmpeg never reads a protocol ("concat:", "http:") or
// option syntax into a local file name that merely contains a colon.
std::string FileUrl(const char* path);

}  // namespace tolvane::media
