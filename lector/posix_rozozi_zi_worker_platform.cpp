/*
 * Carries out a voice-over job's requests on a POSIX system. File calls first turn the wide path
 * into strict UTF-8 and report failure if that is impossible; most answer with false or null,
 * while the two size queries throw. Updates and progress are stamped with the request's movie and
 * generation and passed to the borrowed controller, which must outlive this object, as must the
 * temporary folder scope. HTTP and the user's answer go through optional callbacks with a fallback
 * when none is set.
 */
#include "lector/posix_rozozi_zi_worker_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/posix_rozozi_zi_file_reader.h"
#include "platform/read_file.h"
#include "platform/strict_path.h"
#include "platform/strict_utf8.h"

namespace player::platform {
namespace {

// Every file operation of the job goes through this check first.
std::optional<std::string> PathFromWide(const std::wstring& path) { return StrictPathToUtf8(path); }

// Retries when a signal interrupts the call. Other errors all give nullopt, so a missing file and
// a denied one look the same to the callers. Links are followed, so a link to a regular file
// counts as one.
std::optional<struct stat> StatFollowingLinks(const std::string& path) {
  struct stat st {};
  int rc;
  do {
    rc = stat(path.c_str(), &st);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return std::nullopt;
  return st;
}

// write may accept fewer bytes than asked, so the pointer and the remaining size advance until
// nothing is left. An interrupted call is repeated from the same position; a size of 0 succeeds
// without writing.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

PosixRozoziZIWorkerPlatform::PosixRozoziZIWorkerPlatform(player_core::RozoziZIController& controller, Wake wake,
                                                         Confirm confirm, PosixTempScope& temp_scope, Http http)
    : controller_(controller),
      wake_(std::move(wake)),
      confirm_(std::move(confirm)),
      temp_scope_(temp_scope),
      http_(std::move(http)) {}

bool PosixRozoziZIWorkerPlatform::IsCancelled(uint64_t media_generation) const {
  return controller_.IsCancelled(media_generation);
}

void PosixRozoziZIWorkerPlatform::QueueUpdate(const player_core::RozoziZIRequest& request,
                                              player_core::RozoziZIUpdate update) {
  controller_.QueueUpdate(request.media_path, request.media_generation, std::move(update), wake_);
}

void PosixRozoziZIWorkerPlatform::QueueProgress(const player_core::RozoziZIRequest& request, int percent) {
  controller_.QueueProgress(request.media_path, request.media_generation, percent, wake_);
}

HttpResponse PosixRozoziZIWorkerPlatform::SendHttpRequest(const HttpRequest& request) {
  // A supplied function replaces the base class's client completely; its result is not followed by
  // a second attempt.
  if (http_) return http_(request);
  return RozoziZIWorkerPlatform::SendHttpRequest(request);
}

bool PosixRozoziZIWorkerPlatform::FileExists(const std::wstring& path) {
  const auto utf8 = PathFromWide(path);
  if (!utf8) return false;
  const auto st = StatFollowingLinks(*utf8);
  // A folder, device or FIFO at the path counts as not existing.
  return st && S_ISREG(st->st_mode);
}

bool PosixRozoziZIWorkerPlatform::RemoveFile(const std::wstring& path) {
  const auto utf8 = PathFromWide(path);
  if (!utf8) return false;
  std::error_code error;
  // False also when there was nothing to remove, since remove reports that without an error.
  const bool removed = std::filesystem::remove(*utf8, error);
  return removed && !error;
}

bool PosixRozoziZIWorkerPlatform::CopyFileNoReplace(const std::wstring& from, const std::wstring& to) {
  const auto source = PathFromWide(from);
  const auto target = PathFromWide(to);
  if (!source || !target) return false;
  // Only regular files: a FIFO or device named like a subtitle must not stall the job.
  const auto st = StatFollowingLinks(*source);
  if (!st || !S_ISREG(st->st_mode)) return false;
  std::error_code error;
  // With no copy option set, an existing target is an error, so it stays untouched and the call
  // returns false.
  const bool copied = std::filesystem::copy_file(*source, *target, std::filesystem::copy_options::none, error);
  return copied && !error;
}

bool PosixRozoziZIWorkerPlatform::ReadFileBytes(const std::wstring& path, std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  const auto reader = OpenReadFile(path);
  uint64_t size = 0;
  // ReadSome counts in 32 bits, so a larger file is refused before its buffer is allocated instead
  // of having its size truncated.
  if (reader == nullptr || !reader->GetSize(&size) || size > std::numeric_limits<uint32_t>::max()) return false;
  out->resize(static_cast<size_t>(size));
  uint32_t got = 0;
  // A short read counts as failure, for instance when the file shrank after its size was taken;
  // the buffer is emptied so that no partial content reaches the caller.
  if (!reader->ReadSome(out->data(), static_cast<uint32_t>(size), &got) || got != size) {
    out->clear();
    return false;
  }
  return true;
}

std::unique_ptr<player_core::RozoziZIFileReader> PosixRozoziZIWorkerPlatform::OpenReadFile(const std::wstring& path) {
  auto file = OpenSharedDiskFile(path);
  if (file == nullptr) return nullptr;
  // The reader takes ownership of the opened file, so the file lives as long as the reader does.
  return std::make_unique<PosixRozoziZIFileReader>(std::move(file));
}

bool PosixRozoziZIWorkerPlatform::WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  const auto utf8 = PathFromWide(path);
  if (!utf8) return false;
  int fd;
  do {
    // Non-blocking open: a FIFO without a reader is refused instead of stalling the job.
    fd = open(utf8->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  // The descriptor is closed even after a failed write, and a failing close makes the result false
  // because some file systems report write errors only then. A failure can leave a truncated file,
  // as the old content went at opening.
  return close(fd) == 0 && written;
}

uint64_t PosixRozoziZIWorkerPlatform::GetFileSize(const std::wstring& path) {
  const auto utf8 = PathFromWide(path);
  const auto st = utf8 ? StatFollowingLinks(*utf8) : std::nullopt;
  if (!st || !S_ISREG(st->st_mode) || st->st_size < 0) {
    // This text can reach the user: the job's outer handler shows a plain runtime_error's message
    // after its error prefix.
    throw std::runtime_error("nie można odczytać rozmiaru pliku");
  }
  return static_cast<uint64_t>(st->st_size);
}

uint64_t PosixRozoziZIWorkerPlatform::GetDiskFreeBytesForFile(const std::wstring& path) {
  const auto utf8 = PathFromWide(path);
  // The parent folder is queried because the output file itself may not exist yet: "/films/a.mkv"
  // asks about "/films". A bare file name has no parent and ends in the exception below.
  const std::string parent = utf8 ? std::filesystem::path(*utf8).parent_path().string() : std::string();
  struct statvfs volume {};
  if (parent.empty() || statvfs(parent.c_str(), &volume) != 0) {
    throw std::runtime_error("nie można sprawdzić wolnego miejsca na dysku");
  }
  // f_bavail leaves out blocks reserved for the superuser, and it is counted in units of f_frsize:
  // 1000 blocks of 4096 bytes give 4096000.
  const uint64_t blocks = volume.f_bavail;
  const uint64_t block_size = volume.f_frsize;
  // A product that would not fit in 64 bits is reported as the largest value, since a wrapped one
  // would look like a nearly full disk.
  if (block_size != 0 && blocks > std::numeric_limits<uint64_t>::max() / block_size) {
    return std::numeric_limits<uint64_t>::max();
  }
  return blocks * block_size;
}

std::wstring PosixRozoziZIWorkerPlatform::TempFilePath(const wchar_t* name) { return temp_scope_.FilePath(name); }

std::string PosixRozoziZIWorkerPlatform::WideToUtf8(const std::wstring& text) {
  return vlc_lib::platform::WideToUtf8(text);
}

std::wstring PosixRozoziZIWorkerPlatform::Utf8ToWide(const std::string& text) {
  return vlc_lib::platform::Utf8ToWide(text.c_str());
}

void PosixRozoziZIWorkerPlatform::SleepMs(uint32_t ms) {
  if (ms != 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool PosixRozoziZIWorkerPlatform::ConfirmSubtitleSelection(const std::wstring& question) {
  // Without a callback the answer is no: sung passages are then left out, and a job that needs the
  // final confirmation stops there.
  return confirm_ ? confirm_(question) : false;
}

}  // namespace player::platform
