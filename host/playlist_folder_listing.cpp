/*
 * Walks a folder depth first and turns its media files into playlist rows. Each folder is read to
 * its end, sorted, and then handled entry by entry, so a subfolder's rows land at the subfolder's
 * place among its siblings. A false result means cancelled and unwinds through every level at
 * once, while a folder that cannot be read returns true and the walk goes on.
 */
#include "host/playlist_folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/playlist_documents.h"
#include "platform/path_primitives.h"
#include "platform/utf8_codec.h"

namespace tl {
namespace {

// Both numbers are needed, since an inode number is unique only within its device.
struct FolderId {
  dev_t device;
  ino_t inode;
};

class Lister {
 public:
  Lister(bool recursive, std::vector<player_core::PlaylistItem>& rows, const std::function<bool()>& cancelled)
      : recursive_(recursive), rows_(rows), cancelled_(cancelled) {}

  // Takes ownership of `fd`, an open folder.
  bool List(int fd, const std::string& folder) {
    struct stat own {};
    if (fstat(fd, &own) != 0) {
      close(fd);
      return true;
    }
    // Stops endless descent: if /a is mounted again at /a/b, listing /a/b finds the ids of /a in
    // open_ and returns at once. Only the folders on the current path are compared.
    for (const FolderId& above : open_) {
      if (above.device == own.st_dev && above.inode == own.st_ino) {
        close(fd);
        return true;
      }
    }
    // On success the stream owns fd and closedir closes it; only on failure must fd be closed
    // here.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
      close(fd);
      return true;
    }
    open_.push_back({own.st_dev, own.st_ino});
    const bool finished = ListEntries(dir, folder);
    open_.pop_back();
    closedir(dir);
    return finished;
  }

 private:
  bool Cancelled() const { return cancelled_ && cancelled_(); }

  bool ListEntries(DIR* dir, const std::string& folder) {
    // Avoids a double slash: "/" stays "/", while "/m" becomes "/m/".
    const std::string prefix = (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
    // Taken in the folder's order, as the next file of a folder is.
    std::vector<std::pair<std::wstring, std::string>> names;
    for (;;) {
      if (Cancelled()) return false;
      errno = 0;
      const dirent* entry = readdir(dir);
      // The end of the listing, or an error while advancing: either ends it.
      if (entry == nullptr) break;
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      // The wide form is for sorting; the original bytes are kept to reach the entry on disk.
      names.emplace_back(tl::platform::NameToWide(name), name);
    }
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
      return player::platform::FolderNameBefore(a.first, b.first);
    });
    for (const auto& named : names) {
      if (Cancelled()) return false;
      const char* name = named.second.c_str();
      struct stat link {};
      struct stat target {};
      // The first call looks at the entry itself, the second at what it leads to. A linked file
      // therefore counts as a file, a linked folder can be told apart, and a dangling link fails
      // the second call and is skipped.
      if (fstatat(dirfd(dir), name, &link, AT_SYMLINK_NOFOLLOW) != 0 || fstatat(dirfd(dir), name, &target, 0) != 0)
        continue;
      const std::string path = prefix + name;
      if (S_ISREG(target.st_mode)) {
        AddFile(path);
      } else if (S_ISDIR(target.st_mode) && recursive_ && !S_ISLNK(link.st_mode)) {
        // O_NOFOLLOW makes the open fail if the entry became a link after it was examined. List
        // takes over the descriptor, so it is not closed here.
        const int child = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0 && !List(child, path)) return false;
      }
    }
    return !Cancelled();
  }

  void AddFile(const std::string& path) {
    // A name that is no UTF-8 keeps its bytes, so its row plays the file; its title shows U+FFFD.
    const std::wstring wide = tl::platform::NameToWide(path);
    // A path that does not convert back to the same bytes gets no row, because its location would
    // not name this file.
    if (wide.empty() || tl::platform::WideToName(wide) != path) return;
    if (!player_core::IsSupportedPlaylistMediaPath(wide)) return;
    player_core::PlaylistItem row;
    row.title = player_core::PlaylistTitleForLocation(wide);
    row.location = wide;
    rows_.push_back(std::move(row));
  }

  bool recursive_;
  std::vector<player_core::PlaylistItem>& rows_;
  const std::function<bool()>& cancelled_;
  std::vector<FolderId> open_;  // the folders being listed, outermost first
};

}  // namespace

bool ListPlaylistFolder(const std::string& folder, bool recursive, std::vector<player_core::PlaylistItem>& rows,
                        const std::function<bool()>& cancelled) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  return Lister(recursive, rows, cancelled).List(fd, folder);
}

}  // namespace tl
