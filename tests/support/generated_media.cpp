/*
 * Makes test media with the ffmpeg command and keeps it on disk for later calls. A file lives in a
 * folder named by a hash of its ffmpeg arguments; a caller that finds it returns at once, and
 * otherwise takes the folder's lock, looks again, and only then makes it under a partial name and
 * renames it. UndecodableVideoClip derives its clip from such a file by the same steps, while
 * FilmWithFileBeside just copies and writes, without lock or reuse.
 */
#include "tests/support/generated_media.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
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
    // Closes each argument with a separator; without it {"ab", "c"} and {"a", "bc"} would feed the
    // same bytes and share a folder.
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
  // Closing the descriptor releases the lock. O_CLOEXEC keeps the ffmpeg child from holding it
  // open as well.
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

std::filesystem::path UndecodableVideoClip() {
  const std::filesystem::path source = GeneratedMedia(
      "undecodable_source.avi", {"-f", "lavfi", "-i", "testsrc=s=160x120:r=10:d=30", "-f", "lavfi", "-i",
                                 "sine=f=440:d=30", "-c:v", "mpeg4", "-vtag", "FMP4", "-c:a", "mp2", "-shortest"});
  const auto target = source.parent_path() / "undecodable.avi";
  if (std::filesystem::exists(target)) return target;
  // GeneratedMedia has released this same lock by the time it returns; taking it while that one
  // was still held would wait forever.
  FileLock lock(source.parent_path() / ".lock");
  if (std::filesystem::exists(target)) return target;
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The tag is named twice in the header, in the stream header and in the picture format,
  // both before the first frame.
  const size_t frames = bytes.find("movi");
  int renamed = 0;
  // A failed find gives npos, the largest size_t, which is never below frames, so the loop ends
  // then too.
  for (size_t at = bytes.find("FMP4"); at < frames; at = bytes.find("FMP4", at + 4)) {
    // Both tags are four bytes long, so the sizes and offsets stored in the file stay true.
    bytes.replace(at, 4, "ZQXW");
    ++renamed;
  }
  if (frames == std::string::npos || renamed != 2) throw std::runtime_error("unexpected AVI header in " + source.string());
  const auto partial = source.parent_path() / ".partial-undecodable.avi";
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the rename.
  std::ofstream(partial, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::filesystem::rename(partial, target);
  return target;
}

std::filesystem::path FilmWithFileBeside(const std::filesystem::path& film, const std::filesystem::path& folder,
                                         const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / "film.mkv";
  // Throws if the folder already holds a film.mkv.
  std::filesystem::copy_file(film, copy);
  std::ofstream(folder / name, std::ios::binary) << bytes;
  return copy;
}

}  // namespace test
