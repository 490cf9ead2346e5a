// File access for password-protected media files. The core never touches the file
// system itself; the platform implements these (POSIX: PosixPasswordFileServices).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace player_core {

enum class PasswordSeekOrigin : int32_t {
  Begin = 0,  // offsets count from the start of the file
  End = 1,    // the position is the file's length plus the offset
};

// One open file; closed when destroyed.
class PasswordFile {
 public:
  virtual ~PasswordFile() = default;
  // False for a null output or an unreadable length.
  virtual bool Size(int64_t* length) const = 0;
  // Exactly `count` bytes; false when fewer exist or the position is negative.
  virtual bool ReadAt(int64_t offset, PasswordSeekOrigin origin, void* buffer, uint64_t count) = 0;
  // Exactly `count` bytes; may extend the file.
  virtual bool WriteAt(int64_t offset, PasswordSeekOrigin origin, const void* buffer, uint64_t count) = 0;
  virtual bool Truncate(int64_t length) = 0;
  // The written data has reached storage.
  virtual bool Flush() = 0;
  // Names this file among all others on the machine (device and inode on POSIX); false
  // when unknown.
  virtual bool Identity(std::string* id) const {
    (void)id;
    return false;
  }
};

// A file that waits to be locked when its media closes (unlocked for playback, or given a
// password during it), as it was when it began to wait.
struct WaitingLock {
  std::wstring path;
  std::string identity;        // PasswordFile::Identity
  int64_t unlockedLength = 0;  // its length while it waits
  std::array<uint8_t, 8> field{};  // the password field its lock writes
  std::array<uint8_t, 8> head{};   // its first 8 bytes while it waits
  std::string owner;           // the program that waits for it (filled by the services)
};

class PasswordFileServices {
 public:
  virtual ~PasswordFileServices() = default;
  // An existing regular file for reading; null otherwise. The caller owns the result.
  virtual std::unique_ptr<PasswordFile> OpenReadOnly(const std::wstring& path) = 0;
  // For reading and writing in place: never created, truncated or locked against readers.
  virtual std::unique_ptr<PasswordFile> OpenReadWriteShared(const std::wstring& path) = 0;
  virtual bool IsExistingNonDirectory(const std::wstring& path) const = 0;

  // The journal of a lock or unlock under way: written, and on storage, before a file's
  // trailer is appended or its first bytes are put back; removed once the file is whole
  // again in either form. It names the file and its unlocked length, so that a trailer
  // left by an interruption is told from an ordinary file's own last bytes. Without a
  // journal no file is changed (false), and nothing counts as interrupted.
  virtual bool BeginPasswordChange(const PasswordFile& file, int64_t unlockedLength) {
    (void)file;
    (void)unlockedLength;
    return false;
  }
  virtual bool IsPasswordChangeUnderWay(const PasswordFile& file, int64_t unlockedLength) const {
    (void)file;
    (void)unlockedLength;
    return false;
  }
  virtual void EndPasswordChange(const PasswordFile& file) { (void)file; }

  // The files waiting to be locked, kept on storage while they wait (written, and on storage,
  // before such a file is unlocked), so that a program that ended without locking them (killed,
  // crashed) has them locked at a later start. Without such a store nothing is kept (true).
  virtual bool RememberWaitingLock(const WaitingLock& lock) {
    (void)lock;
    return true;
  }
  // Drops the record of `path`: this program's own when `owner` is empty, else that owner's.
  virtual void ForgetWaitingLock(const std::wstring& path, const std::string& owner) {
    (void)path;
    (void)owner;
  }
  // The records whose program no longer runs.
  virtual std::vector<WaitingLock> WaitingLocksLeftBehind() const { return {}; }
  // Who locks `path` now: while a program that still runs keeps a record of it (this program
  // counted only when `thisRunLeaves` is false), the lock is that program's to do, when it is
  // done with the film; true then, and with `thisRunLeaves` this program's own record goes in
  // the same step, so that of two runs leaving at once one always locks. False, and nothing
  // changed, when no such program waits for it.
  virtual bool LeaveLockToARun(const std::wstring& path, bool thisRunLeaves) {
    (void)path;
    (void)thisRunLeaves;
    return false;
  }
  // The record of `path` that another program keeps, whether it still runs or not; false when
  // there is none.
  virtual bool WaitingLockOfAnother(const std::wstring& path, WaitingLock* out) const {
    (void)path;
    (void)out;
    return false;
  }
};

// Asks the user for passwords; implemented by the password dialog presenter.
class PasswordDialogHost {
 public:
  virtual ~PasswordDialogHost() = default;
  // The new password for the current file (Windows-1250 bytes; empty: no password).
  // False when there is none; `password` may be null (then false).
  virtual bool AskForNewPassword(std::string* password) = 0;
  // True when the user confirmed exactly this password.
  virtual bool VerifyPassword(const std::string& expected) = 0;
};

}  // namespace player_core
