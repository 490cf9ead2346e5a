#include "platform/posix_password_file_services.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix_atomic_file.h"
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
  bool Identity(std::string* id) const override {
    struct stat st {};
    if (id == nullptr || fstat(fd_, &st) != 0) return false;
    *id = std::to_string(static_cast<uint64_t>(st.st_dev)) + " " + std::to_string(static_cast<uint64_t>(st.st_ino));
    return true;
  }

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

std::string DefaultJournalPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (xdg != nullptr && xdg[0] == '/') {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    folder = std::string(home) + "/.config";
  }
  return folder + "/Tolvane/PasswordLock.journal";
}

// The journal's lines, one per file whose change was interrupted or is under way.
std::vector<std::string> ReadJournal(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; lines.size() < 1000 && std::getline(in, line);)
    if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Replaces the journal with `lines` in one step, or removes it when there are none.
bool WriteJournal(const std::string& path, const std::vector<std::string>& lines) {
  if (lines.empty()) return unlink(path.c_str()) == 0 || errno == ENOENT;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return WriteFileAtomically(path, text);
}

// The journal without the lines of the file named `id`.
std::vector<std::string> JournalWithout(const std::string& path, const std::string& id) {
  std::vector<std::string> lines = ReadJournal(path);
  std::erase_if(lines, [&](const std::string& line) { return line.rfind(id + " ", 0) == 0; });
  return lines;
}

}  // namespace

PosixPasswordFileServices::PosixPasswordFileServices() : journalPath_(DefaultJournalPath()) {}

PosixPasswordFileServices::PosixPasswordFileServices(std::string journalPath) : journalPath_(std::move(journalPath)) {}

bool PosixPasswordFileServices::BeginPasswordChange(const player_core::PasswordFile& file, int64_t unlockedLength) {
  std::string id;
  if (journalPath_.empty() || unlockedLength < 0 || !file.Identity(&id)) return false;
  std::vector<std::string> lines = JournalWithout(journalPath_, id);
  lines.push_back(id + " " + std::to_string(unlockedLength));
  return WriteJournal(journalPath_, lines);
}

bool PosixPasswordFileServices::IsPasswordChangeUnderWay(const player_core::PasswordFile& file,
                                                         int64_t unlockedLength) const {
  std::string id;
  if (journalPath_.empty() || !file.Identity(&id)) return false;
  const std::string wanted = id + " " + std::to_string(unlockedLength);
  for (const std::string& line : ReadJournal(journalPath_))
    if (line == wanted) return true;
  return false;
}

void PosixPasswordFileServices::EndPasswordChange(const player_core::PasswordFile& file) {
  std::string id;
  if (journalPath_.empty() || !file.Identity(&id)) return;
  // A journal that cannot be rewritten keeps a stale line; it matters only to this file,
  // at this length, ending with its own first bytes.
  const std::vector<std::string> kept = JournalWithout(journalPath_, id);
  if (kept.size() != ReadJournal(journalPath_).size()) (void)WriteJournal(journalPath_, kept);
}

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
