// File access for password-protected media files. The core never touches the file
// system itself; the platform implements these (POSIX: PosixPasswordFileServices).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
