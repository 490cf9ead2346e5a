#include "platform/posix_password_file_services.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix_atomic_file.h"
#include "platform/utf8_codec.h"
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

constexpr char kWaitingLocksName[] = "PasswordLock.waiting";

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

// Holds the folder of the journal and the waiting locks, so that one read-modify-write of
// either file at a time runs, from this program's threads and from other programs alike: two
// programs writing at once would each drop the other's line. Held for a read and a write
// only; the system lets it go with the process. A holder that never lets go (a stopped
// program) is waited for two seconds at most: the write then goes on as it did alone.
class RecordsHeld {
 public:
  explicit RecordsHeld(const std::string& recordPath) {
    if (recordPath.empty()) return;
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(recordPath).parent_path();
    std::filesystem::create_directories(folder, ignored);
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int tries = 0; fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0 && tries < 200; ++tries) {
      usleep(10000);
    }
  }
  ~RecordsHeld() {
    if (fd_ >= 0) close(fd_);
  }
  RecordsHeld(const RecordsHeld&) = delete;
  RecordsHeld& operator=(const RecordsHeld&) = delete;

 private:
  int fd_ = -1;
};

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

// The waiting locks are kept beside the journal.
std::string WaitingPathBeside(const std::string& journalPath) {
  if (journalPath.empty()) return {};
  return (std::filesystem::path(journalPath).parent_path() / kWaitingLocksName).string();
}

std::string Hex(const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  return text;
}

bool FromHex(const std::string& text, std::string& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]);
    const int low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

bool FromHex8(const std::string& text, std::array<uint8_t, 8>& out) {
  std::string bytes;
  if (!FromHex(text, bytes) || bytes.size() != out.size()) return false;
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(bytes[i]);
  return true;
}

// The fields of /proc/PID/stat after the command's name (the state first, the third field);
// empty when the process is not listed.
std::vector<std::string> ProcessFields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream all(stat.substr(close + 1));
  for (std::string field; fields.size() < 20 && all >> field;) fields.push_back(std::move(field));
  return fields;
}

// A process named by its id and the time it started (in clock ticks after boot), so that an
// id given again to another process is not taken for the one that wrote the record.
std::string ProcessName(pid_t pid) {
  const std::vector<std::string> fields = ProcessFields(pid);
  // The start time is the 22nd field.
  return fields.size() >= 20 ? std::to_string(pid) + ":" + fields[19] : std::string();
}

// A killed program stays listed until its parent reaps it, as a zombie ("Z", then "X" while
// it goes): it locks nothing any more.
bool OwnerRuns(const std::string& owner) {
  const size_t colon = owner.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  char* end = nullptr;
  const long pid = std::strtol(owner.c_str(), &end, 10);
  if (end != owner.c_str() + colon || pid <= 0) return false;
  const std::vector<std::string> fields = ProcessFields(static_cast<pid_t>(pid));
  if (fields.size() < 20 || owner != std::to_string(pid) + ":" + fields[19]) return false;
  return fields[0] != "Z" && fields[0] != "X";
}

// "<owner> <device> <inode> <length> <field> <head> <path>", bytes in hexadecimal digits so
// that no name can break the line; "- -" for an unknown identity.
std::string WaitingLine(const player_core::WaitingLock& lock, const std::string& pathBytes) {
  const std::string identity = lock.identity.empty() ? "- -" : lock.identity;
  return lock.owner + " " + identity + " " + std::to_string(lock.unlockedLength) + " " +
         Hex(lock.field.data(), lock.field.size()) + " " + Hex(lock.head.data(), lock.head.size()) + " " +
         Hex(reinterpret_cast<const uint8_t*>(pathBytes.data()), pathBytes.size());
}

bool ParseWaitingLine(const std::string& line, player_core::WaitingLock& lock, std::string& pathBytes) {
  std::istringstream in(line);
  std::string device, inode, length, field, head, path;
  if (!(in >> lock.owner >> device >> inode >> length >> field >> head >> path)) return false;
  lock.identity = device == "-" ? std::string() : device + " " + inode;
  char* end = nullptr;
  lock.unlockedLength = std::strtoll(length.c_str(), &end, 10);
  if (end == length.c_str() || *end != '\0' || lock.unlockedLength < 0) return false;
  if (!FromHex8(field, lock.field) || !FromHex8(head, lock.head) || !FromHex(path, pathBytes) || pathBytes.empty())
    return false;
  lock.path = tl::platform::NameToWide(pathBytes);
  return true;
}

}  // namespace

PosixPasswordFileServices::PosixPasswordFileServices()
    : journalPath_(DefaultJournalPath()), waitingPath_(WaitingPathBeside(journalPath_)) {}

PosixPasswordFileServices::PosixPasswordFileServices(std::string journalPath)
    : journalPath_(std::move(journalPath)), waitingPath_(WaitingPathBeside(journalPath_)) {}

const std::string& PosixPasswordFileServices::ThisProgram() {
  static const std::string name = ProcessName(getpid());
  return name;
}

bool PosixPasswordFileServices::RememberWaitingLock(const player_core::WaitingLock& lock) {
  std::string pathBytes;
  if (waitingPath_.empty() || ThisProgram().empty() || !WidePathToUtf8(lock.path, pathBytes)) return false;
  player_core::WaitingLock mine = lock;
  mine.owner = ThisProgram();
  const RecordsHeld held(waitingPath_);
  std::vector<std::string> lines = ReadJournal(waitingPath_);
  const std::string prefix = mine.owner + " ";
  const std::string pathHex = " " + Hex(reinterpret_cast<const uint8_t*>(pathBytes.data()), pathBytes.size());
  std::erase_if(lines, [&](const std::string& line) {
    return line.rfind(prefix, 0) == 0 && line.size() >= pathHex.size() &&
           line.compare(line.size() - pathHex.size(), pathHex.size(), pathHex) == 0;
  });
  lines.push_back(WaitingLine(mine, pathBytes));
  return WriteJournal(waitingPath_, lines);
}

void PosixPasswordFileServices::ForgetWaitingLock(const std::wstring& path, const std::string& owner) {
  std::string pathBytes;
  if (waitingPath_.empty() || !WidePathToUtf8(path, pathBytes)) return;
  const std::string prefix = (owner.empty() ? ThisProgram() : owner) + " ";
  const std::string pathHex = " " + Hex(reinterpret_cast<const uint8_t*>(pathBytes.data()), pathBytes.size());
  const RecordsHeld held(waitingPath_);
  std::vector<std::string> lines = ReadJournal(waitingPath_);
  const size_t before = lines.size();
  std::erase_if(lines, [&](const std::string& line) {
    return line.rfind(prefix, 0) == 0 && line.size() >= pathHex.size() &&
           line.compare(line.size() - pathHex.size(), pathHex.size(), pathHex) == 0;
  });
  // A record that cannot be dropped only locks again, at a later start, a file that is still
  // as it was left.
  if (lines.size() != before) (void)WriteJournal(waitingPath_, lines);
}

std::vector<player_core::WaitingLock> PosixPasswordFileServices::WaitingLocksLeftBehind() const {
  std::vector<player_core::WaitingLock> left;
  if (waitingPath_.empty()) return left;
  for (const std::string& line : ReadJournal(waitingPath_)) {
    player_core::WaitingLock lock;
    std::string pathBytes;
    if (ParseWaitingLine(line, lock, pathBytes) && lock.owner != ThisProgram() && !OwnerRuns(lock.owner))
      left.push_back(std::move(lock));
  }
  return left;
}

bool PosixPasswordFileServices::WaitingLockOfAnother(const std::wstring& path, player_core::WaitingLock* out) const {
  if (out == nullptr || waitingPath_.empty()) return false;
  for (const std::string& line : ReadJournal(waitingPath_)) {
    player_core::WaitingLock lock;
    std::string pathBytes;
    if (ParseWaitingLine(line, lock, pathBytes) && lock.owner != ThisProgram() && lock.path == path) {
      *out = std::move(lock);
      return true;
    }
  }
  return false;
}

bool PosixPasswordFileServices::LeaveLockToARun(const std::wstring& path, bool thisRunLeaves) {
  std::string pathBytes;
  if (waitingPath_.empty() || !WidePathToUtf8(path, pathBytes)) return false;
  const std::string& mine = ThisProgram();
  const auto ownerOfThisFilm = [&](const std::string& line, std::string& owner) {
    player_core::WaitingLock lock;
    std::string bytes;
    if (!ParseWaitingLine(line, lock, bytes) || bytes != pathBytes) return false;
    owner = std::move(lock.owner);
    return true;
  };
  // Decided and written under one hold: of two runs leaving the film at once, the second sees
  // that the first left it.
  const RecordsHeld held(waitingPath_);
  std::vector<std::string> lines = ReadJournal(waitingPath_);
  bool runWaits = false;
  for (const std::string& line : lines) {
    std::string owner;
    if (ownerOfThisFilm(line, owner)) runWaits = runWaits || (owner == mine ? !thisRunLeaves : OwnerRuns(owner));
  }
  if (!runWaits || !thisRunLeaves) return runWaits;
  const size_t before = lines.size();
  std::erase_if(lines, [&](const std::string& line) {
    std::string owner;
    return ownerOfThisFilm(line, owner) && owner == mine;
  });
  if (lines.size() != before) (void)WriteJournal(waitingPath_, lines);
  return true;
}

bool PosixPasswordFileServices::BeginPasswordChange(const player_core::PasswordFile& file, int64_t unlockedLength) {
  std::string id;
  if (journalPath_.empty() || unlockedLength < 0 || !file.Identity(&id)) return false;
  const RecordsHeld held(journalPath_);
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
  const RecordsHeld held(journalPath_);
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
