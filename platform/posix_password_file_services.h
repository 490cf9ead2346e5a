// POSIX file access for password-protected media files.
#pragma once

#include <memory>
#include <string>

#include "platform/password_file_services.h"

namespace player::platform {

// Stateless; main thread. Paths are converted with WidePathToUtf8 before any system call.
class PosixPasswordFileServices final : public player_core::PasswordFileServices {
 public:
  // Regular files only (symbolic links followed). Opening never blocks: a FIFO or device
  // with a media name is refused instead of stalling the caller.
  std::unique_ptr<player_core::PasswordFile> OpenReadOnly(const std::wstring& path) override;
  // Nothing is created, truncated or locked, so other readers keep their access.
  std::unique_ptr<player_core::PasswordFile> OpenReadWriteShared(const std::wstring& path) override;
  bool IsExistingNonDirectory(const std::wstring& path) const override;
};

}  // namespace player::platform
