// Loaded into the program under test with LD_PRELOAD, to hold its file probe: statfs of the
// one path that TL_HELD_PATH names creates the file TL_HELD_GATE with ".reached" appended,
// waits until the file TL_HELD_GATE exists, asks the C library and then creates the gate's
// name with ".passed" appended. Every other call goes straight on to the C library. A test
// so acts while the program is still probing that file.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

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

// The gate when `path` is the held one, else null.
const char* HeldGate(const char* path) {
  const char* held = std::getenv("TL_HELD_PATH");
  const char* gate = std::getenv("TL_HELD_GATE");
  return held != nullptr && gate != nullptr && std::strcmp(path, held) == 0 ? gate : nullptr;
}

template <class Call>
int Held(const char* path, Call call) {
  const char* gate = HeldGate(path);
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
  return Held(path, [&] { return next(path, out); });
}

extern "C" __attribute__((visibility("default"))) int statfs64(const char* path, struct statfs64* out) {
  static const auto next = Next<int (*)(const char*, struct statfs64*)>("statfs64");
  return Held(path, [&] { return next(path, out); });
}
