// Loaded into the program under test with LD_PRELOAD, to place one file on a network volume:
// statfs of the path that TL_REMOTE_PATH names answers as the C library does, with the
// file-system type of NFS. Every other call goes straight on to the C library. A test so
// meets a network mount where none can be made.
#include <dlfcn.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <cstring>

namespace {

bool Remote(const char* path) {
  const char* remote = std::getenv("TL_REMOTE_PATH");
  return remote != nullptr && path != nullptr && std::strcmp(path, remote) == 0;
}

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int statfs(const char* path, struct statfs* out) noexcept {
  static const auto next = Next<int (*)(const char*, struct statfs*)>("statfs");
  const int result = next(path, out);
  if (result == 0 && Remote(path)) out->f_type = NFS_SUPER_MAGIC;
  return result;
}

extern "C" __attribute__((visibility("default"))) int statfs64(const char* path, struct statfs64* out) noexcept {
  static const auto next = Next<int (*)(const char*, struct statfs64*)>("statfs64");
  const int result = next(path, out);
  if (result == 0 && Remote(path)) out->f_type = NFS_SUPER_MAGIC;
  return result;
}
