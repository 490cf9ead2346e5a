// Loaded into the program under test with LD_PRELOAD, to hold its file probe: statfs of the
// one path that TL_HELD_PATH names creates the file TL_HELD_GATE with ".reached" appended,
// waits until the file TL_HELD_GATE exists, asks the C library and then creates the gate's
// name with ".passed" appended. Every other call goes straight on to the C library. A test
// so acts while the program is still probing that file. With TL_HELD_CALL set to "open", the
// opens of that path made from the playback library's core are held instead of its statfs:
// its reader then waits for the file, as on a slow or spun-down disk, while the program's own
// looks into it (its password check) go on.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

struct statfs;
struct statfs64;

namespace {

void Mark(const char* gate, const char* suffix) {
  const std::string name = std::string(gate) + suffix;
  const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (file >= 0) close(file);
}

// The gate when `path` is the held one and `call` the held call, else null.
const char* HeldGate(const char* path, const char* call) {
  const char* chosen = std::getenv("TL_HELD_CALL");
  if (std::strcmp(chosen != nullptr ? chosen : "statfs", call) != 0 || path == nullptr) return nullptr;

  const char* held = std::getenv("TL_HELD_PATH");
  const char* gate = std::getenv("TL_HELD_GATE");
  return held != nullptr && gate != nullptr && std::strcmp(path, held) == 0 ? gate : nullptr;
}

// True when `caller` lies in the playback library's core, which makes every open of its
// readers.
bool FromPlaybackLibrary(void* caller) {
  Dl_info info{};
  return dladdr(caller, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "libvlccore") != nullptr;
}

template <class Call>
int Held(const char* path, const char* name, Call call, void* caller = nullptr) {
  const char* gate = HeldGate(path, name);
  if (gate != nullptr && caller != nullptr && !FromPlaybackLibrary(caller)) gate = nullptr;
  if (gate == nullptr) return call();
  Mark(gate, ".reached");
  while (access(gate, F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int result = call();
  Mark(gate, ".passed");
  return result;
}

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int statfs(const char* path, struct statfs* out) {
  static const auto next = Next<int (*)(const char*, struct statfs*)>("statfs");
  return Held(path, "statfs", [&] { return next(path, out); });
}

extern "C" __attribute__((visibility("default"))) int statfs64(const char* path, struct statfs64* out) {
  static const auto next = Next<int (*)(const char*, struct statfs64*)>("statfs64");
  return Held(path, "statfs", [&] { return next(path, out); });
}

// The mode is read only when the flags create a file, as the C library reads it.
#define TL_HELD_OPEN(name, ...)                                                                 \
  {                                                                                           \
    mode_t mode = 0;                                                                          \
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {                         \
      va_list arguments;                                                                      \
      va_start(arguments, flags);                                                             \
      mode = static_cast<mode_t>(va_arg(arguments, int));                                     \
      va_end(arguments);                                                                      \
    }                                                                                         \
    return Held(path, "open", [&] { return next(__VA_ARGS__); }, __builtin_return_address(0));   \
  }

extern "C" __attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  TL_HELD_OPEN(open, path, flags, mode)
}

extern "C" __attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  TL_HELD_OPEN(open64, path, flags, mode)
}

extern "C" __attribute__((visibility("default"))) int openat(int folder, const char* path, int flags, ...) {
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  TL_HELD_OPEN(openat, folder, path, flags, mode)
}

extern "C" __attribute__((visibility("default"))) int openat64(int folder, const char* path, int flags, ...) {
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
  TL_HELD_OPEN(openat64, folder, path, flags, mode)
}

extern "C" __attribute__((visibility("default"))) int __open_2(const char* path, int flags) {
  static const auto next = Next<int (*)(const char*, int)>("__open_2");
  return Held(path, "open", [&] { return next(path, flags); }, __builtin_return_address(0));
}

extern "C" __attribute__((visibility("default"))) int __open64_2(const char* path, int flags) {
  static const auto next = Next<int (*)(const char*, int)>("__open64_2");
  return Held(path, "open", [&] { return next(path, flags); }, __builtin_return_address(0));
}
