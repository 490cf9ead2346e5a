/*
 * Checks how media files are locked with a password, unlocked for playback and locked again, on an
 * in-memory disk that can be made to fail at a chosen change. The file tests build a Disk, call
 * PasswordController through its services, then compare the bytes, the journal and the records of
 * waiting locks. Preparing a file unlocks it and fills a PendingFilePassword; ProtectPendingFile
 * later locks it again, and a record in disk.waiting lets a later start do so if the run ends in
 * between. The journal holds the unlocked length during a change, so that an interrupted one can
 * be recognised and settled.
 */
#include "core/password_controller.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/core/memory_password_file.h"

namespace {

using player_core::PasswordController;
using player_core::PasswordPrepareError;
using player_core::PasswordPrepareResult;
using player_core::PasswordPrepareStatus;
using player_core::PendingFilePassword;
using player_core::ProtectedFileInfo;
using test::MemoryDisk;
using Bytes = std::vector<uint8_t>;
using Fault = MemoryDisk::Fault;

// Takes a std::string so that zero bytes survive. A plain literal converts only up to its first
// zero, which is why the file heads below are built with an explicit length (28, 13 and 20).
Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The first bytes of real files of each form, followed by some payload.
Bytes AviFile() { return Of(std::string("RIFF\x24\x10\x00\x00" "AVI LIST\x04\x01\x00\x00hdrlavih", 28) + "movie payload 0123456789"); }
// 13 bytes of head and 16 of payload make 29 bytes, or 45 once locked in the general form. The
// journal and trailer cases further down rest on these two lengths.
Bytes MkvFile() { return Of(std::string("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81\x01", 13) + "matroska payload"); }
// Starts with RIFF just like the AVI file and differs from it at bytes 8 to 11, so RIFF alone must
// not select the AVI form.
Bytes WavFile() { return Of(std::string("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20) + "pcm"); }
// The smallest file that can be locked; the fifteen-byte one further down is refused.
Bytes SixteenBytes() { return Of("0123456789abcdef"); }

const std::wstring kPath = L"/media/film.mkv";

// The services work on the disk member beside them, so whatever a call does can be read from disk
// afterwards. The disk must be declared first because members are initialised in order of
// declaration. Pass a Disk by reference, as the run functions below do, to see the changes made to
// it.
struct Disk {
  MemoryDisk disk;
  test::MemoryPasswordServices services{disk};
  explicit Disk(Bytes bytes, std::optional<int64_t> journal = std::nullopt) {
    disk.bytes = std::move(bytes);
    disk.journal = journal;
  }
};

// Gives the expected locked bytes by running the real lock on a fresh disk. Comparisons with it
// hold only while the same file and password give the same locked bytes; the layout itself is
// checked separately in LockAndUnlockGiveTheOriginalBytesBack.
Bytes Locked(const Bytes& original, const std::string& password) {
  Disk d(original);
  EXPECT_TRUE(PasswordController::ProtectFile(d.services, kPath, password));
  return d.disk.bytes;
}

// The program, started afresh, can always bring the file back to `original`: a locked
// file unlocks to it; an unlocked one is it, or becomes it after a lock and an unlock.
::testing::AssertionResult RestorableTo(const MemoryDisk& left, const Bytes& original) {
  // Only the bytes and the journal are carried over. The planned fault and the waiting records
  // stay behind, so recovery has to succeed from what a fresh start would find in the file and its
  // journal.
  Disk d(left.bytes, left.journal);
  ProtectedFileInfo info;
  if (!PasswordController::InspectFile(d.services, kPath, &info)) return ::testing::AssertionFailure() << "unreadable";
  // The form comes from the inspection just made and not from the caller, since a failed change
  // may have left the file either locked or unlocked.
  if (info.isProtected) {
    if (!PasswordController::RestoreFile(d.services, kPath, info.isAviForm))
      return ::testing::AssertionFailure() << "locked and cannot be unlocked";
  } else if (d.disk.bytes != original) {
    // Reached for instance when a trailer was left behind an unlocked file. A new lock has to
    // settle that first, or the unlock would bring back the file with the old trailer still on it.
    // The second inspection refreshes info, because RestoreFile needs the form of the new lock.
    if (!PasswordController::ProtectFile(d.services, kPath, "again") ||
        !PasswordController::InspectFile(d.services, kPath, &info) || !info.isProtected ||
        !PasswordController::RestoreFile(d.services, kPath, info.isAviForm))
      return ::testing::AssertionFailure() << "changed and cannot be locked and unlocked";
  }
  if (d.disk.bytes != original) return ::testing::AssertionFailure() << "bytes differ from the original";
  return ::testing::AssertionSuccess();
}

// Runs each byte value through the first position of the field. 256 different results for 256
// inputs prove that no two bytes share a code there, so decoding can be exact.
TEST(PasswordField, MapsEveryByteReversiblyAndNeverKeepsThePasswordAsIs) {
  std::set<uint8_t> seen;
  for (int b = 0; b < 256; ++b) {
    const std::string password(1, static_cast<char>(b));
    const auto field = PasswordController::EncodePassword(password);
    seen.insert(field[0]);
    // A space is left out because the field is padded with spaces and decoding strips them from
    // the end: a password of one space comes back empty.
    if (b != ' ') {
      EXPECT_EQ(PasswordController::DecodePassword(field), password) << b;
    }
  }
  EXPECT_EQ(seen.size(), 256u);
  const auto field = PasswordController::EncodePassword("secret12");
  EXPECT_NE(std::string(field.begin(), field.end()), "secret12");

  // The field holds eight bytes. "longer than 8" is cut to "longer t", trailing spaces are lost as
  // in "abc  ", while the inner space of "a b" stays. The last row checks that bytes above 127
  // pass unchanged.
  struct Case {
    std::string password, decoded;
  } cases[] = {{"", ""}, {"abc", "abc"}, {"abc  ", "abc"}, {"a b", "a b"}, {"longer than 8", "longer t"},
               {"\xA5\xB9\xEA", "\xA5\xB9\xEA"}};
  for (const auto& c : cases)
    EXPECT_EQ(PasswordController::DecodePassword(PasswordController::EncodePassword(c.password)), c.decoded);
  // An empty password and eight spaces give the same field, so the two cannot be told apart after
  // locking.
  EXPECT_EQ(PasswordController::EncodePassword(""), PasswordController::EncodePassword("        "));
}

// Checks the byte layout of both locked forms, then that unlocking reverses it exactly. The
// password has a non-ASCII letter, so it takes more bytes than it has letters, and must still come
// back whole.
TEST(PasswordFiles, LockAndUnlockGiveTheOriginalBytesBack) {
  struct Case {
    const char* name;
    Bytes original;
    bool avi;
  } cases[] = {{"avi", AviFile(), true}, {"mkv", MkvFile(), false}, {"wav takes the general form", WavFile(), false},
               {"sixteen bytes", SixteenBytes(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disk d(c.original);
    ASSERT_TRUE(PasswordController::ProtectFile(d.services, kPath, "hasło"));
    // A reference to the live bytes, not a copy: after RestoreFile below it would show the
    // unlocked file.
    const Bytes& locked = d.disk.bytes;
    // The AVI form is written in place. The size stays the same, "TOL1" replaces the first four
    // bytes, and bytes 4 to 7 are kept; with everything from byte 16 on unchanged, the rest of the
    // lock has to fit in bytes 8 to 15.
    if (c.avi) {
      EXPECT_EQ(locked.size(), c.original.size());
      EXPECT_EQ(std::string(locked.begin(), locked.begin() + 4), "TOL1");
      EXPECT_TRUE(std::equal(locked.begin() + 4, locked.begin() + 8, c.original.begin() + 4));
    } else {
      // The general form writes an eight-byte marker over the start and adds a 16-byte trailer,
      // whose last eight bytes save what the marker covered. For the Matroska file 29 bytes become
      // 45, and original bytes 0 to 7 are found at 37 to 44.
      EXPECT_EQ(locked.size(), c.original.size() + 16);
      EXPECT_EQ(std::string(locked.begin(), locked.begin() + 8), "TOL2    ");
      EXPECT_TRUE(std::equal(locked.end() - 8, locked.end(), c.original.begin()));
    }
    // From byte 16 to the original length nothing may change in either form. For the sixteen-byte
    // file this range is empty.
    EXPECT_TRUE(std::equal(locked.begin() + 16, locked.begin() + c.original.size(), c.original.begin() + 16));

    ProtectedFileInfo info;
    ASSERT_TRUE(PasswordController::InspectFile(d.services, kPath, &info));
    EXPECT_TRUE(info.isProtected);
    EXPECT_EQ(info.isAviForm, c.avi);
    EXPECT_EQ(info.password, "hasło");

    // Locking a locked file reports success but writes nothing, so the first password stays in
    // force and the file is not wrapped twice. The unlock below would otherwise not give the
    // original back.
    const int changes = d.disk.changes;
    EXPECT_TRUE(PasswordController::ProtectFile(d.services, kPath, "other"));  // already locked
    EXPECT_EQ(d.disk.changes, changes);

    ASSERT_TRUE(PasswordController::RestoreFile(d.services, kPath, c.avi));
    EXPECT_EQ(d.disk.bytes, c.original);
  }
}

// Inspection recognises a lock by the first four bytes alone, but fails when a marked file is too
// short: "TOL1abcdefgh" has 12 bytes and is an error, while ten bytes of plain text are a valid
// unprotected file.
TEST(PasswordFiles, Inspection) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool ok, is_protected, avi;
  } cases[] = {
      {"three bytes", Of("abc"), false, false, false},
      {"short with the AVI marker", Of("TOL1abcdefgh"), false, false, false},
      {"short with the general marker", Of("TOL2    abc"), false, false, false},
      {"short and plain", Of("plain text"), true, false, false},
      {"TOL2 without the spaces", Of("TOL2xxxxabcdefghijklmnop"), true, true, false},
      {"a media file", MkvFile(), true, false, false},
  };
  for (const auto& c : cases) {
    Disk d(c.bytes);
    ProtectedFileInfo info;
    // A leftover value proves that inspection clears the password whenever the file is not
    // reported as protected, including when the call fails.
    info.password = "stale";
    EXPECT_EQ(PasswordController::InspectFile(d.services, kPath, &info), c.ok) << c.name;
    EXPECT_EQ(info.isProtected, c.is_protected) << c.name;
    EXPECT_EQ(info.isAviForm, c.avi) << c.name;
    // For a protected file the password is whatever its field decodes to, so the made-up
    // "TOL2xxxx" row is not held to any value.
    if (!c.is_protected) {
      EXPECT_TRUE(info.password.empty()) << c.name;
    }
  }
  Disk missing(MkvFile());
  missing.disk.exists = false;
  ProtectedFileInfo info;
  EXPECT_FALSE(PasswordController::InspectFile(missing.services, kPath, &info));
  EXPECT_FALSE(PasswordController::InspectFile(missing.services, kPath, nullptr));
}

// Covers files at the edge of what can be locked or unlocked. A refusal must come before the first
// write, which is why the bytes, and for the tiny file the count of changes as well, are compared.
TEST(PasswordFiles, FilesThatCannotBeLockedOrUnlockedAreLeftAlone) {
  Disk tiny(Of("fifteen bytes!!"));
  EXPECT_FALSE(PasswordController::ProtectFile(tiny.services, kPath, "pw"));
  EXPECT_EQ(tiny.disk.bytes, Of("fifteen bytes!!"));
  EXPECT_EQ(tiny.disk.changes, 0);

  // A general-form marker on a file too short to hold a trailer cannot be unlocked.
  const Bytes short_locked = Of("TOL2    0123456789abcdef");
  // These 24 bytes are fewer than the 32 of the smallest real general-form lock, 16 of file and 16
  // of trailer.
  Disk d(short_locked);
  EXPECT_FALSE(PasswordController::RestoreFile(d.services, kPath, false));
  EXPECT_EQ(d.disk.bytes, short_locked);
  test::ScriptedPasswordHost host;
  PendingFilePassword pending;
  ProtectedFileInfo info;
  ASSERT_TRUE(PasswordController::InspectFile(d.services, kPath, &info));
  EXPECT_TRUE(info.isProtected);
  // Typing exactly the password that inspection reports gets past the prompt, so the failure
  // expected below comes from the unlocking itself.
  host.typed = info.password;
  const auto result = PasswordController::PrepareFileForPlayback(d.services, host, kPath, "", &pending);
  EXPECT_EQ(result, (PasswordPrepareResult{PasswordPrepareStatus::Failed, PasswordPrepareError::SaveFailed}));

  // "TOL2" without its four spaces is inspected as protected but cannot be unlocked.
  const Bytes odd = Of("TOL2xxxx0123456789abcdefghijklmnop");
  // At 34 bytes this file is long enough to hold a trailer, so it is the marker that makes both
  // forms refuse it.
  Disk o(odd);
  EXPECT_FALSE(PasswordController::RestoreFile(o.services, kPath, false));
  EXPECT_FALSE(PasswordController::RestoreFile(o.services, kPath, true));
  EXPECT_EQ(o.disk.bytes, odd);
}

// Each row gives the password the caller already knows and the one the user would type. The known
// one is tried first and the user is asked only if it does not fit. A successful unlock fills
// pending, so that the file can be locked again later; a refusal leaves both the file and pending
// untouched.
TEST(PasswordFiles, PreparingAFileForPlayback) {
  const Bytes original = MkvFile();
  // Several rows start from this copy or expect it back, so it also shows that a refused password
  // changes not a single byte.
  const Bytes locked = Locked(original, "tajne");
  struct Case {
    const char* name;
    Bytes bytes;
    std::string known, typed;
    PasswordPrepareResult want;
    bool asked;
    Bytes after;
    PendingFilePassword pending;
  } cases[] = {
      {"not protected", original, "", "", {}, false, original, {}},
      {"the caller knows the password", locked, "tajne", "", {}, false, original, {kPath, "tajne"}},
      {"the user types it", locked, "", "tajne", {}, true, original, {kPath, "tajne"}},
      {"a wrong password is refused", locked, "other", "wrong", {PasswordPrepareStatus::Cancelled,
                                                                 PasswordPrepareError::None},
       true, locked, {}},
      {"locked without a password", Locked(original, ""), "", "", {}, false, Locked(original, ""), {}},
      {"unreadable", Of("ab"), "", "", {PasswordPrepareStatus::Failed, PasswordPrepareError::ReadFailed}, false,
       Of("ab"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disk d(c.bytes);
    test::ScriptedPasswordHost host;
    host.typed = c.typed;
    PendingFilePassword pending;
    EXPECT_EQ(PasswordController::PrepareFileForPlayback(d.services, host, kPath, c.known, &pending), c.want);
    // The host fills verified when it is asked to check a password, so an empty one means that no
    // prompt was shown. A file locked with an empty password is accepted without a prompt and
    // stays locked.
    EXPECT_EQ(!host.verified.empty(), c.asked);
    EXPECT_EQ(d.disk.bytes, c.after);
    EXPECT_EQ(pending.path, c.pending.path);
    EXPECT_EQ(pending.password, c.pending.password);
  }
  // Even with the right password, a null pending is refused: the unlocked file would have nowhere
  // to keep the password for its later lock.
  Disk d(locked);
  test::ScriptedPasswordHost host;
  EXPECT_EQ(PasswordController::PrepareFileForPlayback(d.services, host, kPath, "tajne", nullptr),
            (PasswordPrepareResult{PasswordPrepareStatus::Failed, PasswordPrepareError::ReadFailed}));
}

// Choosing a password only fills pending and leaves the file alone; ProtectPendingFile does the
// locking once the media is closed. The first three calls are refused in turn for the true flag,
// the empty path and the null pending.
TEST(PasswordFiles, APasswordChosenDuringPlaybackWaitsForTheMediaToClose) {
  Disk d(MkvFile());
  test::ScriptedPasswordHost host;
  host.new_password = "nowe";
  PendingFilePassword pending;
  EXPECT_FALSE(PasswordController::SetPasswordForCurrentFile(d.services, host, kPath, true, &pending));
  EXPECT_FALSE(PasswordController::SetPasswordForCurrentFile(d.services, host, L"", false, &pending));
  EXPECT_FALSE(PasswordController::SetPasswordForCurrentFile(d.services, host, kPath, false, nullptr));
  ASSERT_TRUE(PasswordController::SetPasswordForCurrentFile(d.services, host, kPath, false, &pending));
  EXPECT_TRUE(PasswordController::HasPendingFile(pending));
  EXPECT_EQ(d.disk.bytes, MkvFile());  // nothing is locked yet

  // A user who backs out of the prompt does not cancel an earlier choice: "nowe" still waits. Only
  // an empty password, tried further down, takes the waiting lock away.
  host.give_password = false;
  EXPECT_FALSE(PasswordController::SetPasswordForCurrentFile(d.services, host, kPath, false, &pending));
  EXPECT_EQ(pending.password, "nowe");

  // A successful lock also empties pending, so a second call has nothing to do and still reports
  // success.
  ASSERT_TRUE(PasswordController::ProtectPendingFile(d.services, &pending));
  EXPECT_FALSE(PasswordController::HasPendingFile(pending));
  ProtectedFileInfo info;
  ASSERT_TRUE(PasswordController::InspectFile(d.services, kPath, &info));
  EXPECT_TRUE(info.isProtected);
  EXPECT_EQ(info.password, "nowe");
  EXPECT_TRUE(PasswordController::ProtectPendingFile(d.services, &pending));  // nothing waits

  host.give_password = true;
  host.new_password.clear();  // an empty password removes the waiting lock
  pending = {kPath, "x"};
  ASSERT_TRUE(PasswordController::SetPasswordForCurrentFile(d.services, host, kPath, false, &pending));
  EXPECT_FALSE(PasswordController::HasPendingFile(pending));

  Disk gone(MkvFile());
  gone.disk.exists = false;
  EXPECT_FALSE(PasswordController::SetPasswordForCurrentFile(gone.services, host, kPath, false, &pending));
  // When the file is gone the lock fails, yet pending is emptied, so the caller is not left
  // holding it for a later attempt.
  pending = {kPath, "x"};
  EXPECT_FALSE(PasswordController::ProtectPendingFile(gone.services, &pending));
  EXPECT_FALSE(PasswordController::HasPendingFile(pending));
}

// The program that waited for a file's lock ended without it (killed, crashed): its records
// now belong to an ended owner.
void EndTheProgram(MemoryDisk& disk) {
  // Only the owner changes. The path, the password and the bytes stay as the run left them, which
  // is all the next start has to work with.
  for (auto& lock : disk.waiting) lock.owner = "ended";
}

// Each row lets a run do something, ends it, and then starts anew with LockFilesLeftWaiting, which
// returns how many files it locked. A record is dropped once its file is locked or no longer the
// one that was unlocked, but kept when the file is absent, so that a later start can try again.
TEST(PasswordFiles, AFileLeftWaitingByAnEndedProgramIsLockedAtTheNextStart) {
  const Bytes original = MkvFile();
  const Bytes avi = AviFile();
  struct Case {
    const char* name;
    Bytes start;
    std::function<void(Disk&)> run;  // what the program did before it ended
    Bytes after;
    int locked;
    size_t recordsLeft;
  } cases[] = {
      {"a film unlocked for playback", Locked(original, "tajne"),
       [](Disk& d) {
         test::ScriptedPasswordHost host;
         host.typed = "tajne";
         PendingFilePassword pending;
         ASSERT_EQ(PasswordController::PrepareFileForPlayback(d.services, host, kPath, "", &pending),
                   PasswordPrepareResult{});
       },
       Locked(original, "tajne"), 1, 0},
      {"an AVI film unlocked for playback", Locked(avi, "tajne"),
       [](Disk& d) {
         test::ScriptedPasswordHost host;
         PendingFilePassword pending;
         ASSERT_EQ(PasswordController::PrepareFileForPlayback(d.services, host, kPath, "tajne", &pending),
                   PasswordPrepareResult{});
       },
       Locked(avi, "tajne"), 1, 0},
      {"a password given during playback", original,
       [](Disk& d) {
         test::ScriptedPasswordHost host;
         host.new_password = "nowe";
         PendingFilePassword pending;
         // The record has to be written as soon as the password is chosen; the run ends here
         // without another call, and the next start must still know "nowe".
         ASSERT_TRUE(PasswordController::SetPasswordForCurrentFile(d.services, host, kPath, false, &pending));
       },
       Locked(original, "nowe"), 1, 0},
      {"a password given and then taken back", original,
       [](Disk& d) {
         test::ScriptedPasswordHost host;
         host.new_password = "nowe";
         PendingFilePassword pending;
         ASSERT_TRUE(PasswordController::SetPasswordForCurrentFile(d.services, host, kPath, false, &pending));
         host.new_password.clear();
         // Taking the password back must remove the stored record along with pending, or the next
         // start would lock a file the user had decided to leave open.
         ASSERT_TRUE(PasswordController::SetPasswordForCurrentFile(d.services, host, kPath, false, &pending));
       },
       original, 0, 0},
      {"a film locked again when its media closed", Locked(original, "tajne"),
       [](Disk& d) {
         test::ScriptedPasswordHost host;
         PendingFilePassword pending;
         ASSERT_EQ(PasswordController::PrepareFileForPlayback(d.services, host, kPath, "tajne", &pending),
                   PasswordPrepareResult{});
         // A normal close locks the file and deletes the record, so the next start counts 0 files
         // locked and finds nothing left.
         ASSERT_TRUE(PasswordController::ProtectPendingFile(d.services, &pending));
       },
       Locked(original, "tajne"), 0, 0},
      {"a film changed since (written over by another program)", Locked(original, "tajne"),
       [](Disk& d) {
         test::ScriptedPasswordHost host;
         PendingFilePassword pending;
         ASSERT_EQ(PasswordController::PrepareFileForPlayback(d.services, host, kPath, "tajne", &pending),
                   PasswordPrepareResult{});
         // The bytes are replaced behind the program's back, one byte longer than the file it
         // unlocked. The next start must neither lock this content nor keep the record.
         d.disk.bytes = MkvFile();
         d.disk.bytes.push_back('!');
       },
       [&] {
         Bytes changed = original;
         changed.push_back('!');
         return changed;
       }(),
       0, 0},
      {"a film that is not there (a volume not mounted)", Locked(original, "tajne"),
       [](Disk& d) {
         test::ScriptedPasswordHost host;
         PendingFilePassword pending;
         ASSERT_EQ(PasswordController::PrepareFileForPlayback(d.services, host, kPath, "tajne", &pending),
                   PasswordPrepareResult{});
         // Hides the file without touching the stored bytes, which is why the row still expects
         // the unlocked original.
         d.disk.exists = false;
       },
       original, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disk d(c.start);
    c.run(d);
    EndTheProgram(d.disk);
    EXPECT_EQ(PasswordController::LockFilesLeftWaiting(d.services), c.locked);
    EXPECT_EQ(d.disk.bytes, c.after);
    EXPECT_EQ(d.disk.waiting.size(), c.recordsLeft);
  }

  // The records of a program that still runs are its own business.
  Disk running(Locked(original, "tajne"));
  test::ScriptedPasswordHost host;
  PendingFilePassword pending;
  ASSERT_EQ(PasswordController::PrepareFileForPlayback(running.services, host, kPath, "tajne", &pending),
            PasswordPrepareResult{});
  // The owner is still running here, so the film may be playing. Locking it now would change the
  // file under the player.
  EXPECT_EQ(PasswordController::LockFilesLeftWaiting(running.services), 0);
  EXPECT_EQ(running.disk.bytes, original);
  EXPECT_EQ(running.disk.waiting.size(), 1u);
}

// A film another run unlocked for its playback, and still waits for, is locked for this run
// too: its password is the one of the other run's record, a wrong one opens nothing, and the
// right one leaves the film as it is and waits for its lock here as well, so that whichever
// run ends last locks it.
TEST(PasswordFiles, AFilmAnotherRunUnlockedIsLockedForThisOneToo) {
  const Bytes original = MkvFile();
  Disk d(Locked(original, "tajne"));
  test::ScriptedPasswordHost first;
  PendingFilePassword firstPending;
  ASSERT_EQ(PasswordController::PrepareFileForPlayback(d.services, first, kPath, "tajne", &firstPending),
            PasswordPrepareResult{});
  // Hands the first run's record to another owner, so that the calls below act as a second run
  // while the film is still unlocked on disk.
  for (auto& lock : d.disk.waiting) lock.owner = "another run";
  ASSERT_EQ(d.disk.bytes, original);

  ProtectedFileInfo info;
  // The bytes are those of the plain film, without a marker, so both the protected state and the
  // password must come from the waiting record.
  ASSERT_TRUE(PasswordController::InspectFile(d.services, kPath, &info));
  EXPECT_TRUE(info.isProtected);
  EXPECT_EQ(info.password, "tajne");

  test::ScriptedPasswordHost wrong;
  wrong.typed = "inne";
  PendingFilePassword pending;
  EXPECT_EQ(PasswordController::PrepareFileForPlayback(d.services, wrong, kPath, "", &pending).status,
            PasswordPrepareStatus::Cancelled);
  EXPECT_FALSE(PasswordController::HasPendingFile(pending));

  test::ScriptedPasswordHost right;
  right.typed = "tajne";
  ASSERT_EQ(PasswordController::PrepareFileForPlayback(d.services, right, kPath, "", &pending),
            PasswordPrepareResult{});
  EXPECT_EQ(d.disk.bytes, original) << "the other run plays it";
  // One record for each run. If the second run only borrowed the first one's, the film would stay
  // unlocked when the first ended early and the second was killed.
  EXPECT_EQ(d.disk.waiting.size(), 2u);
  // Locks the film and removes this run's record only. The other run's record has to stay, since
  // removing it belongs to that run.
  EXPECT_TRUE(PasswordController::ProtectPendingFile(d.services, &pending));
  EXPECT_EQ(d.disk.bytes, Locked(original, "tajne"));
  ASSERT_EQ(d.disk.waiting.size(), 1u);
  EXPECT_EQ(d.disk.waiting.front().owner, "another run");
}

// A film is unlocked only once its wait is on storage: without that record a kill would leave
// it unlocked for good.
TEST(PasswordFiles, AFilmWhoseWaitCannotBeRecordedStaysLocked) {
  const Bytes locked = Locked(MkvFile(), "tajne");
  Disk d(locked);
  // Makes storing the record fail while the film itself could still be written. The unchanged
  // bytes below show that the record is stored before the unlock and that its failure stops the
  // unlock.
  d.disk.waiting_unwritable = true;
  test::ScriptedPasswordHost host;
  PendingFilePassword pending;
  EXPECT_EQ(PasswordController::PrepareFileForPlayback(d.services, host, kPath, "tajne", &pending),
            (PasswordPrepareResult{PasswordPrepareStatus::Failed, PasswordPrepareError::SaveFailed}));
  EXPECT_EQ(d.disk.bytes, locked);
  EXPECT_FALSE(PasswordController::HasPendingFile(pending));
}

// Tries three kinds of fault at each of 14 steps from five starting states, 210 runs in all. Step
// numbers past the last change of an operation let it finish, which exercises the success branch.
// Raise the limit if locking or unlocking ever needs more than 14 changes.
TEST(PasswordFiles, AFailureAtAnyStepLeavesTheFileRestorable) {
  const Bytes avi = AviFile();
  const Bytes mkv = MkvFile();
  Bytes interrupted = mkv;  // an earlier lock stopped after its trailer
  const Bytes mkv_locked = Locked(mkv, "pw");
  // The film's head is still its own and only the 16-byte trailer has been added: 45 bytes with a
  // journal of 29. This is what a lock stopped before writing its marker leaves.
  interrupted.insert(interrupted.end(), mkv_locked.end() - 16, mkv_locked.end());
  struct Start {
    const char* name;
    Bytes bytes;
    Bytes original;
    bool lock;
    std::optional<int64_t> journal;
  } starts[] = {
      {"lock avi", avi, avi, true},
      {"unlock avi", Locked(avi, "pw"), avi, false},
      {"lock mkv", mkv, mkv, true},
      {"unlock mkv", mkv_locked, mkv, false},
      {"lock after an interrupted lock", interrupted, mkv, true, static_cast<int64_t>(mkv.size())},
  };
  const Fault faults[] = {Fault::FailOne, Fault::Crash, Fault::ApplyThenFail};
  for (const auto& start : starts) {
    for (Fault fault : faults) {
      for (int step = 1; step <= 14; ++step) {
        SCOPED_TRACE(std::string(start.name) + ", fault " + std::to_string(static_cast<int>(fault)) + " at " +
                     std::to_string(step));
        Disk d(start.bytes, start.journal);
        d.disk.fault = fault;
        d.disk.fail_at = step;
        ProtectedFileInfo before;
        ASSERT_TRUE(PasswordController::InspectFile(d.services, kPath, &before));
        const bool ok = start.lock ? PasswordController::ProtectFile(d.services, kPath, "pw")
                                   : PasswordController::RestoreFile(d.services, kPath, before.isAviForm);
        // Required whatever the call returned. After a fault other than FailOne the file may be
        // between two states, so being restorable is all that is asked of a failed call.
        EXPECT_TRUE(RestorableTo(d.disk, start.original));
        // A reported success is what it says; a single failed step is undone.
        if (ok) {
          EXPECT_EQ(d.disk.bytes, start.lock ? Locked(start.original, "pw") : start.original);
        } else if (fault == Fault::FailOne) {
          // The second alternative is for the interrupted start: its old trailer may already have
          // been cut, 45 bytes back to 29, before the new lock failed, and that gives the clean
          // original instead of the starting bytes.
          EXPECT_TRUE(d.disk.bytes == start.bytes || (start.lock && d.disk.bytes == start.original));
        }
      }
    }
  }
}

// A trailer's shape alone must not be trusted, since an ordinary film may end that way. Recovery
// may cut bytes only when the journal names a length that fits the file; guessing from the content
// would destroy the end of such a film.
TEST(PasswordFiles, OnlyAJournaledChangeCountsAsInterrupted) {
  // Ordinary files, among them ones whose last 8 bytes repeat their first 8 (as an
  // interrupted lock's trailer would), lock and unlock byte for byte.
  Bytes zeros(64, 0);
  // One nonzero byte in the middle, so that the file's first and last eight bytes remain equal
  // while shifted content would still show.
  zeros[20] = 7;
  Bytes ends_differently = MkvFile();
  ends_differently.insert(ends_differently.end(), 16, 'z');
  Bytes ends_with_its_start = MkvFile();
  ends_with_its_start.insert(ends_with_its_start.end(), ends_with_its_start.begin(), ends_with_its_start.begin() + 8);
  Bytes looks_interrupted = MkvFile();  // any 8 bytes, then the first 8: a trailer's shape
  looks_interrupted.insert(looks_interrupted.end(), 8, 'p');
  looks_interrupted.insert(looks_interrupted.end(), looks_interrupted.begin(), looks_interrupted.begin() + 8);
  for (const Bytes& original : {zeros, ends_differently, ends_with_its_start, looks_interrupted}) {
    // No journal, or one left for another length of this file: nothing to recover.
    for (const std::optional<int64_t> journal : {std::optional<int64_t>(), std::optional<int64_t>(7)}) {
      Disk d(original, journal);
      ASSERT_TRUE(PasswordController::ProtectFile(d.services, kPath, "pw"));
      EXPECT_EQ(d.disk.bytes.size(), original.size() + 16);
      // A successful lock ends with no journal, even when a stale entry of 7 was there before.
      // SettleInterruptedChange on its own leaves such an entry in place, as the next test shows.
      EXPECT_FALSE(d.disk.journal.has_value());
      ASSERT_TRUE(PasswordController::RestoreFile(d.services, kPath, false));
      EXPECT_EQ(d.disk.bytes, original);
      EXPECT_FALSE(d.disk.journal.has_value());
    }
  }
  // A change that cannot be journaled leaves the file as it was.
  Disk d(MkvFile());
  // The journal entry is the first change of a lock. When it cannot be written, the lock must stop
  // before it touches the file.
  d.disk.fault = Fault::FailOne;
  d.disk.fail_at = 1;
  EXPECT_FALSE(PasswordController::ProtectFile(d.services, kPath, "pw"));
  EXPECT_EQ(d.disk.bytes, MkvFile());
}

// An entry counts when it equals the file's length or is 16 less. With 29 in the journal, 45 bytes
// without a marker are cut to 29, while 45 with a marker or 29 as they stand only need the entry
// cleared. An entry of 7 or 30 does not fit 45 bytes and is left alone.
TEST(PasswordFiles, AnInterruptedChangeIsSettledOnceAndForAll) {
  const Bytes mkv = MkvFile();
  const Bytes locked = Locked(mkv, "pw");
  Bytes trailer_left = mkv;  // a lock stopped after its trailer, or an unlock before its cut
  trailer_left.insert(trailer_left.end(), locked.end() - 16, locked.end());
  const int64_t n = static_cast<int64_t>(mkv.size());
  // Eight bytes put before the film make 37, and its row journals n + 8, also 37. The entry
  // therefore fits, and it is the incomplete marker that makes settling fail with nothing changed.
  Bytes odd_marker = Of("TOL2xxxx");
  odd_marker.insert(odd_marker.end(), mkv.begin(), mkv.end());
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<int64_t> journal;
    bool settled;
    Bytes after;
    std::optional<int64_t> journal_after;
  } cases[] = {
      {"the trailer of an interrupted lock or unlock", trailer_left, n, true, mkv, std::nullopt},
      {"locked, the journal not yet cleared", locked, n, true, locked, std::nullopt},
      {"as it was, the journal not yet cleared", mkv, n, true, mkv, std::nullopt},
      {"a trailer's shape and no journal", trailer_left, std::nullopt, true, trailer_left, std::nullopt},
      {"a journal for another length", trailer_left, 7, true, trailer_left, 7},
      {"locked, a journal for another length", locked, n + 1, true, locked, n + 1},
      {"a shape the program never leaves", odd_marker, n + 8, false, odd_marker, n + 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Disk d(c.bytes, c.journal);
    EXPECT_EQ(PasswordController::SettleInterruptedChange(d.services, kPath), c.settled);
    EXPECT_EQ(d.disk.bytes, c.after);
    EXPECT_EQ(d.disk.journal, c.journal_after);
    // Settling must cost no writes when there is nothing to settle, so that merely opening an
    // ordinary file never modifies it.
    if (c.after == c.bytes && c.journal_after == c.journal) {
      EXPECT_EQ(d.disk.changes, 0) << "nothing is written";
    }
  }
  // A cut that fails keeps the file and its journal line for the next open, which settles it.
  Disk d(trailer_left, n);
  // The cut is the first change and the entry is cleared only after it succeeds. In the opposite
  // order a failed cut would leave a trailer that nothing marks as left over. The fault strikes
  // once, so the second call goes through.
  d.disk.fault = Fault::FailOne;
  d.disk.fail_at = 1;
  EXPECT_FALSE(PasswordController::SettleInterruptedChange(d.services, kPath));
  EXPECT_EQ(d.disk.bytes, trailer_left);
  EXPECT_EQ(d.disk.journal, n);
  EXPECT_TRUE(PasswordController::SettleInterruptedChange(d.services, kPath));
  EXPECT_EQ(d.disk.bytes, mkv);
  EXPECT_FALSE(d.disk.journal.has_value());
}

}  // namespace
