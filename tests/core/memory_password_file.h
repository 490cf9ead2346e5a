// Password-file services over bytes in memory that can fail the n-th changing operation
// (write, truncate or flush) in several ways, to show what a failure leaves on "disk".
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/password_file_services.h"

namespace test {

struct MemoryDisk {
  enum class Fault {
    None,
    FailOne,        // operation n fails without effect; later ones work
    Crash,          // operation n and every later one fail without effect
    ApplyThenFail,  // operation n takes effect but reports failure
  };
  std::vector<uint8_t> bytes;
  std::optional<int64_t> journal;  // the unlocked length of a change under way
  bool exists = true;
  // The files waiting for their lock; a record's owner is "this" for this program's own.
  std::vector<player_core::WaitingLock> waiting;
  bool waiting_unwritable = false;
  Fault fault = Fault::None;
  int fail_at = 0;  // 1-based
  int changes = 0;

  // Whether the next changing operation takes effect, and what it reports.
  std::pair<bool, bool> Step() {
    ++changes;
    switch (fault) {
      case Fault::FailOne:
        return changes == fail_at ? std::pair{false, false} : std::pair{true, true};
      case Fault::Crash:
        return changes >= fail_at ? std::pair{false, false} : std::pair{true, true};
      case Fault::ApplyThenFail:
        return changes == fail_at ? std::pair{true, false} : std::pair{true, true};
      case Fault::None:
        break;
    }
    return {true, true};
  }
};

class MemoryPasswordFile : public player_core::PasswordFile {
 public:
  explicit MemoryPasswordFile(MemoryDisk& disk) : disk_(disk) {}
  bool Size(int64_t* length) const override {
    if (length == nullptr) return false;
    *length = static_cast<int64_t>(disk_.bytes.size());
    return true;
  }
  bool ReadAt(int64_t offset, player_core::PasswordSeekOrigin origin, void* buffer, uint64_t count) override {
    const int64_t at = Position(offset, origin);
    if (at < 0 || static_cast<uint64_t>(at) + count > disk_.bytes.size()) return false;
    std::memcpy(buffer, disk_.bytes.data() + at, count);
    return true;
  }
  bool WriteAt(int64_t offset, player_core::PasswordSeekOrigin origin, const void* buffer, uint64_t count) override {
    const int64_t at = Position(offset, origin);
    const auto [apply, ok] = disk_.Step();
    if (at < 0) return false;
    if (apply) {
      if (disk_.bytes.size() < static_cast<uint64_t>(at) + count) disk_.bytes.resize(at + count);
      std::memcpy(disk_.bytes.data() + at, buffer, count);
    }
    return ok;
  }
  bool Truncate(int64_t length) override {
    const auto [apply, ok] = disk_.Step();
    if (length < 0) return false;
    if (apply) disk_.bytes.resize(static_cast<size_t>(length));
    return ok;
  }
  bool Flush() override { return disk_.Step().second; }

 private:
  int64_t Position(int64_t offset, player_core::PasswordSeekOrigin origin) const {
    return origin == player_core::PasswordSeekOrigin::End ? static_cast<int64_t>(disk_.bytes.size()) + offset : offset;
  }
  MemoryDisk& disk_;
};

class MemoryPasswordServices : public player_core::PasswordFileServices {
 public:
  explicit MemoryPasswordServices(MemoryDisk& disk) : disk_(disk) {}
  std::unique_ptr<player_core::PasswordFile> OpenReadOnly(const std::wstring&) override { return Open(); }
  std::unique_ptr<player_core::PasswordFile> OpenReadWriteShared(const std::wstring&) override { return Open(); }
  bool IsExistingNonDirectory(const std::wstring&) const override { return disk_.exists; }
  // The journal is one more changing operation that can fail like the others.
  bool BeginPasswordChange(const player_core::PasswordFile&, int64_t unlockedLength) override {
    const auto [apply, ok] = disk_.Step();
    if (apply) disk_.journal = unlockedLength;
    return ok;
  }
  bool IsPasswordChangeUnderWay(const player_core::PasswordFile&, int64_t unlockedLength) const override {
    return disk_.journal == unlockedLength;
  }
  void EndPasswordChange(const player_core::PasswordFile&) override {
    if (disk_.Step().first) disk_.journal.reset();
  }
  bool RememberWaitingLock(const player_core::WaitingLock& lock) override {
    if (disk_.waiting_unwritable) return false;
    ForgetWaitingLock(lock.path, "");
    disk_.waiting.push_back(lock);
    disk_.waiting.back().owner = "this";
    return true;
  }
  void ForgetWaitingLock(const std::wstring& path, const std::string& owner) override {
    const std::string whose = owner.empty() ? "this" : owner;
    std::erase_if(disk_.waiting, [&](const auto& lock) { return lock.path == path && lock.owner == whose; });
  }
  std::vector<player_core::WaitingLock> WaitingLocksLeftBehind() const override {
    std::vector<player_core::WaitingLock> left;
    for (const auto& lock : disk_.waiting)
      if (lock.owner != "this") left.push_back(lock);
    return left;
  }
  bool WaitingLockOfAnother(const std::wstring& path, player_core::WaitingLock* out) const override {
    for (const auto& lock : disk_.waiting) {
      if (lock.owner != "this" && lock.path == path) {
        *out = lock;
        return true;
      }
    }
    return false;
  }

 private:
  std::unique_ptr<player_core::PasswordFile> Open() {
    if (!disk_.exists) return nullptr;
    return std::make_unique<MemoryPasswordFile>(disk_);
  }
  MemoryDisk& disk_;
};

// Answers the dialog questions with fixed replies and records them.
struct ScriptedPasswordHost : player_core::PasswordDialogHost {
  bool give_password = true;
  std::string new_password;
  std::string typed;  // what the user "types" when asked to verify
  std::vector<std::string> verified;

  bool AskForNewPassword(std::string* password) override {
    if (password == nullptr || !give_password) return false;
    *password = new_password;
    return true;
  }
  bool VerifyPassword(const std::string& expected) override {
    verified.push_back(expected);
    return typed == expected;
  }
};

}  // namespace test
