#include "platform/posix_set_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace player::platform {
namespace {

// Enough for a burst of starts within one second; beyond it something is wrong anyway.
constexpr int kMaxTries = 100;

std::string Stamp(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return "0000-00-00_00-00-00";
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return std::string(text, length);
}

// Renames without replacing: 0, or the errno of the failure (EEXIST when the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without that rename: a hard link cannot be made over an existing name
  // either, and the old name goes only once the new one holds the file.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  if (unlink(from.c_str()) != 0) {
    const int failure = errno;
    unlink(to.c_str());
    return failure;
  }
  return 0;
}

}  // namespace

std::optional<std::string> MoveAside(const std::string& path, std::time_t when) {
  if (path.empty()) return std::nullopt;
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name) dot = path.size();  // none, or a name like ".list"
  const std::string base = path.substr(0, dot) + "." + Stamp(when);
  const std::string extension = path.substr(dot);
  for (int n = 1; n <= kMaxTries; ++n) {
    const std::string target = (n == 1 ? base : base + "." + std::to_string(n)) + extension;
    const int failure = RenameNoReplace(path, target);
    if (failure == 0) return target;
    if (failure != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace player::platform
