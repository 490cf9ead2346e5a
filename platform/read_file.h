// Read-only access to local regular files with exact positioned reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace player::platform {

// Equal device, inode, size, modified and changed mean: the same file, unchanged.
struct FileIdentity {
  int64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;        // bytes, never negative when filled
  uint64_t modified = 0;   // seconds << 30 | nanoseconds
  uint64_t changed = 0;    // status change time, packed the same way
  bool directory = false;
};

class ReadFile {
 public:
  virtual ~ReadFile() = default;
  // False when the status cannot be read (the output is then untouched).
  virtual bool Identity(FileIdentity& out) const = 0;
  // Reads exactly `length` bytes at the current position and advances it; on any
  // failure (end of file included) false and the position is unchanged.
  virtual bool ReadExact(void* buffer, size_t length) = 0;
  // Offsets above INT64_MAX are false; beyond the end is allowed.
  virtual bool Seek(uint64_t offset) = 0;
};

// Opens a regular file without blocking (a FIFO, socket or device never stalls the
// caller) and without locking it. Null for a rejected path, a missing file or anything
// that is not a regular file. Any thread.
std::unique_ptr<ReadFile> OpenSharedDiskFile(const std::wstring& path);

// Size of a regular file (symbolic links followed); 0 when unknown, empty or not a file.
int64_t LocalFileSize(const std::wstring& path);

}  // namespace player::platform
