// Loaded into the program under test with LD_PRELOAD, to hold its file probe: statfs of the
// one path that TL_HELD_PATH names creates the file TL_HELD_GATE with ".reached" appended,
// waits until the file TL_HELD_GATE exists, asks the C library and then creates the gate's
// name with ".passed" appended. Every other call goes straight on to the C library. A test
// so acts while the program is still probing that file. With TL_HELD_CALL set to "open", the
// opens of that path made from the playback library's core are held instead of its statfs:
// its reader then waits for the file, as on a slow or spun-down disk, while the program's own
// looks into it (its password check) go on. With TL_HELD_CALL set to "read", the opens go on
// and the reads of that path through the descriptors the playback library's core opened are
// held from the byte offset TL_HELD_FROM on: a read that starts there or beyond waits for the
// gate, one that crosses it ends there. The library's open of the media then reads what lies
// before the offset, and its reader waits for the rest, as on a disk that stops answering.
// With TL_HELD_UNTIL set as well, reads that start at or beyond that offset go on: the bytes
// from TL_HELD_FROM up to it come late, as from a slow spot of the disk.
// With TL_HELD_OPEN_GATE set as well, the library's opens of that path first wait until that
// file exists (its name with ".reached" appended is created once one waits): the open comes
// late, as on a disk that spins up. With TL_HELD_BY set to "any" as well, the reads are held
// whoever opened the path, the program's own threads too: the whole disk stops answering from
// that offset on. With TL_HELD_BY set to "main", they are held only when the program's main
// thread makes them, whoever opened the path: a look of the window's own into the file then
// waits for ever, while every other reader of it goes on. With TL_HELD_CALL set to "fsync", every flush of a file to the disk waits
// for the gate, whatever the file: the program's saves then wait as on a disk that stopped
// taking writes.
// Apart from the gate, TL_SLOW_PATHS names files (separated by ':') on a slow disk: every
// call on one of them (an open, a look at its status, a rename to or from it, its removal, and
// each read, write, status or flush through a descriptor opened on it) first waits
// TL_SLOW_MS milliseconds (1000 unless given), as a disk that spins up for every call does. A
// folder among them waits so for each opening of its listing.
// With TL_SLOW_MARK set, each call on such a path names it first on a line of its own at the
// end of that file: a test so knows that the path it slowed is the one the program used. With
// TL_SLOW_OWN_OPENS set as well, each open of such a path that the program makes itself (not
// the playback library's core) names it on a line of that file: a test so counts the
// program's own reads of a file, apart from the library's.
// With TL_SLOW_CALLS set to "write", only the writes and flushes through descriptors opened on
// such a path wait (and are named): its reads go on, as on a disk that stopped taking writes;
// set to "flush", only the flushes: a write then reaches the file and stops before the disk.
// With TL_SLOW_AFTER naming a file, the slow disk answers at once until that file exists.
#include <dlfcn.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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
  if (chosen == nullptr) chosen = "statfs";
  const char* gate = std::getenv("TL_HELD_GATE");
  if (std::strcmp(chosen, "read") == 0 && std::strcmp(call, "open") == 0) {
    gate = std::getenv("TL_HELD_OPEN_GATE");
  } else if (std::strcmp(chosen, call) != 0) {
    return nullptr;
  }
  const char* held = std::getenv("TL_HELD_PATH");
  return path != nullptr && held != nullptr && gate != nullptr && std::strcmp(path, held) == 0 ? gate : nullptr;
}

bool HeldBy(const char* who) {
  const char* by = std::getenv("TL_HELD_BY");
  return by != nullptr && std::strcmp(by, who) == 0;
}

// The call was made from the playback library's core, which makes every open of its readers.
bool FromLibraryCore(void* caller) {
  Dl_info info{};
  return dladdr(caller, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "libvlccore") != nullptr;
}
// True when calls made from `caller` are held: from anywhere with TL_HELD_BY "any" or "main",
// else only from the library's core.
bool HeldCaller(void* caller) { return HeldBy("any") || HeldBy("main") || FromLibraryCore(caller); }

template <class Result, class Call>
Result Wait(const char* gate, Call call) {
  Mark(gate, ".reached");
  while (access(gate, F_OK) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const Result result = call();
  Mark(gate, ".passed");
  return result;
}

template <class Call>
int Held(const char* path, const char* name, Call call, void* caller = nullptr) {
  const char* gate = HeldGate(path, name);
  if (gate != nullptr && caller != nullptr && !HeldCaller(caller)) gate = nullptr;
  if (gate == nullptr) return call();
  return Wait<int>(gate, call);
}

// The descriptors of the held path that the playback library's core opened, whose reads are
// held. A preload has no other place for what it learns between calls.
constexpr int kDescriptors = 4096;
std::atomic<bool> g_heldDescriptors[kDescriptors];

int Track(const char* path, int descriptor, void* caller) {
  if (descriptor >= 0 && descriptor < kDescriptors && HeldGate(path, "read") != nullptr &&
      HeldCaller(caller)) {
    g_heldDescriptors[descriptor] = true;
  }
  return descriptor;
}

bool Tracked(int descriptor) {
  return descriptor >= 0 && descriptor < kDescriptors && g_heldDescriptors[descriptor].load();
}

// A read of up to `size` bytes at `at` of `descriptor`, made by `call(size)`: held from the
// offset on, cut where it crosses the offset.
template <class Call>
ssize_t HeldRead(int descriptor, off64_t at, size_t size, Call call) {
  // The main thread is the one whose id is the process's.
  if (!Tracked(descriptor) || at < 0 || (HeldBy("main") && gettid() != getpid())) return call(size);
  const char* gate = std::getenv("TL_HELD_GATE");
  const char* from = std::getenv("TL_HELD_FROM");
  const char* until = std::getenv("TL_HELD_UNTIL");
  const off64_t offset = from != nullptr ? std::atoll(from) : 0;
  if (gate == nullptr || (until != nullptr && at >= std::atoll(until))) return call(size);
  if (at < offset) return call(std::min<size_t>(size, static_cast<size_t>(offset - at)));
  return Wait<ssize_t>(gate, [&] { return call(size); });
}

off64_t Here(int descriptor) { return Tracked(descriptor) ? lseek64(descriptor, 0, SEEK_CUR) : 0; }

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}


// ---- The slow disk ----

bool IsSlowPath(const char* path) {
  const char* list = std::getenv("TL_SLOW_PATHS");
  if (path == nullptr || list == nullptr || path[0] == '\0') return false;
  const size_t length = std::strlen(path);
  for (const char* at = list; *at != '\0';) {
    const char* end = std::strchr(at, ':');
    const size_t size = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
    if (size == length && std::strncmp(at, path, size) == 0) return true;
    if (end == nullptr) break;
    at = end + 1;
  }
  return false;
}

// The path slowed, on a line of its own at the end of TL_SLOW_MARK's file.
void MarkSlowed(const char* path) {
  const char* mark = std::getenv("TL_SLOW_MARK");
  if (mark == nullptr || path == nullptr) return;
  const std::string line = std::string(path) + "\n";
  const int file = open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (file < 0) return;
  (void)!write(file, line.data(), line.size());
  close(file);
}

// The program's own open of a slowed path, on a line of TL_SLOW_OWN_OPENS's file.
void MarkOwnOpen(const char* path, void* caller) {
  const char* mark = std::getenv("TL_SLOW_OWN_OPENS");
  if (mark == nullptr || !IsSlowPath(path) || FromLibraryCore(caller)) return;
  const std::string line = std::string(path) + "\n";
  const int file = open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (file < 0) return;
  (void)!write(file, line.data(), line.size());
  close(file);
}

void SlowDown() {
  const char* ms = std::getenv("TL_SLOW_MS");
  std::this_thread::sleep_for(std::chrono::milliseconds(ms != nullptr ? std::atoll(ms) : 1000));
}

// The path relative to `folder` as a whole path, for the calls that take one.
std::string AtPath(int folder, const char* path) {
  if (path == nullptr || path[0] == '/' || folder == AT_FDCWD) return path != nullptr ? path : "";
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
  const ssize_t size = readlink(link, target, sizeof target - 1);
  if (size <= 0) return path;
  return std::string(target, static_cast<size_t>(size)) + "/" + path;
}

std::atomic<bool> g_slowDescriptors[kDescriptors];

// The path a descriptor was opened on.
std::string DescriptorPath(int descriptor) {
  char link[64];
  char target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  const ssize_t size = readlink(link, target, sizeof target - 1);
  return size > 0 ? std::string(target, static_cast<size_t>(size)) : std::string();
}

enum class Call { kOther, kWrite, kFlush };

// TL_SLOW_CALLS leaves only some calls on a descriptor to be slowed; null when all are.
const char* SlowCalls() {
  const char* calls = std::getenv("TL_SLOW_CALLS");
  return calls != nullptr && calls[0] != '\0' ? calls : nullptr;
}

bool CallSlowed(Call call) {
  const char* calls = SlowCalls();
  if (calls == nullptr) return true;
  if (std::strcmp(calls, "flush") == 0) return call == Call::kFlush;
  return call != Call::kOther;
}

// At once, or once the file TL_SLOW_AFTER names exists.
bool SlowingBegun() {
  const char* after = std::getenv("TL_SLOW_AFTER");
  struct stat st {};
  return after == nullptr || syscall(SYS_newfstatat, AT_FDCWD, after, &st, 0) == 0;
}

void SlowPath(const char* path) {
  if (!IsSlowPath(path) || SlowCalls() != nullptr || !SlowingBegun()) return;
  MarkSlowed(path);
  SlowDown();
}

void SlowDescriptor(int descriptor, Call call = Call::kOther) {
  if (descriptor < 0 || descriptor >= kDescriptors || !g_slowDescriptors[descriptor].load()) return;
  if (!CallSlowed(call) || !SlowingBegun()) return;
  if (SlowCalls() != nullptr) MarkSlowed(DescriptorPath(descriptor).c_str());
  SlowDown();
}

int MarkSlow(const char* path, int descriptor) {
  if (descriptor >= 0 && descriptor < kDescriptors) g_slowDescriptors[descriptor] = IsSlowPath(path);
  return descriptor;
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
    void* const caller = __builtin_return_address(0);                                         \
    const std::string whole = AtPath(folder, path);                                            \
    SlowPath(whole.c_str());                                                                  \
    MarkOwnOpen(whole.c_str(), caller);                                                       \
    return MarkSlow(whole.c_str(),                                                            \
                    Track(path, Held(path, "open", [&] { return next(__VA_ARGS__); }, caller), caller)); \
  }

extern "C" __attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  const int folder = AT_FDCWD;
  TL_HELD_OPEN(open, path, flags, mode)
}

extern "C" __attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  const int folder = AT_FDCWD;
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
  void* const caller = __builtin_return_address(0);
  SlowPath(path);
  MarkOwnOpen(path, caller);
  return MarkSlow(path, Track(path, Held(path, "open", [&] { return next(path, flags); }, caller), caller));
}

extern "C" __attribute__((visibility("default"))) int __open64_2(const char* path, int flags) {
  static const auto next = Next<int (*)(const char*, int)>("__open64_2");
  void* const caller = __builtin_return_address(0);
  SlowPath(path);
  MarkOwnOpen(path, caller);
  return MarkSlow(path, Track(path, Held(path, "open", [&] { return next(path, flags); }, caller), caller));
}

extern "C" __attribute__((visibility("default"))) int fsync(int descriptor) {
  static const auto next = Next<int (*)(int)>("fsync");
  SlowDescriptor(descriptor, Call::kFlush);
  const char* chosen = std::getenv("TL_HELD_CALL");
  const char* gate = std::getenv("TL_HELD_GATE");
  if (chosen == nullptr || gate == nullptr || std::strcmp(chosen, "fsync") != 0) return next(descriptor);
  return Wait<int>(gate, [&] { return next(descriptor); });
}

extern "C" __attribute__((visibility("default"))) int close(int descriptor) {
  static const auto next = Next<int (*)(int)>("close");
  if (descriptor >= 0 && descriptor < kDescriptors) g_heldDescriptors[descriptor] = false;
  if (descriptor >= 0 && descriptor < kDescriptors) g_slowDescriptors[descriptor] = false;
  return next(descriptor);
}

extern "C" __attribute__((visibility("default"))) ssize_t read(int descriptor, void* buffer, size_t size) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
  SlowDescriptor(descriptor);
  return HeldRead(descriptor, Here(descriptor), size, [&](size_t allowed) { return next(descriptor, buffer, allowed); });
}

extern "C" __attribute__((visibility("default"))) ssize_t pread(int descriptor, void* buffer, size_t size, off_t at) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  SlowDescriptor(descriptor);
  return HeldRead(descriptor, at, size, [&](size_t allowed) { return next(descriptor, buffer, allowed, at); });
}

extern "C" __attribute__((visibility("default"))) ssize_t pread64(int descriptor, void* buffer, size_t size,
                                                                  off64_t at) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  SlowDescriptor(descriptor);
  return HeldRead(descriptor, at, size, [&](size_t allowed) { return next(descriptor, buffer, allowed, at); });
}

// A cut read fills the leading buffers up to the offset.
extern "C" __attribute__((visibility("default"))) ssize_t readv(int descriptor, const struct iovec* buffers,
                                                                int count) {
  static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("readv");
  SlowDescriptor(descriptor);
  size_t size = 0;
  for (int i = 0; i < count; ++i) size += buffers[i].iov_len;
  return HeldRead(descriptor, Here(descriptor), size, [&](size_t allowed) {
    if (allowed == size) return next(descriptor, buffers, count);
    std::vector<iovec> cut;
    for (int i = 0; i < count && allowed > 0; ++i) {
      cut.push_back({buffers[i].iov_base, std::min(buffers[i].iov_len, allowed)});
      allowed -= cut.back().iov_len;
    }
    return next(descriptor, cut.data(), static_cast<int>(cut.size()));
  });
}

extern "C" __attribute__((visibility("default"))) ssize_t write(int descriptor, const void* buffer, size_t size) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  SlowDescriptor(descriptor, Call::kWrite);
  return next(descriptor, buffer, size);
}

extern "C" __attribute__((visibility("default"))) ssize_t pwrite(int descriptor, const void* buffer, size_t size,
                                                                 off_t at) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  SlowDescriptor(descriptor, Call::kWrite);
  return next(descriptor, buffer, size, at);
}

extern "C" __attribute__((visibility("default"))) ssize_t pwrite64(int descriptor, const void* buffer, size_t size,
                                                                   off64_t at) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  SlowDescriptor(descriptor, Call::kWrite);
  return next(descriptor, buffer, size, at);
}

extern "C" __attribute__((visibility("default"))) int fdatasync(int descriptor) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  SlowDescriptor(descriptor, Call::kFlush);
  return next(descriptor);
}

extern "C" __attribute__((visibility("default"))) int fstat(int descriptor, struct stat* out) {
  static const auto next = Next<int (*)(int, struct stat*)>("fstat");
  SlowDescriptor(descriptor);
  return next(descriptor, out);
}

extern "C" __attribute__((visibility("default"))) int fstat64(int descriptor, struct stat64* out) {
  static const auto next = Next<int (*)(int, struct stat64*)>("fstat64");
  SlowDescriptor(descriptor);
  return next(descriptor, out);
}

extern "C" __attribute__((visibility("default"))) int stat(const char* path, struct stat* out) {
  static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
  SlowPath(path);
  return next(path, out);
}

extern "C" __attribute__((visibility("default"))) int stat64(const char* path, struct stat64* out) {
  static const auto next = Next<int (*)(const char*, struct stat64*)>("stat64");
  SlowPath(path);
  return next(path, out);
}

extern "C" __attribute__((visibility("default"))) int lstat(const char* path, struct stat* out) {
  static const auto next = Next<int (*)(const char*, struct stat*)>("lstat");
  SlowPath(path);
  return next(path, out);
}

extern "C" __attribute__((visibility("default"))) int lstat64(const char* path, struct stat64* out) {
  static const auto next = Next<int (*)(const char*, struct stat64*)>("lstat64");
  SlowPath(path);
  return next(path, out);
}

extern "C" __attribute__((visibility("default"))) int fstatat(int folder, const char* path, struct stat* out,
                                                              int flags) {
  static const auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  SlowPath(AtPath(folder, path).c_str());
  return next(folder, path, out, flags);
}

extern "C" __attribute__((visibility("default"))) int fstatat64(int folder, const char* path, struct stat64* out,
                                                                int flags) {
  static const auto next = Next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
  SlowPath(AtPath(folder, path).c_str());
  return next(folder, path, out, flags);
}

extern "C" __attribute__((visibility("default"))) int statx(int folder, const char* path, int flags, unsigned mask,
                                                            struct statx* out) {
  static const auto next = Next<int (*)(int, const char*, int, unsigned, struct statx*)>("statx");
  SlowPath(AtPath(folder, path).c_str());
  return next(folder, path, flags, mask, out);
}

extern "C" __attribute__((visibility("default"))) int access(const char* path, int mode) {
  static const auto next = Next<int (*)(const char*, int)>("access");
  SlowPath(path);
  return next(path, mode);
}

extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  if (IsSlowPath(from)) MarkSlowed(from);
  if (IsSlowPath(to)) MarkSlowed(to);
  if (IsSlowPath(from) || IsSlowPath(to)) SlowDown();
  return next(from, to);
}

extern "C" __attribute__((visibility("default"))) int unlink(const char* path) {
  static const auto next = Next<int (*)(const char*)>("unlink");
  SlowPath(path);
  return next(path);
}

// The listing's own reads go inside the C library: only its opening waits.
extern "C" __attribute__((visibility("default"))) DIR* opendir(const char* path) {
  static const auto next = Next<DIR* (*)(const char*)>("opendir");
  SlowPath(path);
  return next(path);
}

// A stream's own reads go inside the C library: only its opening waits.
extern "C" __attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode) {
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen");
  SlowPath(path);
  return next(path, mode);
}

extern "C" __attribute__((visibility("default"))) FILE* fopen64(const char* path, const char* mode) {
  static const auto next = Next<FILE* (*)(const char*, const char*)>("fopen64");
  SlowPath(path);
  return next(path, mode);
}
