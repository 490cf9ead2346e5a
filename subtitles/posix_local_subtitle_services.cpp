/*
 * Lists a folder, tests a path and reads the start of a file for the local subtitle scan, through
 * plain POSIX calls. Wide paths go through a strict UTF-8 conversion first, and a path that fails
 * it answers false before the file system is touched. Output containers are emptied at the start,
 * so a failure leaves nothing stale in them.
 */
#include "subtitles/posix_local_subtitle_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/strict_path.h"
#include "platform/utf8_codec.h"

namespace tl {
namespace {

// Holds one open folder listing for its scope.
class Listing {
 public:
  // A folder that cannot be opened leaves dir_ null, which the caller has to test through get().
  explicit Listing(const std::string& folder) : dir_(opendir(folder.c_str())) {}
  ~Listing() {
    if (dir_ != nullptr) closedir(dir_);
  }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

}  // namespace

bool PosixLocalSubtitleServices::EnumerateRegularFileNames(const std::wstring& folder,
                                                           std::vector<std::wstring>* names) const {
  if (names == nullptr) return false;
  names->clear();
  const std::optional<std::string> utf8 = player::platform::StrictPathToUtf8(folder);
  if (!utf8) return false;
  const Listing listing(*utf8);
  if (listing.get() == nullptr) return false;
  // This descriptor belongs to the listing and is closed with it, so it must not be closed
  // separately.
  const int folder_fd = dirfd(listing.get());
  for (;;) {
    // readdir returns null both at the end and on an error, and just errno tells them apart. It is
    // reset on every turn because a failed fstatat on a skipped entry may have set it.
    errno = 0;
    const dirent* entry = readdir(listing.get());
    if (entry == nullptr) {
      if (errno == 0) return true;
      names->clear();
      return false;
    }
    struct stat st {};
    // Links followed; an entry whose type cannot be read (a dangling link) is skipped.
    if (fstatat(folder_fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    // A name that is no UTF-8 keeps its bytes (platform/utf8_codec.h): one such file must not
    // hide every other subtitle of the folder.
    const std::string bytes = entry->d_name;
    std::wstring name = tl::platform::NameToWide(bytes);
    // The wide name must turn back into exactly the listed bytes, since it is the one form the
    // caller gets to name the file by.
    if (name.empty() || tl::platform::WideToName(name) != bytes) {
      names->clear();
      return false;
    }
    names->push_back(std::move(name));
  }
}

bool PosixLocalSubtitleServices::IsRegularFile(const std::wstring& path) const {
  const std::optional<std::string> utf8 = player::platform::StrictPathToUtf8(path);
  if (!utf8) return false;
  struct stat st {};
  return stat(utf8->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PosixLocalSubtitleServices::ReadPrefix(const std::wstring& path, uint64_t max_bytes,
                                            std::vector<uint8_t>* bytes) const {
  if (bytes == nullptr) return false;
  bytes->clear();
  const std::optional<std::string> utf8 = player::platform::StrictPathToUtf8(path);
  if (!utf8) return false;
  int fd;
  do {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting. The type is then checked
    // on the descriptor itself, so the file tested is the file read.
    fd = open(utf8->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // With max_bytes 0 nothing is read: the answer just tells whether a regular file could be
  // opened.
  if (ok && max_bytes > 0) {
    // Never more than the file holds, so a hostile maximum costs no memory.
    const uint64_t wanted = std::min<uint64_t>(max_bytes, static_cast<uint64_t>(st.st_size));
    bytes->resize(static_cast<size_t>(wanted));
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        break;
      }
      // The file became shorter after fstat; what was read so far still counts as success.
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    // Cuts the buffer to the bytes that arrived, or to none after a read error.
    bytes->resize(ok ? done : 0);
  }
  close(fd);
  return ok;
}

}  // namespace tl
