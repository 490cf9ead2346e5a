// The POSIX side of a voice-over job's platform: files through strict UTF-8 paths, the
// private temporary folder, the controller's queue and cancel state, HTTP and the user's
// answer. Memory, the module folder and the legacy encoding are left to the host's
// subclass, so this class is never made by itself.
#pragma once

#include <functional>

#include "lector/rozozi_zi_controller.h"
#include "lector/rozozi_zi_worker_platform.h"
#include "platform/http_client.h"
#include "platform/posix_temp_scope.h"

namespace player::platform {

class PosixRozoziZIWorkerPlatform : public player_core::RozoziZIWorkerPlatform {
 public:
  using Wake = std::function<void()>;
  using Confirm = std::function<bool(const std::wstring& question)>;
  using Http = HttpFunction;

  // Borrows the controller and the folder scope; any function may be empty (no wake-up,
  // no one to answer, the default HTTP client).
  PosixRozoziZIWorkerPlatform(player_core::RozoziZIController& controller, Wake wake, Confirm confirm,
                              PosixTempScope& temp_scope, Http http);

  bool IsCancelled(uint64_t media_generation) const override;
  void QueueUpdate(const player_core::RozoziZIRequest& request, player_core::RozoziZIUpdate update) override;
  void QueueProgress(const player_core::RozoziZIRequest& request, int percent) override;
  HttpResponse SendHttpRequest(const HttpRequest& request) override;

  // A path that is empty, holds a unit 0 or does not round-trip through UTF-8 fails each
  // of these as if the file did not exist, without touching the file system.
  bool FileExists(const std::wstring& path) override;
  bool RemoveFile(const std::wstring& path) override;
  bool CopyFileNoReplace(const std::wstring& from, const std::wstring& to) override;
  bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>* out) override;
  std::unique_ptr<player_core::RozoziZIFileReader> OpenReadFile(const std::wstring& path) override;
  bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) override;
  uint64_t GetFileSize(const std::wstring& path) override;
  uint64_t GetDiskFreeBytesForFile(const std::wstring& path) override;
  std::wstring TempFilePath(const wchar_t* name) override;

  std::string WideToUtf8(const std::wstring& text) override;
  std::wstring Utf8ToWide(const std::string& text) override;

  void SleepMs(uint32_t ms) override;
  bool ConfirmSubtitleSelection(const std::wstring& question) override;

 private:
  player_core::RozoziZIController& controller_;
  Wake wake_;
  Confirm confirm_;
  PosixTempScope& temp_scope_;
  Http http_;
};

}  // namespace player::platform
