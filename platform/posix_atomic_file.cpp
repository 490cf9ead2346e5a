#include "platform/posix_atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

namespace player::platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Best effort: the rename is already visible; this only hurries it to the disk.
  (void)fsync(fd);
  close(fd);
}

// The final target of a chain of symbolic links; a missing target is the name the last
// link points at, so saving through a dangling link creates the file it names.
bool FollowLinks(std::string path, std::string& target) {
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = std::move(path);
      return true;
    }
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) return false;
    link.resize(static_cast<size_t>(n));
    if (link.empty()) return false;
    if (link.front() != '/') {
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = std::move(link);
  }
  return false;
}

constexpr char kTempMark[] = ".partial-";
constexpr size_t kTempLetters = 6;  // as mkostemp's "XXXXXX"

// The process's umask, read without changing it (umask() would, for every thread at once);
// 077 when it cannot be read, which errs on the private side.
mode_t CurrentUmask() {
  FILE* status = fopen("/proc/self/status", "re");
  if (status == nullptr) return 077;
  char line[256];
  unsigned mask = 077;
  while (fgets(line, sizeof line, status) != nullptr) {
    if (sscanf(line, "Umask: %o", &mask) == 1) break;
  }
  fclose(status);
  return static_cast<mode_t>(mask & 0777);
}

bool IsTempLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// "<name>.partial-XXXXXX", as CreateSiblingTemp names its files.
bool IsTempName(std::string_view name) {
  const size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view letters = name.substr(mark + sizeof(kTempMark) - 1);
  if (letters.size() != kTempLetters) return false;
  for (const char c : letters) {
    if (!IsTempLetter(c)) return false;
  }
  return true;
}

// `mode`, when given, is set once the bytes are on the disk: until then the file is the
// temporary's 0600, so a save cut short leaves nothing others may read.
bool FillAndReplace(int fd, const std::string& temp, const std::string& path, std::string_view bytes,
                    std::optional<mode_t> mode = std::nullopt) {
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  if (ok && mode && fchmod(fd, *mode) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (!ok || !RenameOver(temp, path)) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace

int CreateSiblingTemp(const std::string& path, std::string& temp_path) {
  // An empty target would otherwise put the file in the working folder.
  if (path.empty()) return -1;
  std::string name = path + ".partial-XXXXXX";
  int fd;
  do {
    fd = mkostemp(name.data(), O_CLOEXEC);  // exclusive, mode 0600 less the umask
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // The umask may have taken the owner's own rights away.
  if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    close(fd);
    unlink(name.c_str());
    return -1;
  }
  temp_path = std::move(name);
  return fd;
}

bool RenameOver(const std::string& from, const std::string& to) {
  int rc;
  do {
    rc = rename(from.c_str(), to.c_str());
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temp;
  const int fd = CreateSiblingTemp(path, temp);
  if (fd < 0) return false;
  return FillAndReplace(fd, temp, path, bytes);
}

bool WriteDocumentAtomically(const std::string& path, std::string_view bytes) {
  std::string target;
  if (path.empty() || !FollowLinks(path, target)) return false;
  struct stat st {};
  const bool existed = stat(target.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) return false;
  std::string temp;
  const int fd = CreateSiblingTemp(target, temp);
  if (fd < 0) return false;
  // The old file's bits as they were, or what open() would give a new file.
  const mode_t mode = existed ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  return FillAndReplace(fd, temp, target, bytes, mode);
}

int RemoveStaleTemporaries(const std::string& folder, std::chrono::seconds min_age) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  const int dir_fd = dirfd(dir);
  const time_t now = time(nullptr);
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    if (!IsTempName(entry->d_name)) continue;
    struct stat st {};
    // Only the user's own regular files: a link is not followed, nor anything else touched.
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid()) {
      continue;
    }
    // A file changed lately (or in the future, by a clock set back) may be a save under way.
    if (st.st_mtime > now || now - st.st_mtime < min_age.count()) continue;
    if (unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace player::platform
