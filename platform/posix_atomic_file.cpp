#include "platform/posix_atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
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

// Like CreateSiblingTemp, but the file gets `mode` less the umask, as open() gives it.
int CreateSiblingTempWithMode(const std::string& path, mode_t mode, std::string& temp_path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = path + ".partial-";
    for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
    int fd;
    do {
      // Never follows a link planted at the temporary name: O_EXCL refuses any entry.
      fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      temp_path = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool FillAndReplace(int fd, const std::string& temp, const std::string& path, std::string_view bytes) {
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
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
  const int fd = CreateSiblingTempWithMode(target, existed ? (st.st_mode & 07777) : 0666, temp);
  if (fd < 0) return false;
  // open() took the umask off the old file's bits too; they are put back as they were.
  if (existed && fchmod(fd, st.st_mode & 07777) != 0) {
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  return FillAndReplace(fd, temp, target, bytes);
}

}  // namespace player::platform
