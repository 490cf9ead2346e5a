#include "libvlc-additions/media_file_checks.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

std::string FileUrl(const char* path) { return std::string("file:") + path; }

}  // namespace tolvane::media
