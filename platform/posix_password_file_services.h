// POSIX file access for password-protected media files.
#pragma once

#include <memory>
#include <string>

#include "platform/password_file_services.h"

namespace player::platform {

// Any thread: a copy keeps only the names of its records, which the records folder's lock
// guards against other threads and programs. Paths are converted with WidePathToUtf8 before
// any system call.
class PosixPasswordFileServices final : public player_core::PasswordFileServices {
 public:
  // The journal of changes under way is "PasswordLock.journal" in the settings folder
  // ($XDG_CONFIG_HOME or ~/.config, then "Tolvane"), or the file named here.
  PosixPasswordFileServices();
  explicit PosixPasswordFileServices(std::string journalPath);

  // Regular files only (symbolic links followed). Opening never blocks: a FIFO or device
  // with a media name is refused instead of stalling the caller.
  std::unique_ptr<player_core::PasswordFile> OpenReadOnly(const std::wstring& path) override;
  // Nothing is created, truncated or locked, so other readers keep their access.
  std::unique_ptr<player_core::PasswordFile> OpenReadWriteShared(const std::wstring& path) override;
  bool IsExistingNonDirectory(const std::wstring& path) const override;

  // One line "<device> <inode> <unlocked length>", replaced in one step and on storage
  // before the call returns.
  bool BeginPasswordChange(const player_core::PasswordFile& file, int64_t unlockedLength) override;
  bool IsPasswordChangeUnderWay(const player_core::PasswordFile& file, int64_t unlockedLength) const override;
  void EndPasswordChange(const player_core::PasswordFile& file) override;

  // "PasswordLock.waiting" beside the journal: one line per file, naming the program that
  // waits for it (its process id and start time), replaced in one step and on storage before
  // the call returns. A record of a program that still runs is never given as left behind.
  bool RememberWaitingLock(const player_core::WaitingLock& lock) override;
  void ForgetWaitingLock(const std::wstring& path, const std::string& owner) override;
  std::vector<player_core::WaitingLock> WaitingLocksLeftBehind() const override;
  bool WaitingLockOfAnother(const std::wstring& path, player_core::WaitingLock* out) const override;
  bool LeaveLockToARun(const std::wstring& path, bool thisRunLeaves) override;

 private:
  // This process, as the records name their program.
  static const std::string& ThisProgram();

  std::string journalPath_;
  std::string waitingPath_;
};

}  // namespace player::platform
