#include "platform/posix_atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (!ok || !RenameOver(temp, path)) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace player::platform
