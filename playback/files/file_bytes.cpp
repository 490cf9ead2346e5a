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
    if (got == 0 || got > length - done) break;
    done += got;
  }
  return done;
}

FileBytesReader BytesReader(const uint8_t* data, size_t size) {
  return [data, size](uint64_t offset, uint8_t* into, size_t length) -> size_t {
    if (data == nullptr || offset >= size) return 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(length, size - offset));
    std::memcpy(into, data + offset, count);
    return count;
  };
}

bool JudgeLocalFile(const std::string& pathUtf8, const std::function<bool(const FileBytesReader&, uint64_t)>& judge) {
  // Not blocking on a named pipe, and never a controlling terminal.
  const int fd = open(pathUtf8.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  bool judged = false;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    judged = judge(
        [fd](uint64_t offset, uint8_t* into, size_t length) -> size_t {
          if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return 0;
          ssize_t n = 0;
          do {
            n = pread(fd, into, length, static_cast<off_t>(offset));
          } while (n < 0 && errno == EINTR);
          return n > 0 ? static_cast<size_t>(n) : 0;
        },
        static_cast<uint64_t>(st.st_size));
  }
  close(fd);
  return judged;
}

}  // namespace media_files
