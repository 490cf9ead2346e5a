#include "platform/posix_password_file_services.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/wide_path.h"

namespace player::platform {
namespace {

using player_core::PasswordSeekOrigin;

constexpr int64_t kMaxOffset = std::numeric_limits<int64_t>::max();

class PosixPasswordFile final : public player_core::PasswordFile {
 public:
  explicit PosixPasswordFile(int fd) : fd_(fd) {}
  ~PosixPasswordFile() override {
    if (fd_ >= 0) close(fd_);
  }
  PosixPasswordFile(const PosixPasswordFile&) = delete;
  PosixPasswordFile& operator=(const PosixPasswordFile&) = delete;

  bool Size(int64_t* length) const override {
    struct stat st {};
    if (length == nullptr || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
    *length = static_cast<int64_t>(st.st_size);
    return true;
  }
  bool ReadAt(int64_t offset, PasswordSeekOrigin origin, void* buffer, uint64_t count) override {
    return TransferAt(offset, origin, buffer, count, false);
  }
  bool WriteAt(int64_t offset, PasswordSeekOrigin origin, const void* buffer, uint64_t count) override {
    return TransferAt(offset, origin, const_cast<void*>(buffer), count, true);
  }
  bool Truncate(int64_t length) override {
    if (length < 0) return false;
    for (;;) {
      if (ftruncate(fd_, static_cast<off_t>(length)) == 0) return true;
      if (errno != EINTR) return false;
    }
  }
  bool Flush() override { return fsync(fd_) == 0; }

 private:
  bool TransferAt(int64_t offset, PasswordSeekOrigin origin, void* buffer, uint64_t count, bool write) {
    if (count > static_cast<uint64_t>(kMaxOffset) || (count != 0 && buffer == nullptr)) return false;
    int64_t position = offset;
    if (origin == PasswordSeekOrigin::End) {
      int64_t size = 0;
      if (!Size(&size) || (offset > 0 && size > kMaxOffset - offset)) return false;
      position = size + offset;
    }
    if (position < 0 || (count != 0 && position > kMaxOffset - static_cast<int64_t>(count))) return false;
    auto* bytes = static_cast<char*>(buffer);
    uint64_t done = 0;
    while (done < count) {
      const size_t chunk = static_cast<size_t>(count - done);
      const off_t at = static_cast<off_t>(position + static_cast<int64_t>(done));
      const ssize_t n = write ? pwrite(fd_, bytes + done, chunk, at) : pread(fd_, bytes + done, chunk, at);
      if (n > 0) {
        done += static_cast<uint64_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return false;  // 0 bytes: end of file on reading
      }
    }
    return true;
  }

  int fd_;
};

// Opens without blocking (a FIFO put in place after the first check would otherwise wait
// for a writer), then keeps only regular files and returns the descriptor to blocking mode.
std::unique_ptr<player_core::PasswordFile> OpenRegular(const std::wstring& path, int mode) {
  std::string utf8;
  struct stat before {};
  // A device node is never opened at all: opening some has effects of its own.
  if (!WidePathToUtf8(path, utf8) || stat(utf8.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return nullptr;
  const int fd = open(utf8.c_str(), mode | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  auto file = std::make_unique<PosixPasswordFile>(fd);
  struct stat st {};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return nullptr;
  return file;
}

}  // namespace

std::unique_ptr<player_core::PasswordFile> PosixPasswordFileServices::OpenReadOnly(const std::wstring& path) {
  return OpenRegular(path, O_RDONLY);
}

std::unique_ptr<player_core::PasswordFile> PosixPasswordFileServices::OpenReadWriteShared(const std::wstring& path) {
  return OpenRegular(path, O_RDWR);
}

bool PosixPasswordFileServices::IsExistingNonDirectory(const std::wstring& path) const {
  std::string utf8;
  struct stat st {};
  return WidePathToUtf8(path, utf8) && stat(utf8.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace player::platform
