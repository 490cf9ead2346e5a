/*
 * Keeps a map of strings as lines of escaped text, loaded and parsed afresh for each operation, so
 * no copy in memory can go stale. A change edits the map through a callback and writes the full
 * text back before its lock ends. The lock sits on a sibling file because a change replaces the
 * data file: a lock on the old one would not hold back a process that opens the new one.
 */
#include "platform/user_defaults_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/file_url.h"
#include "platform/posix_atomic_file.h"

namespace player::platform {

namespace {

// Written for the INI form alone: the parser skips any line that starts with "[" and does not
// check the name.
constexpr char kSection[] = "[UserDefaults]";

// The bytes that would end a line, start a section or a comment, or split key from value.
bool StaysPlain(unsigned char byte) {
  // Bytes from 0x80 up stay plain, which keeps UTF-8 text readable in the file. "%" itself must be
  // escaped, or a stored "%41" would come back as "A".
  return byte >= 0x20 && byte != 0x7F && byte != '%' && byte != '=' && byte != '[' && byte != ']' &&
         byte != ';' && byte != '#';
}

std::string Escape(const std::string& text) { return PercentEncode(text, StaysPlain); }

// A hand-edited line with a stray "%" keeps its text as it is.
std::string Unescape(std::string_view text) { return PercentDecode(text).value_or(std::string(text)); }

// Holds an exclusive flock on "<path>.lock" while it lives. Locks of separate opens exclude
// each other inside one process too, so this serves threads and instances alike.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    if (path.empty()) return;
    const std::string lockPath = path + ".lock";
    do {
      fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return;
    int result;
    do {
      // Waits without a time limit for another holder; a signal only restarts the wait.
      result = flock(fd_, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  // The lock file stays on disk. Deleting it would let one process hold the old file while another
  // locks a new one.
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A missing file reads as empty; any other failure is false.
bool ReadWhole(const std::string& path, std::string& out) {
  out.clear();
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENOENT;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool Change(const std::string& path,
            const std::function<void(std::map<std::string, std::string>&)>& change) {
  // Held until the write has returned. A callback that used the same store would wait forever for
  // this lock.
  FileLock lock(path);
  if (!lock.held()) return false;
  std::string text;
  // Stopping here keeps a file that exists but cannot be read from being replaced by one with only
  // the new key.
  if (!ReadWhole(path, text)) return false;
  std::map<std::string, std::string> values = ParseUserDefaults(text);
  change(values);
  return WriteFileAtomically(path, FormatUserDefaults(values));
}

}  // namespace

std::string FormatUserDefaults(const std::map<std::string, std::string>& values) {
  std::string text = std::string(kSection) + "\n";
  for (const auto& [key, value] : values) text += Escape(key) + "=" + Escape(value) + "\n";
  return text;
}

std::map<std::string, std::string> ParseUserDefaults(const std::string& text) {
  std::map<std::string, std::string> values;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    // The first "=" splits the line, so a hand-written "a=b=c" gives the key "a" and the value
    // "b=c". A repeated key keeps its last value.
    const size_t equals = line.find('=');
    if (!line.empty() && line.front() != '[' && equals != std::string_view::npos && equals > 0) {
      values[Unescape(line.substr(0, equals))] = Unescape(line.substr(equals + 1));
    }
    start = end + 1;
  }
  return values;
}

std::optional<std::string> UserDefaultsFile::Get(const std::string& key) const {
  // A read takes the same exclusive lock as a change, and so creates the lock file when it is
  // missing.
  FileLock lock(path_);
  if (!lock.held()) return std::nullopt;
  std::string text;
  if (!ReadWhole(path_, text)) return std::nullopt;
  const auto values = ParseUserDefaults(text);
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

bool UserDefaultsFile::Set(const std::string& key, const std::string& value) {
  return Change(path_, [&](auto& values) { values[key] = value; });
}

bool UserDefaultsFile::Remove(const std::string& key) {
  // Removing an absent key still rewrites the file and succeeds.
  return Change(path_, [&](auto& values) { values.erase(key); });
}

}  // namespace player::platform
