#include "core/password_controller.h"

#include <cstring>
#include <memory>

namespace player_core {
namespace {

using Block8 = std::array<uint8_t, 8>;
using Block16 = std::array<uint8_t, 16>;

constexpr PasswordSeekOrigin kBegin = PasswordSeekOrigin::Begin;
constexpr PasswordSeekOrigin kEnd = PasswordSeekOrigin::End;
constexpr char kAviMarker[] = "TOL1";
constexpr char kGeneralMarker[] = "TOL2    ";

// The per-byte mapping of the password field. Files locked with one mapping open only
// with the same mapping, so it must never change.
uint8_t Scramble(uint8_t b) {
  const uint8_t x = static_cast<uint8_t>(b ^ 0x5A);
  return static_cast<uint8_t>((x << 3) | (x >> 5));
}
uint8_t Unscramble(uint8_t b) {
  const uint8_t x = static_cast<uint8_t>((b >> 3) | (b << 5));
  return static_cast<uint8_t>(x ^ 0x5A);
}

bool StartsWith(const uint8_t* bytes, const char* text) { return std::memcmp(bytes, text, std::strlen(text)) == 0; }

bool IsAviHeader(const Block16& head) {
  return StartsWith(head.data(), "RIFF") && std::memcmp(head.data() + 8, "AVI LIST", 8) == 0;
}

bool IsLocked(const Block16& head) {
  return StartsWith(head.data(), kAviMarker) || StartsWith(head.data(), kGeneralMarker);
}

// Opens the file, reads its length (at least 16) and its first 16 bytes.
std::unique_ptr<PasswordFile> OpenForChange(PasswordFileServices& services, const std::wstring& path, int64_t& length,
                                            Block16& head) {
  std::unique_ptr<PasswordFile> file = services.OpenReadWriteShared(path);
  if (!file || !file->Size(&length) || length < 16 || !file->ReadAt(0, kBegin, head.data(), head.size()))
    return nullptr;
  return file;
}

// An interrupted general-form lock or unlock leaves the unlocked content followed by the
// 16-byte trailer, with no marker: locking appended the trailer and stopped before the
// marker, or unlocking restored the first bytes and stopped before the truncation. The
// journal of that change, naming this file and the length without the trailer, tells it
// from an ordinary file that happens to end with its own first 8 bytes.
bool HasLeftoverTrailer(PasswordFileServices& services, PasswordFile& file, int64_t length, const Block16& head) {
  if (length < 32 || StartsWith(head.data(), "TOL1") || StartsWith(head.data(), "TOL2") || IsAviHeader(head))
    return false;
  Block8 tail{};
  return file.ReadAt(-8, kEnd, tail.data(), tail.size()) && std::memcmp(tail.data(), head.data(), 8) == 0 &&
         services.IsPasswordChangeUnderWay(file, length - 16);
}

// A journal line names the file, at its length or at its length without a trailer.
bool NamedByJournal(PasswordFileServices& services, const std::wstring& path) {
  const std::unique_ptr<PasswordFile> file = services.OpenReadOnly(path);
  int64_t length = 0;
  if (!file || !file->Size(&length)) return false;
  return services.IsPasswordChangeUnderWay(*file, length) || services.IsPasswordChangeUnderWay(*file, length - 16);
}

// How `path` will be while it waits to be locked with `password`: once unlocked from the form
// `info` tells, or as it is now when it is not locked.
bool DescribeWaitingLock(PasswordFileServices& services, const std::wstring& path, const ProtectedFileInfo& info,
                         const std::string& password, WaitingLock* out) {
  std::unique_ptr<PasswordFile> file = services.OpenReadOnly(path);
  int64_t length = 0;
  Block16 head{};
  if (!file || !file->Size(&length) || length < 16 || !file->ReadAt(0, kBegin, head.data(), head.size()))
    return false;
  WaitingLock lock;
  lock.path = path;
  if (!file->Identity(&lock.identity)) lock.identity.clear();
  lock.field = PasswordController::EncodePassword(password);
  std::memcpy(lock.head.data(), head.data(), 8);
  lock.unlockedLength = length;
  if (info.isProtected && info.isAviForm) {
    std::memcpy(lock.head.data(), "RIFF", 4);
  } else if (info.isProtected) {
    if (length < 32 || !file->ReadAt(-8, kEnd, lock.head.data(), lock.head.size())) return false;
    lock.unlockedLength = length - 16;
  }
  *out = std::move(lock);
  return true;
}

// The file is still the one recorded, unlocked, with the bytes it had when it began to wait.
bool StillAsLeft(PasswordFileServices& services, const WaitingLock& lock) {
  std::unique_ptr<PasswordFile> file = services.OpenReadOnly(lock.path);
  int64_t length = 0;
  Block8 head{};
  std::string identity;
  if (!file || !file->Size(&length) || length != lock.unlockedLength || !file->ReadAt(0, kBegin, head.data(), 8))
    return false;
  if (!lock.identity.empty() && (!file->Identity(&identity) || identity != lock.identity)) return false;
  return head == lock.head;
}

}  // namespace

std::array<uint8_t, 8> PasswordController::EncodePassword(std::string_view password) {
  Block8 field;
  for (size_t i = 0; i < 8; ++i)
    field[i] = Scramble(i < password.size() ? static_cast<uint8_t>(password[i]) : static_cast<uint8_t>(' '));
  return field;
}

std::string PasswordController::DecodePassword(const std::array<uint8_t, 8>& field) {
  std::string password;
  for (uint8_t b : field) password.push_back(static_cast<char>(Unscramble(b)));
  while (!password.empty() && password.back() == ' ') password.pop_back();
  return password;
}

bool PasswordController::InspectFile(PasswordFileServices& services, const std::wstring& path,
                                     ProtectedFileInfo* out) {
  if (out == nullptr) return false;
  *out = ProtectedFileInfo();
  std::unique_ptr<PasswordFile> file = services.OpenReadOnly(path);
  int64_t length = 0;
  uint8_t start[4];
  if (!file || !file->Size(&length) || length < 4 || !file->ReadAt(0, kBegin, start, 4)) return false;
  const bool avi = StartsWith(start, "TOL1");
  if (!avi && !StartsWith(start, "TOL2")) {
    // Another program unlocked it for its playback: it is no less locked for this one.
    WaitingLock other;
    if (services.WaitingLockOfAnother(path, &other) && StillAsLeft(services, other)) {
      out->isProtected = true;
      out->waitsInAnotherRun = true;
      out->password = DecodePassword(other.field);
    }
    return true;
  }
  Block8 field{};
  if (length < 16 || !file->ReadAt(avi ? 8 : -16, avi ? kBegin : kEnd, field.data(), field.size())) return false;
  out->isProtected = true;
  out->isAviForm = avi;
  out->password = DecodePassword(field);
  return true;
}

bool PasswordController::ProtectFile(PasswordFileServices& services, const std::wstring& path,
                                     const std::string& password) {
  int64_t length = 0;
  Block16 head{};
  std::unique_ptr<PasswordFile> file = OpenForChange(services, path, length, head);
  if (!file) return false;
  if (IsLocked(head)) return true;
  const Block8 field = EncodePassword(password);

  if (IsAviHeader(head)) {
    Block16 locked = head;
    std::memcpy(locked.data(), kAviMarker, 4);
    std::memcpy(locked.data() + 8, field.data(), 8);
    if (file->WriteAt(0, kBegin, locked.data(), locked.size()) && file->Flush()) return true;
    file->WriteAt(0, kBegin, head.data(), head.size());
    return false;
  }

  // A trailer left by an interrupted lock or unlock is removed first, so that the file
  // becomes its original bytes again and unlocking gives those back exactly. Each step
  // leaves a state that this same path recognises.
  if (HasLeftoverTrailer(services, *file, length, head)) {
    if (!file->Truncate(length - 16) || !file->Flush()) return false;
    length -= 16;
  } else if (!services.BeginPasswordChange(*file, length)) {
    return false;
  }
  // From here on the journal names this file and `length`; it goes only when the file is
  // whole again, locked or as it was.

  Block16 trailer{};
  std::memcpy(trailer.data(), field.data(), 8);
  std::memcpy(trailer.data() + 8, head.data(), 8);
  if (!file->WriteAt(length, kBegin, trailer.data(), trailer.size()) || !file->Flush()) {
    if (file->Truncate(length) && file->Flush()) services.EndPasswordChange(*file);
    return false;
  }
  if (file->WriteAt(0, kBegin, kGeneralMarker, 8) && file->Flush()) {
    services.EndPasswordChange(*file);
    return true;
  }
  if (file->WriteAt(0, kBegin, head.data(), 8) && file->Flush() && file->Truncate(length) && file->Flush())
    services.EndPasswordChange(*file);
  return false;
}

bool PasswordController::RestoreFile(PasswordFileServices& services, const std::wstring& path, bool aviForm) {
  int64_t length = 0;
  Block16 head{};
  std::unique_ptr<PasswordFile> file = OpenForChange(services, path, length, head);
  if (!file) return false;

  if (aviForm) {
    if (!StartsWith(head.data(), kAviMarker)) return false;
    Block16 unlocked = head;
    std::memcpy(unlocked.data(), "RIFF", 4);
    std::memcpy(unlocked.data() + 8, "AVI LIST", 8);
    if (file->WriteAt(0, kBegin, unlocked.data(), unlocked.size()) && file->Flush()) return true;
    file->WriteAt(0, kBegin, head.data(), head.size());
    return false;
  }

  if (length < 32 || !StartsWith(head.data(), kGeneralMarker)) return false;
  Block16 trailer{};
  if (!file->ReadAt(length - 16, kBegin, trailer.data(), trailer.size())) return false;
  if (!services.BeginPasswordChange(*file, length - 16)) return false;
  // A truncation reported as failed may still have happened; the file is then already
  // unlocked, and putting the marker back would lose its first bytes.
  auto truncated = [&] {
    int64_t now = 0;
    return file->Truncate(length - 16) || (file->Size(&now) && now == length - 16);
  };
  if (!file->WriteAt(0, kBegin, trailer.data() + 8, 8) || !file->Flush() || !truncated()) {
    if (file->WriteAt(0, kBegin, kGeneralMarker, 8) && file->Flush()) services.EndPasswordChange(*file);
    return false;
  }
  if (file->Flush()) {
    services.EndPasswordChange(*file);
    return true;
  }
  if (file->WriteAt(length - 16, kBegin, trailer.data(), trailer.size()) && file->Flush() &&
      file->WriteAt(0, kBegin, kGeneralMarker, 8) && file->Flush())
    services.EndPasswordChange(*file);
  return false;
}

bool PasswordController::SettleInterruptedChange(PasswordFileServices& services, const std::wstring& path) {
  // Most files are named by no journal line: they are not opened for writing at all, so
  // nothing watching them sees a change.
  if (!NamedByJournal(services, path)) return true;
  int64_t length = 0;
  Block16 head{};
  std::unique_ptr<PasswordFile> file = OpenForChange(services, path, length, head);
  if (!file) return false;
  if (HasLeftoverTrailer(services, *file, length, head)) {
    // The trailer's second half is checked against the first bytes, its password field is
    // not: cutting it off, rather than writing the marker, never locks a film with an
    // unknown password.
    if (!file->Truncate(length - 16) || !file->Flush()) return false;
    services.EndPasswordChange(*file);
    return true;
  }
  // Whole again: locked with the trailer the journaled length expects, or unlocked at that
  // length. Any other shape is not one this program leaves, and is not guessed at.
  const bool whole = StartsWith(head.data(), kGeneralMarker)
                         ? services.IsPasswordChangeUnderWay(*file, length - 16)
                         : !StartsWith(head.data(), "TOL2") && services.IsPasswordChangeUnderWay(*file, length);
  if (!whole) return false;
  services.EndPasswordChange(*file);
  return true;
}

PasswordOpenLook PasswordController::LookBeforeOpen(PasswordFileServices& services, const std::wstring& path) {
  PasswordOpenLook look;
  look.changeLeft = NamedByJournal(services, path);
  if (!look.changeLeft) look.readable = InspectFile(services, path, &look.info);
  return look;
}

int PasswordController::LockFilesLeftWaiting(PasswordFileServices& services) {
  int locked = 0;
  for (const WaitingLock& lock : services.WaitingLocksLeftBehind()) {
    // A film that a program still running waits for, this one included, is that program's to
    // lock when it closes it: locked here, it would be locked under its playback.
    if (services.LeaveLockToARun(lock.path, false)) {
      services.ForgetWaitingLock(lock.path, lock.owner);
      continue;
    }
    if (!services.IsExistingNonDirectory(lock.path)) continue;
    (void)SettleInterruptedChange(services, lock.path);
    if (StillAsLeft(services, lock)) {
      if (!ProtectFile(services, lock.path, DecodePassword(lock.field))) continue;
      ++locked;
    }
    services.ForgetWaitingLock(lock.path, lock.owner);
  }
  return locked;
}

bool PasswordController::SetPasswordForCurrentFile(PasswordFileServices& services, PasswordDialogHost& host,
                                                   const std::wstring& path, bool remote,
                                                   PendingFilePassword* pending) {
  if (pending == nullptr || remote || path.empty() || !services.IsExistingNonDirectory(path)) return false;
  std::string password;
  if (!host.AskForNewPassword(&password)) return false;
  if (password.empty()) {
    if (HasPendingFile(*pending)) services.ForgetWaitingLock(pending->path, std::string());
    *pending = PendingFilePassword();
  } else {
    // Kept so that a program that does not live to close the media still has the file locked;
    // without the record the lock still comes when the media closes, as before.
    WaitingLock waiting;
    if (DescribeWaitingLock(services, path, ProtectedFileInfo(), password, &waiting))
      (void)services.RememberWaitingLock(waiting);
    *pending = PendingFilePassword{path, password};
  }
  return true;
}

PasswordPrepareResult PasswordController::PrepareFileForPlayback(PasswordFileServices& services,
                                                                 PasswordDialogHost& host, const std::wstring& path,
                                                                 const std::string& knownPassword,
                                                                 PendingFilePassword* pending) {
  const PasswordPrepareResult read_failed{PasswordPrepareStatus::Failed, PasswordPrepareError::ReadFailed};
  if (pending == nullptr) return read_failed;
  ProtectedFileInfo info;
  if (!InspectFile(services, path, &info)) return read_failed;
  if (!info.isProtected || info.password.empty()) return {};
  if (info.password != knownPassword && !host.VerifyPassword(info.password))
    return {PasswordPrepareStatus::Cancelled, PasswordPrepareError::None};
  // The record of the wait is on storage before the file is unlocked: a film is never left
  // unlocked with nothing to lock it again. A film another program unlocked is waited for by
  // this one too, so that it is locked whichever of them ends last.
  const ProtectedFileInfo onDisk = info.waitsInAnotherRun ? ProtectedFileInfo() : info;
  WaitingLock waiting;
  if (!DescribeWaitingLock(services, path, onDisk, info.password, &waiting) || !services.RememberWaitingLock(waiting))
    return {PasswordPrepareStatus::Failed, PasswordPrepareError::SaveFailed};
  if (!info.waitsInAnotherRun && !RestoreFile(services, path, info.isAviForm)) {
    services.ForgetWaitingLock(path, std::string());
    return {PasswordPrepareStatus::Failed, PasswordPrepareError::SaveFailed};
  }
  *pending = PendingFilePassword{path, info.password};
  return {};
}

bool PasswordController::ProtectPendingFile(PasswordFileServices& services, PendingFilePassword* pending) {
  if (pending == nullptr || !HasPendingFile(*pending)) return true;
  const std::wstring path = pending->path;
  const std::string password = pending->password;
  // Another program that still runs and waits for it plays it unlocked: it is that program's
  // to lock, and only this run's record goes.
  bool locked = true;
  if (!services.LeaveLockToARun(path, true)) {
    locked = ProtectFile(services, path, password);
    // A file not locked now keeps its record, so that a later start tries again.
    if (locked) services.ForgetWaitingLock(path, std::string());
  }
  pending->path.clear();
  pending->password.clear();
  return locked;
}

bool PasswordController::HasPendingFile(const PendingFilePassword& pending) {
  return !pending.path.empty() && !pending.password.empty();
}

}  // namespace player_core
