/*
 * Reads files by offset through one function type, whether the bytes lie in memory or behind a
 * descriptor. LocalFile loads the start of a file when opened and serves later reads from that
 * copy first, then from the descriptor. JudgeLocalFile keeps such a file open just for the length
 * of one check.
 */
#include "playback/files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace media_files {

size_t ReadFully(const FileBytesReader& read, uint64_t offset, uint8_t* into, size_t length) {
  size_t done = 0;
  while (done < length) {
    const size_t got = read(offset + done, into + done, length - done);
    // A count larger than the space left is treated like the end, and is not added to the total.
    if (got == 0 || got > length - done) break;
    done += got;
  }
  return done;
}

FileBytesReader BytesReader(const uint8_t* data, size_t size) {
  // Only the pointer is captured, so the bytes must outlive the reader.
  return [data, size](uint64_t offset, uint8_t* into, size_t length) -> size_t {
    if (data == nullptr || offset >= size) return 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(length, size - offset));
    std::memcpy(into, data + offset, count);
    return count;
  };
}

namespace {

// The bytes the file holds at `offset`, retried when a signal breaks the read; 0 at its end or on
// a failed read.
size_t ReadDescriptor(int fd, uint64_t offset, uint8_t* into, size_t length) {
  // A larger offset would not fit off_t in the cast below.
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return 0;
  ssize_t n = 0;
  do {
    n = pread(fd, into, length, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

}  // namespace

std::unique_ptr<LocalFile> LocalFile::Open(const std::string& pathUtf8) {
  int fd = -1;
  do {
    // Not blocking on a named pipe, and never a controlling terminal.
    fd = open(pathUtf8.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st {};
  // The type is checked on the open descriptor, so the answer concerns the very file that will be
  // read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<LocalFile>(new LocalFile(fd, static_cast<uint64_t>(st.st_size)));
}

LocalFile::LocalFile(int fd, uint64_t size)
    : fd_(fd),
      size_(size),
      head_(static_cast<size_t>(std::min<uint64_t>(size, kLocalFileHeadBytes))),
      reader_([this](uint64_t offset, uint8_t* into, size_t length) { return ReadAt(offset, into, length); }) {
  // Reads the descriptor directly, since ReadAt would take the still unfilled head_ for file
  // content. The resize then drops what did not arrive.
  head_.resize(ReadFully(
      [fd](uint64_t offset, uint8_t* into, size_t length) { return ReadDescriptor(fd, offset, into, length); }, 0,
      head_.data(), head_.size()));
}

LocalFile::~LocalFile() { close(fd_); }

// With a head of 65536 bytes, 10 bytes at offset 65530 come as 6 from memory and 4 from the file
// at 65536.
size_t LocalFile::ReadAt(uint64_t offset, uint8_t* into, size_t length) const {
  size_t done = 0;
  if (offset < head_.size()) {
    done = static_cast<size_t>(std::min<uint64_t>(length, head_.size() - offset));
    std::memcpy(into, head_.data() + offset, done);
  }
  while (done < length) {
    const size_t got = ReadDescriptor(fd_, offset + done, into + done, length - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool JudgeLocalFile(const std::string& pathUtf8, const std::function<bool(const FileBytesReader&, uint64_t)>& judge) {
  const std::unique_ptr<LocalFile> file = LocalFile::Open(pathUtf8);
  // The reader points into the LocalFile, which closes on return, so `judge` must not keep it.
  return file != nullptr && judge(file->reader(), file->size());
}

}  // namespace media_files
