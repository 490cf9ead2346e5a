/*
 * Examines files through stat and lstat without opening them, to vet a tool's input, to compare
 * two names by device and inode, and to clear away what a failed run wrote. An OutputFileWatch has
 * to be built before the tool touches its output, and Settle called with the tool's final result.
 */
#include "libvlc-additions/media_file_checks.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
}

namespace tolvane::media {

int CheckInputFile(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return AVERROR(errno);
  return S_ISREG(st.st_mode) ? 0 : AVERROR(EINVAL);
}

bool SameFile(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0) return true;
  struct stat sa;
  struct stat sb;
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

OutputFileWatch::OutputFileWatch(const char* path) : path_(path != nullptr ? path : "") {
  struct stat st;
  existed_ = !path_.empty() && stat(path_.c_str(), &st) == 0;
  if (existed_) {
    modified_ = st.st_mtim;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    size_ = st.st_size;
  }
}

int OutputFileWatch::Settle(int result) const {
  if (result == 0 || path_.empty()) return result;
  struct stat st;
  // lstat does not follow links, so a symbolic link at the output path is left in place, as are
  // directories and devices.
  if (lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return result;
  const bool untouched = existed_ && st.st_dev == device_ && st.st_ino == inode_ && st.st_size == size_ &&
                         st.st_mtim.tv_sec == modified_.tv_sec && st.st_mtim.tv_nsec == modified_.tv_nsec;
  if (!untouched) unlink(path_.c_str());
  return result;
}

std::string FileUrl(const char* path) { return std::string("file:") + path; }

}  // namespace tolvane::media
