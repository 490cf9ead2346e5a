// Password-protected media files: a local file is locked in place with a short password
// (it then no longer starts like a media file of its kind), unlocked on disk when it is
// opened with the right password and locked again when its media closes.
//
// Locked forms (N is the unlocked length):
//   AVI ("RIFF", 4 bytes, "AVI LIST"): "TOL1" replaces "RIFF", the password field
//        replaces "AVI LIST"; the length does not change.
//   any other file of 16 bytes or more: "TOL2    " replaces bytes 0..7, and a trailer
//        is appended at N: the password field, then the original bytes 0..7.
// The password field is the password (at most 8 Windows-1250 bytes, space padded), each
// byte passed through a fixed, keyless byte mapping: this hides the password from a
// casual look but is not encryption, and the media data itself stays as it was.
//
// A general-form lock or unlock is journaled through the services (the file's identity and
// unlocked length) while its two steps are under way, so that an interrupted one is
// recognised by that record, never by the file's content alone.
//
// A file waiting to be locked is recorded through the services before it is unlocked, and its
// record goes once it is locked again: a program that ended without locking it (killed,
// crashed) leaves the record, and a later start or another run's quit locks the file, when it
// is still as it was left. While another run keeps such a record, the file counts as locked
// with that record's password, and a run that opens it waits for its lock too.
//
// No state; the file system is reached only through the services. Any thread, with services
// of its own; one change of a file at a time in a program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/password_file_services.h"

namespace player_core {

struct ProtectedFileInfo {
  bool isProtected = false;  // a marker was found and its password field read
  bool isAviForm = false;
  // Unlocked on disk only because another program plays it, which keeps its record of the
  // wait: locked all the same, with the password of that record (`isProtected` is set).
  bool waitsInAnotherRun = false;
  std::string password;      // Windows-1250 bytes, trailing spaces removed
};

// A file unlocked for playback (or chosen for locking) that is locked when its media
// closes. Present only when both fields are non-empty.
struct PendingFilePassword {
  std::wstring path;
  std::string password;  // Windows-1250 bytes
};

enum class PasswordPrepareStatus : int32_t { Ready = 0, Cancelled = 1, Failed = 2 };
enum class PasswordPrepareError : int32_t { None = 0, ReadFailed = 1, SaveFailed = 2 };

// What the check before an open needs of a local file, looked at ahead of it on a thread
// where a disk that stops answering holds no window.
struct PasswordOpenLook {
  // A lock or unlock of it that an ended run left unfinished is named by the journal: the
  // check settles it, and reads the file again, itself.
  bool changeLeft = false;
  bool readable = false;  // InspectFile's answer; `info` holds what it found
  ProtectedFileInfo info;
};

struct PasswordPrepareResult {
  PasswordPrepareStatus status = PasswordPrepareStatus::Ready;
  PasswordPrepareError error = PasswordPrepareError::None;
  bool operator==(const PasswordPrepareResult&) const = default;
};

class PasswordController {
 public:
  // The 8-byte field for a password (first 8 bytes, space padded, mapped per byte).
  static std::array<uint8_t, 8> EncodePassword(std::string_view password);
  // The inverse, trailing spaces removed.
  static std::string DecodePassword(const std::array<uint8_t, 8>& field);

  // False for a null `out` or an unreadable file (shorter than 4 bytes, or a marker on a
  // file shorter than 16).
  static bool InspectFile(PasswordFileServices& services, const std::wstring& path, ProtectedFileInfo* out);
  // Locks the file; an already locked file is left alone (true). A failed step is undone.
  static bool ProtectFile(PasswordFileServices& services, const std::wstring& path, const std::string& password);
  // Unlocks the file in the given form; a failed step is undone.
  static bool RestoreFile(PasswordFileServices& services, const std::wstring& path, bool aviForm);
  // Settles a general-form lock or unlock that the journal still names for this file (the
  // program ended between its steps): a trailer left behind is cut off, so the file is its
  // original bytes again, and a file found whole, locked or not, keeps its bytes; the journal
  // line goes once the file is whole. A file the journal does not name is only read. False
  // when a journaled file could not be settled (it stays as it is, journal line included).
  static bool SettleInterruptedChange(PasswordFileServices& services, const std::wstring& path);
  // What the check before an open needs of the file; only reads, and writes nothing. Any
  // thread, with services of its own.
  static PasswordOpenLook LookBeforeOpen(PasswordFileServices& services, const std::wstring& path);

  // Locks again, each with its own password, the files that a program which ended without
  // locking them left waiting, when such a file is still as it was left (same identity, length
  // and first bytes). The record of a file that changed goes without a change to it; the record
  // of a file that is not there (a volume not mounted) or could not be locked stays for a later
  // start. A file that a program still running waits for (this one too) is left to it, and
  // only the ended program's record goes. The number of files locked.
  static int LockFilesLeftWaiting(PasswordFileServices& services);

  // The user chose a password for the playing local file; it is locked when it closes.
  // `pending` may be null (false).
  static bool SetPasswordForCurrentFile(PasswordFileServices& services, PasswordDialogHost& host,
                                        const std::wstring& path, bool remote, PendingFilePassword* pending);
  // Before a local file opens: asks for the password when the caller's differs, unlocks
  // the file and fills `pending` with it.
  static PasswordPrepareResult PrepareFileForPlayback(PasswordFileServices& services, PasswordDialogHost& host,
                                                      const std::wstring& path, const std::string& knownPassword,
                                                      PendingFilePassword* pending);
  // Locks the pending file and empties the record (also when locking failed); the stored
  // record of its wait goes once it is locked. A file that another program still running waits
  // for is left to that program (true): only this run's record goes.
  static bool ProtectPendingFile(PasswordFileServices& services, PendingFilePassword* pending);
  static bool HasPendingFile(const PendingFilePassword& pending);
};

}  // namespace player_core
