#include "tests/support/generated_media.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

#include "tests/support/process.h"

namespace test {
namespace {

std::string RecipeKey(const std::vector<std::string>& args) {
  uint64_t h = 1469598103934665603ULL;  // FNV-1a over the arguments with separators
  for (const auto& a : args) {
    for (unsigned char c : a) h = (h ^ c) * 1099511628211ULL;
    h = (h ^ 0xFFu) * 1099511628211ULL;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& path)
      : fd_(open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
    if (fd_ < 0) throw std::runtime_error("cannot open lock " + path.string());
    while (flock(fd_, LOCK_EX) != 0) {
    }
  }
  ~FileLock() { close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::filesystem::path GeneratedMedia(const std::string& file_name,
                                     const std::vector<std::string>& ffmpeg_args) {
  const auto dir = std::filesystem::path(TL_TEST_MEDIA_DIR) / RecipeKey(ffmpeg_args);
  const auto target = dir / file_name;
  if (std::filesystem::exists(target)) return target;
  std::filesystem::create_directories(dir);
  FileLock lock(dir / ".lock");
  if (std::filesystem::exists(target)) return target;

  // Written beside the target and renamed, so a reader never sees a half-made file;
  // the prefix keeps the extension, from which ffmpeg takes the container.
  const auto partial = dir / (".partial-" + file_name);
  std::vector<std::string> argv = {"ffmpeg", "-y", "-hide_banner", "-loglevel", "error"};
  argv.insert(argv.end(), ffmpeg_args.begin(), ffmpeg_args.end());
  argv.push_back(partial.string());
  const auto result = RunProcess(argv, true);
  if (result.exit_code != 0) {
    std::filesystem::remove(partial);
    throw std::runtime_error("ffmpeg could not make " + file_name + ": " + result.output);
  }
  std::filesystem::rename(partial, target);
  return target;
}

}  // namespace test
