// Everything a voice-over job reaches outside itself: its controller's cancel state and
// update queue, HTTP, files, the private temporary folder, text conversions and the
// user's yes or no. Made for one job by the host's factory, owned by the job's thread and
// installed in a thread-local pointer while the job runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lector/rozozi_zi_records.h"
#include "platform/http_client.h"
#include "platform/rozozi_zi_file_reader.h"

namespace player_core {

// Paths are wide; byte strings are UTF-8 unless a line says otherwise. The job's thread only.
class RozoziZIWorkerPlatform {
 public:
  virtual ~RozoziZIWorkerPlatform() = default;

  // The controller's cancel flag is set or its media generation moved on.
  virtual bool IsCancelled(uint64_t media_generation) const = 0;
  // Stamped with the request's movie and generation; wakes the main loop.
  virtual void QueueUpdate(const RozoziZIRequest& request, RozoziZIUpdate update) = 0;
  virtual void QueueProgress(const RozoziZIRequest& request, int percent) = 0;
  // Synchronous; the default is the one client, player::platform::SendHttpRequest.
  virtual player::platform::HttpResponse SendHttpRequest(const player::platform::HttpRequest& request);

  // An existing regular file (links followed).
  virtual bool FileExists(const std::wstring& path) = 0;
  // True only when something was removed.
  virtual bool RemoveFile(const std::wstring& path) = 0;
  // False when `to` exists or anything fails.
  virtual bool CopyFileNoReplace(const std::wstring& from, const std::wstring& to) = 0;
  // The whole file (under 4 GiB); `out` is empty after a failure.
  virtual bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>* out) = 0;
  // Null when the file cannot be opened.
  virtual std::unique_ptr<RozoziZIFileReader> OpenReadFile(const std::wstring& path) = 0;
  // Creates or truncates the file and writes every byte.
  virtual bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) = 0;
  // Throws std::runtime_error "nie można odczytać rozmiaru pliku" unless a regular file.
  virtual uint64_t GetFileSize(const std::wstring& path) = 0;
  // Bytes an unprivileged process may still write on the volume of the file's folder;
  // throws std::runtime_error "nie można sprawdzić wolnego miejsca na dysku".
  virtual uint64_t GetDiskFreeBytesForFile(const std::wstring& path) = 0;
  // Memory usable without paging, bytes.
  virtual bool TryGetAvailablePhysicalMemory(uint64_t* out) = 0;
  // The host's assets folder; no job reads it.
  virtual std::wstring ModuleDir() = 0;
  // The named file in the private temporary folder; empty when unusable.
  virtual std::wstring TempFilePath(const wchar_t* name) = 0;

  // Strict: malformed input gives an empty result. Utf8ToWide stops at a zero byte.
  virtual std::string WideToUtf8(const std::wstring& text) = 0;
  virtual std::wstring Utf8ToWide(const std::string& text) = 0;
  // The platform's legacy encoding, UTF-8 here.
  virtual std::string WideToAnsiBytes(const std::wstring& text) = 0;
  // UTF-8, else the legacy single-byte encoding; empty when neither decodes.
  virtual std::wstring AnsiBytesToWide(const std::vector<uint8_t>& bytes) = 0;

  virtual void SleepMs(uint32_t ms) = 0;
  // Blocks until the user answers or the job is cancelled; false when no one can answer.
  virtual bool ConfirmSubtitleSelection(const std::wstring& question) = 0;
};

// The platform installed on this thread; throws std::logic_error "RozoziZI worker
// platform is not installed" when none is.
RozoziZIWorkerPlatform& WorkerPlatform();

// Installs a platform on this thread for the scope's life and restores the one before on
// every way out, exceptions included.
class WorkerPlatformInstallation {
 public:
  explicit WorkerPlatformInstallation(RozoziZIWorkerPlatform& platform);
  ~WorkerPlatformInstallation();
  WorkerPlatformInstallation(const WorkerPlatformInstallation&) = delete;
  WorkerPlatformInstallation& operator=(const WorkerPlatformInstallation&) = delete;

 private:
  RozoziZIWorkerPlatform* previous_;
};

}  // namespace player_core
