/*
 * Decides in which form a file is handed to the playback library and remembers, per movie, the
 * ending of a subtitle stored beside it. The sandbox functions answer with fixed values or empty
 * tokens. The defaults path is process-wide state behind one mutex: UseUserDefaultsFolder sets it,
 * StandardUserDefaults reads it, and the shorter StoreRelatedSubtitle overload gets its defaults
 * there, so the folder must be set first.
 */
#include "platform/sandbox_access.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "platform/file_url.h"

namespace tl::platform {

namespace {

// The movie's standardized path follows, so "/a/./film.mkv" and "/a/film.mkv" share one entry.
constexpr char kDownloadedSubtitleKey[] = "DownloadedSubtitleExtension:";

// Function-local statics are built on first use, so code running during static initialisation
// finds the mutex and the path ready.
std::mutex& DefaultsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& DefaultsPath() {
  static std::string path;
  return path;
}

// Magic numbers of file systems whose data lives on another machine or behind a user-space
// driver (sshfs, cloud drives); the playback library then gets the file URL.
bool IsRemoteFileSystem(unsigned long type) {
  switch (type) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case 0x6B414653UL:  // kAFS
    case V9FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
    case 0x47504653UL:  // GPFS
    case 0x013111A8UL:  // IBRIX
    case 0x0BD00BD0UL:  // Lustre
      return true;
    default:
      return false;
  }
}

bool MakesFileUrl(const std::string& path) {
  return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos;
}

// The path with the last component's extension removed ("/a/film.mkv" -> "/a/film").
std::string WithoutExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // Also covers a dot in a folder's name: in "/a.b/film" the dot is at 2 and the name starts at 5,
  // so the path stays whole.
  if (dot == std::string::npos || dot <= nameStart) return path;  // ".hidden" has none
  return path.substr(0, dot);
}

}  // namespace

void UseUserDefaultsFolder(const std::string& settingsFolder) {
  std::lock_guard lock(DefaultsMutex());
  // An empty folder must stay empty; joined with the file name it would become a relative path in
  // the working directory.
  DefaultsPath() = settingsFolder.empty()
                       ? std::string()
                       : (std::filesystem::path(settingsFolder) / "UserDefaults.ini").string();
}

player::platform::UserDefaultsFile StandardUserDefaults() {
  std::lock_guard lock(DefaultsMutex());
  return player::platform::UserDefaultsFile(DefaultsPath());
}

bool IsAppSandboxed() { return false; }

void RememberSelectedPath(const std::string&) {}

AccessToken RestoreSelectedPath(const std::string&) { return {}; }

bool NeedsFilePermission(const std::string&) { return false; }

AccessToken SelectMediaFolder(const std::string&, const std::wstring&) { return {}; }

std::string PathFromLocalFileURL(const std::string& text) {
  return player::platform::PathFromLocalFileURL(text);
}

std::string PlaybackLocationForFile(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  struct statfs volume {};
  int result;
  do {
    result = statfs(path.c_str(), &volume);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return {};
  if (IsRemoteFileSystem(static_cast<unsigned long>(volume.f_type))) {
    std::error_code error;
    // The URL is built from an absolute path, so a relative one is resolved against the working
    // directory first; the local branch returns the path as given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return {};
    return player::platform::FileUrlFromPath(absolute.lexically_normal().string());
  }
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {};
  return path;
}

// Purely textual, so symbolic links are not followed: "/a/./b/../c/" gives "/a/c/", then the loop
// gives "/a/c". The root "/" keeps its slash.
std::string StandardizedPath(const std::string& path) {
  if (path.empty()) return path;
  std::string out = std::filesystem::path(path).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool IsSidecarSubtitle(const std::string& moviePath, const std::string& subtitlePath) {
  // Paths are compared as written, not standardized, and lose one extension: "/a/film.en.srt"
  // becomes "/a/film.en" and is no sidecar of "/a/film.mkv".
  return MakesFileUrl(moviePath) && MakesFileUrl(subtitlePath) && moviePath != subtitlePath &&
         WithoutExtension(moviePath) == WithoutExtension(subtitlePath);
}

bool StoreRelatedSubtitle(const std::string& moviePath, const std::string& subtitlePath,
                          const SubtitleWriter& write) {
  // The defaults lock is released before write runs, so write may itself call
  // StandardUserDefaults.
  player::platform::UserDefaultsFile defaults = StandardUserDefaults();
  return StoreRelatedSubtitle(defaults, moviePath, subtitlePath, write);
}

bool StoreRelatedSubtitle(player::platform::UserDefaultsFile& defaults, const std::string& moviePath,
                          const std::string& subtitlePath, const SubtitleWriter& write) {
  if (!IsSidecarSubtitle(moviePath, subtitlePath) || !write) return false;
  // Unsandboxed, a refused write cannot be mended by asking for the folder: no second try.
  const std::string written = write();
  if (written.empty()) return false;
  const std::string prefix = WithoutExtension(moviePath) + ".";
  // For "/a/film.mkv" and a written "/a/film.2.srt" the prefix is "/a/film." and "2.srt" is kept.
  // Something must follow the dot; otherwise the result is false although write has already run.
  if (written.size() <= prefix.size() || written.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  // The spot remembered is only read back by a sandboxed run; failing to store it loses
  // nothing the subtitle needs, so the subtitle's own success is the answer.
  defaults.Set(kDownloadedSubtitleKey + StandardizedPath(moviePath), written.substr(prefix.size()));
  return true;
}

AccessToken AccessRelatedSubtitle(const std::string&, const std::string&) { return {}; }

AccessToken RestoreDownloadedSubtitle(const std::string&, std::string* subtitlePath) {
  // Clearing it keeps a caller from taking an older value for a restored path.
  if (subtitlePath != nullptr) subtitlePath->clear();
  return {};
}

void ForgetDownloadedSubtitle(const std::string&) {}

}  // namespace tl::platform
