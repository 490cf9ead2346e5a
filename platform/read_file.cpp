/*
 * Opens regular files by descriptor and reads them at a position kept in the object.
 * OpenSharedDiskFile checks the file and passes its descriptor to a PosixReadFile, which closes it
 * on destruction. Seek and ReadExact share position_ without a lock, so such calls on one object
 * must not overlap.
 */
#include "platform/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/strict_path.h"

namespace player::platform {
namespace {

// Nanoseconds stay below 10^9 and so below 2^30, which keeps them clear of the shifted seconds: 1
// s and 5 ns give 1073741829.
uint64_t PackTime(const timespec& t) {
  return (static_cast<uint64_t>(t.tv_sec) << 30) | static_cast<uint64_t>(t.tv_nsec);
}

class PosixReadFile final : public ReadFile {
 public:
  explicit PosixReadFile(int fd) : fd_(fd) {}
  ~PosixReadFile() override { close(fd_); }
  PosixReadFile(const PosixReadFile&) = delete;
  PosixReadFile& operator=(const PosixReadFile&) = delete;

  bool Identity(FileIdentity& out) const override {
    struct stat st {};
    if (fstat(fd_, &st) != 0 || st.st_size < 0) return false;
    out.device = static_cast<int64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.size = static_cast<int64_t>(st.st_size);
    out.modified = PackTime(st.st_mtim);
    out.changed = PackTime(st.st_ctim);
    out.directory = S_ISDIR(st.st_mode);
    return true;
  }

  bool ReadExact(void* buffer, size_t length) override {
    if (length == 0) return true;
    if (buffer == nullptr) return false;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    // pread may return fewer bytes than asked, hence the loop. A failure can leave the buffer
    // partly filled: with 10 bytes in the file, position 8 and length 4, two bytes arrive, the
    // next read gives 0 and the result is false.
    while (done < length) {
      if (position_ < 0 || static_cast<uint64_t>(done) > static_cast<uint64_t>(kMax - position_)) {
        return false;
      }
      size_t want = length - done;
      if (want > static_cast<size_t>(kMax)) want = static_cast<size_t>(kMax);
      const ssize_t n = pread(fd_, out + done, want, static_cast<off_t>(position_ + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return false;
      done += static_cast<size_t>(n);
    }
    position_ += static_cast<int64_t>(length);
    return true;
  }

  bool Seek(uint64_t offset) override {
    if (offset > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    // Reads go by position_, not the descriptor's offset; setting it after lseek keeps the old
    // position when the seek is refused.
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    position_ = static_cast<int64_t>(offset);
    return true;
  }

 private:
  int fd_;
  int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ReadFile> OpenSharedDiskFile(const std::wstring& path) {
  const auto utf8 = StrictPathToUtf8(path);
  if (!utf8) return nullptr;
  int fd;
  do {
    // Non-blocking, so that a FIFO or device is refused below instead of stalling here.
    fd = open(utf8->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Asking the open descriptor, not the path, checks the very file that will be read, even if the
  // path is replaced meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixReadFile>(fd);
}

int64_t LocalFileSize(const std::wstring& path) {
  const auto utf8 = StrictPathToUtf8(path);
  if (!utf8) return 0;
  struct stat st {};
  int rc;
  do {
    rc = stat(utf8->c_str(), &st);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

}  // namespace player::platform
