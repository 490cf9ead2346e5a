/*
 * Exercises the POSIX password-file and next-file services on real files in temporary folders,
 * partly by direct calls and partly through PasswordController and NextFileController. The
 * password tests hand the services a journal path and expect two kinds of state on disk: the
 * journal, for a change in progress, and PasswordLock.waiting in the same folder, for films
 * unlocked for playback. Where a second program is needed, a test forks a child that merely
 * pauses, takes its name with RecordedName and writes a record under that name into the waiting
 * file by hand. That name has to be read before the child is reaped, since it comes from the
 * child's entry in /proc.
 */
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/next_file_controller.h"
#include "core/password_controller.h"
#include "platform/posix_next_file_services.h"
#include "platform/posix_password_file_services.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "tests/support/temp_dir.h"

namespace {

using player::platform::PosixNextFileServices;
using player::platform::PosixPasswordFileServices;
using player_core::NextFileController;
using player_core::PasswordSeekOrigin;
namespace fs = std::filesystem;

// Wide text of a UTF-8 path, whatever the locale.
std::wstring W(const fs::path& path) { return vlc_lib::platform::Utf8ToWide(path.string().c_str()); }

// The two opens and IsExistingNonDirectory have to give the same answer for a path, so /dev/null
// counts as absent although it is there. A symbolic link is judged by its target: link.mkv opens,
// dangling.mkv does not.
TEST(PosixPasswordFiles, OnlyRegularFilesOpen) {
  test::TempDir dir;
  const fs::path file = dir.Write("film.mkv", "0123456789");
  fs::create_symlink(file, dir.path() / "link.mkv");
  fs::create_symlink(dir.path() / "missing.mkv", dir.path() / "dangling.mkv");
  fs::create_directory(dir.path() / "folder.mkv");
  PosixPasswordFileServices services;
  // The path with a NUL inside has the name of the existing film.mkv before the NUL. A conversion
  // that stopped at the NUL would open that film, so the row expects a refusal.
  struct Case {
    std::wstring path;
    bool opens;
  } cases[] = {
      {W(file), true},
      {W(dir.path() / "link.mkv"), true},
      {W(dir.path() / "dangling.mkv"), false},
      {W(dir.path() / "folder.mkv"), false},
      {L"/dev/null", false},
      {W(dir.path() / "missing.mkv"), false},
      {std::wstring(W(file)) + std::wstring(1, L'\0') + L"x", false},
      {L"", false},
      {tl::platform::NameToWide(dir.Write("film\xff.mkv", "0123456789").string()), true},  // a name that is no UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(services.OpenReadOnly(c.path) != nullptr, c.opens) << c.path;
    EXPECT_EQ(services.OpenReadWriteShared(c.path) != nullptr, c.opens) << c.path;
    EXPECT_EQ(services.IsExistingNonDirectory(c.path), c.opens) << c.path;
  }
}

// A plain open of a FIFO for reading waits until another process opens it for writing, which would
// freeze the player on such a path. Both opens have to come back with null within the five seconds
// allowed.
TEST(PosixPasswordFiles, AFifoIsRefusedWithoutWaitingForAWriter) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "stream.mkv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PosixPasswordFileServices services;
  // Runs on another thread so that a blocked open shows as a timeout here. The lambda borrows
  // services and fifo by reference, so it has to finish before the test returns.
  auto opened = std::async(std::launch::async, [&] {
    return services.OpenReadOnly(W(fifo)) == nullptr && services.OpenReadWriteShared(W(fifo)) == nullptr;
  });
  if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // On Linux, opening a FIFO for both reading and writing succeeds at once and supplies the
    // missing end. Without it the test would hang, because the future of std::async waits for its
    // task when destroyed.
    const int unblock = open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // lets a blocked open finish
    // The descriptor stays open until the task is done, so whichever of the two opens is waiting
    // finds the other end present.
    opened.wait();
    close(unblock);
    FAIL() << "opening a FIFO blocked";
  }
  EXPECT_TRUE(opened.get());
}

TEST(PosixPasswordFiles, PositionedTransfers) {
  test::TempDir dir;
  const fs::path twenty = dir.Write("twenty", "ABCDEFGHIJKLMNOPQRST");
  const fs::path ten = dir.Write("ten", "abcdefghij");
  PosixPasswordFileServices services;
  auto file = services.OpenReadWriteShared(W(twenty));
  ASSERT_NE(file, nullptr);
  int64_t size = 0;
  ASSERT_TRUE(file->Size(&size));
  EXPECT_EQ(size, 20);
  EXPECT_FALSE(file->Size(nullptr));

  // Offsets count from the origin: on these 20 letters, -16 from End is position 4, and 8 bytes
  // from there are EFGHIJKL. A read is all or nothing, so 4 bytes at 17 fail although three of
  // them exist. -21 from End comes to position -1 and fails, while a count of zero succeeds.
  struct Read {
    int64_t offset;
    PasswordSeekOrigin origin;
    uint64_t count;
    bool ok;
    std::string bytes;
  } reads[] = {
      {-16, PasswordSeekOrigin::End, 8, true, "EFGHIJKL"},
      {0, PasswordSeekOrigin::Begin, 4, true, "ABCD"},
      {16, PasswordSeekOrigin::Begin, 4, true, "QRST"},
      {17, PasswordSeekOrigin::Begin, 4, false, ""},  // past the end
      {-1, PasswordSeekOrigin::Begin, 1, false, ""},
      {-21, PasswordSeekOrigin::End, 1, false, ""},
      {5, PasswordSeekOrigin::End, 1, false, ""},
      {3, PasswordSeekOrigin::Begin, 0, true, ""},
  };
  for (const auto& r : reads) {
    // A row's count has to fit these 16 bytes. The contents are compared after a successful read
    // alone, as the failing rows promise nothing about the buffer.
    char buffer[16] = {};
    EXPECT_EQ(file->ReadAt(r.offset, r.origin, buffer, r.count), r.ok) << r.offset;
    if (r.ok) {
      EXPECT_EQ(std::string(buffer, r.count), r.bytes) << r.offset;
    }
  }
  char buffer[8];
  EXPECT_FALSE(file->ReadAt(0, PasswordSeekOrigin::Begin, nullptr, 1));
  // With 10 bytes in the file, -16 from End is position -6. A file too short for what is sought at
  // its end has to fail rather than be read from its start.
  auto small = services.OpenReadOnly(W(ten));
  EXPECT_FALSE(small->ReadAt(-16, PasswordSeekOrigin::End, buffer, 8));  // a negative position

  // The file ends at 20, so writing at 22 leaves a gap at 20 and 21 that reads back as two NULs.
  // The file is then 24 bytes long, and the next write, at -2 from End, lands on 22 again and
  // turns xy into YZ.
  EXPECT_TRUE(file->WriteAt(22, PasswordSeekOrigin::Begin, "xy", 2));  // extends the file
  EXPECT_TRUE(file->WriteAt(-2, PasswordSeekOrigin::End, "YZ", 2));
  EXPECT_TRUE(file->Flush());
  // The length of 24 is spelled out because the NULs of the gap would otherwise end the expected
  // string after the T.
  EXPECT_EQ(test::ReadAll(twenty), std::string("ABCDEFGHIJKLMNOPQRST\0\0YZ", 24));
  EXPECT_FALSE(file->Truncate(-1));
  EXPECT_TRUE(file->Truncate(5));
  EXPECT_EQ(test::ReadAll(twenty), "ABCDE");
  EXPECT_FALSE(small->WriteAt(0, PasswordSeekOrigin::Begin, "z", 1));  // opened read-only
}

// First a whole lock and restore, which has to return the film byte for byte, then a lock cut
// short by hand. The film's own ending looks like the remains of a lock, so the bytes alone cannot
// decide, and the journal has to.
TEST(PosixPasswordFiles, AnInterruptedChangeIsKnownByItsJournalNotByTheFilesBytes) {
  test::TempDir dir;
  const fs::path journal = dir.path() / "config" / "Tolvane" / "PasswordLock.journal";
  // Neither config nor Tolvane exists yet when the journal's path is handed over.
  PosixPasswordFileServices services(journal.string());
  // Ends with its own first 8 bytes, the shape of a trailer an interrupted lock leaves.
  const std::string ordinary = "ABCDEFGH media payload 0123456789 ..ABCDEFGH";
  const fs::path file = dir.Write("film.mkv", ordinary);
  ASSERT_TRUE(player_core::PasswordController::ProtectFile(services, W(file), "pw"));
  EXPECT_FALSE(fs::exists(journal));  // gone once the lock is whole
  ASSERT_TRUE(player_core::PasswordController::RestoreFile(services, W(file), false));
  EXPECT_EQ(test::ReadAll(file), ordinary);
  EXPECT_FALSE(fs::exists(journal));

  // A lock interrupted after its trailer: the journal names the file and its length.
  const fs::path other = dir.Write("other.mkv", "unrelated bytes of another file");
  {
    auto first = services.OpenReadWriteShared(W(other));
    auto handle = services.OpenReadWriteShared(W(file));
    ASSERT_TRUE(first && handle);
    // The 3 is merely the length put into the record; the file itself is longer. The same 3 is
    // used further down to find this record again.
    ASSERT_TRUE(services.BeginPasswordChange(*first, 3));
    ASSERT_TRUE(services.BeginPasswordChange(*handle, static_cast<int64_t>(ordinary.size())));
    // Eight filler bytes and the film's first eight make a trailer of 16, so the film grows from
    // 44 bytes to 60 while its record still says 44.
    const std::string trailer = "XXXXXXXX" + ordinary.substr(0, 8);
    ASSERT_TRUE(handle->WriteAt(0, PasswordSeekOrigin::End, trailer.data(), trailer.size()));
    // A record answers for one file at one length. The film matches at its recorded 44 but not at
    // 60, its present size, and the other file does not match at 44 because its record says 3.
    EXPECT_TRUE(services.IsPasswordChangeUnderWay(*handle, static_cast<int64_t>(ordinary.size())));
    EXPECT_FALSE(services.IsPasswordChangeUnderWay(*handle, static_cast<int64_t>(ordinary.size()) + 16));
    EXPECT_FALSE(services.IsPasswordChangeUnderWay(*first, static_cast<int64_t>(ordinary.size())));
  }
  // Locking has to start from the 44 bytes named in the journal. If the 16 trailing bytes were
  // taken for part of the film, the restore below would give back 60 bytes.
  ASSERT_TRUE(player_core::PasswordController::ProtectFile(services, W(file), "pw"));
  ASSERT_TRUE(player_core::PasswordController::RestoreFile(services, W(file), false));
  EXPECT_EQ(test::ReadAll(file), ordinary);
  // The other file's record stays until its own change ends.
  auto first = services.OpenReadWriteShared(W(other));
  ASSERT_TRUE(first);
  EXPECT_TRUE(services.IsPasswordChangeUnderWay(*first, 3));
  // The film's record went when its lock was completed, so this is the last one, and the journal
  // file goes with it.
  services.EndPasswordChange(*first);
  EXPECT_FALSE(fs::exists(journal));
}

// A film unlocked for playback is recorded beside the journal, under this program's name, before
// it is unlocked. The record of a program that ended (here: of a process that no longer exists)
// has the film locked again by the next start; this program's own record is left alone.
TEST(PosixPasswordFiles, AFilmWaitingForItsLockIsRecordedUnderItsProgram) {
  test::TempDir dir;
  const fs::path journal = dir.path() / "config" / "Tolvane" / "PasswordLock.journal";
  const fs::path waiting = journal.parent_path() / "PasswordLock.waiting";
  PosixPasswordFileServices services(journal.string());
  const std::string original = "ABCDEFGH media payload 0123456789 of a film";
  // The spaces and the Polish letter matter: the fields of a record are divided by spaces, and the
  // path still has to come back whole.
  const fs::path film = dir.Write("film z nazwą.mkv", original);
  ASSERT_TRUE(player_core::PasswordController::ProtectFile(services, W(film), "tajne"));
  // Kept for the comparisons below. Locking the same film again with the same password has to give
  // exactly these bytes.
  const std::string locked = test::ReadAll(film);
  EXPECT_FALSE(fs::exists(waiting));

  // Stands in for the password dialog: whatever password it is asked to verify it accepts, so
  // preparing a film needs no user.
  struct AcceptingHost : player_core::PasswordDialogHost {
    bool AskForNewPassword(std::string*) override { return false; }
    bool VerifyPassword(const std::string&) override { return true; }
  } host;
  player_core::PendingFilePassword pending;
  // Puts the film's original bytes back on disk and fills pending, which ProtectPendingFile later
  // needs to lock the film again.
  ASSERT_EQ(player_core::PasswordController::PrepareFileForPlayback(services, host, W(film), "", &pending),
            player_core::PasswordPrepareResult{});
  ASSERT_EQ(test::ReadAll(film), original);
  const std::string record = test::ReadAll(waiting);
  // One waiting film makes one line, with its newline at the end.
  EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << record;
  EXPECT_TRUE(services.WaitingLocksLeftBehind().empty()) << "this program still runs";
  EXPECT_EQ(player_core::PasswordController::LockFilesLeftWaiting(services), 0);
  EXPECT_EQ(test::ReadAll(film), original);

  // The same record, written by a process that is gone.
  const std::string ended = "999999999:1" + record.substr(record.find(' '));
  std::ofstream(waiting, std::ios::binary | std::ios::trunc) << ended;
  const std::vector<player_core::WaitingLock> left = services.WaitingLocksLeftBehind();
  ASSERT_EQ(left.size(), 1u);
  // Path and length have to survive the trip through the file: the wide path equals the one given
  // to PrepareFileForPlayback, and the length is the 43 bytes of the unlocked film.
  EXPECT_EQ(left[0].path, W(film));
  EXPECT_EQ(left[0].unlockedLength, static_cast<int64_t>(original.size()));
  // The result counts the films locked: 1 now, against 0 while the record still named this
  // process.
  EXPECT_EQ(player_core::PasswordController::LockFilesLeftWaiting(services), 1);
  EXPECT_EQ(test::ReadAll(film), locked);
  EXPECT_FALSE(fs::exists(waiting));

  // Locked when its media closes, the film's record goes with it.
  ASSERT_EQ(player_core::PasswordController::PrepareFileForPlayback(services, host, W(film), "", &pending),
            player_core::PasswordPrepareResult{});
  ASSERT_TRUE(fs::exists(waiting));
  // The ordinary way back to a locked film, through the pending entry filled above instead of the
  // search for records left behind.
  ASSERT_TRUE(player_core::PasswordController::ProtectPendingFile(services, &pending));
  EXPECT_EQ(test::ReadAll(film), locked);
  EXPECT_FALSE(fs::exists(waiting));
}

// Films that begin to wait at once from two threads (as from two programs on one settings
// folder) are all recorded: no write of the record drops a line another wrote meanwhile.
TEST(PosixPasswordFiles, FilmsRecordedAtOnceAreAllKept) {
  test::TempDir dir;
  const fs::path journal = dir.path() / "Tolvane" / "PasswordLock.journal";
  const fs::path waiting = journal.parent_path() / "PasswordLock.waiting";
  constexpr int kFilms = 40;
  const auto record = [&](char side) {
    // Each thread has services of its own, so a lock held inside one object could not protect the
    // file. The writers have to be kept apart through something both objects share.
    PosixPasswordFileServices services(journal.string());
    for (int i = 0; i < kFilms; ++i) {
      player_core::WaitingLock lock;
      // The side letter keeps the names of the two threads distinct. The films themselves are not
      // created, so remembering one must not depend on its file being there.
      lock.path = W(dir.path() / (std::string("film ") + side + std::to_string(i) + ".mkv"));
      // Both threads use the same identities and lengths: film a0 and film b0 both get "1 0" and
      // 100. Their paths alone tell these records apart, and one must not replace the other.
      lock.identity = "1 " + std::to_string(i);
      lock.unlockedLength = 100 + i;
      EXPECT_TRUE(services.RememberWaitingLock(lock));
    }
  };
  auto first = std::async(std::launch::async, record, 'a');
  auto second = std::async(std::launch::async, record, 'b');
  first.get();
  second.get();
  const std::string lines = test::ReadAll(waiting);
  // Two threads with 40 films each have to leave 80 lines; a smaller number means that one write
  // overwrote another's.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2 * kFilms);
}

// The name a record gives a process: its id and its start time, the 22nd field of its stat.
std::string RecordedName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // The second field is the program's name in parentheses, which may itself hold spaces and
  // closing parentheses. Cutting after the last parenthesis leaves text that begins with the third
  // field.
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string field;
  // The counting starts at 3 to match the cut above, and the body is empty because the condition
  // does the reading; after index 22, field holds the start time. Once a process is reaped its
  // stat cannot be opened, and the name comes out as the id and a colon with nothing after.
  for (int index = 3; index <= 22 && fields >> field; ++index) {
  }
  return std::to_string(pid) + ":" + field;
}

// A record whose program still runs is not left behind; one whose program was killed is, also
// while the killed process is still listed, unreaped by its parent.
TEST(PosixPasswordFiles, TheRecordOfAKilledProgramIsLeftBehindBeforeItIsReaped) {
  test::TempDir dir;
  const fs::path journal = dir.path() / "PasswordLock.journal";
  const fs::path waiting = dir.path() / "PasswordLock.waiting";
  PosixPasswordFileServices services(journal.string());
  const fs::path film = dir.Write("film.mkv", "ABCDEFGH media payload 0123456789 of a film");
  struct AcceptingHost : player_core::PasswordDialogHost {
    bool AskForNewPassword(std::string*) override { return false; }
    bool VerifyPassword(const std::string&) override { return true; }
  } host;
  ASSERT_TRUE(player_core::PasswordController::ProtectFile(services, W(film), "tajne"));
  player_core::PendingFilePassword pending;
  ASSERT_EQ(player_core::PasswordController::PrepareFileForPlayback(services, host, W(film), "", &pending),
            player_core::PasswordPrepareResult{});
  const std::string record = test::ReadAll(waiting);
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed, not reaped" : "running");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child just has to exist until it is killed. Should pause ever return, _exit keeps the
      // child from running on into the test body, whose checks and clean-up belong to the parent.
      pause();
      _exit(0);
    }
    const std::string owner = RecordedName(child);
    if (killed) {
      kill(child, SIGKILL);
      siginfo_t info{};
      // Waited for without reaping: the child stays a zombie.
      ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
      // A zombie keeps its id and its start time, so its name still matches the record. Comparing
      // names alone would report it as running; its state has to count as well.
      ASSERT_EQ(RecordedName(child), owner) << "still listed";
    }
    // Only the owner differs from the record made by this run, so the film and its length stay
    // valid in both rounds.
    std::ofstream(waiting, std::ios::binary | std::ios::trunc) << owner + record.substr(record.find(' '));
    EXPECT_EQ(services.WaitingLocksLeftBehind().size(), killed ? 1u : 0u);
    // In the running round the child is still paused, and waitpid would wait for it without end
    // unless it were killed first.
    if (!killed) kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

// Two runs on one locked film: the film that a program still running plays unlocked is that
// program's to lock. This run, closing it while another run still plays it, leaves it unlocked
// and drops only its own record; a killed run's record beside this run's own is dropped
// without a lock while this run plays it. Whichever run closes it last locks it, byte for byte.
TEST(PosixPasswordFiles, AFilmAnotherRunStillPlaysIsLeftToThatRunToLock) {
  using player_core::PasswordController;
  struct AcceptingHost : player_core::PasswordDialogHost {
    bool AskForNewPassword(std::string*) override { return false; }
    bool VerifyPassword(const std::string&) override { return true; }
  } host;
  // Both rounds start with the film unlocked by this run and one record of another run beside its
  // own. They differ in whether that other run is alive, and both have to end with the film locked
  // and the waiting file gone.
  for (const bool otherRuns : {true, false}) {
    SCOPED_TRACE(otherRuns ? "the other run still plays it" : "the other run was killed");
    test::TempDir dir;
    const fs::path waiting = dir.path() / "PasswordLock.waiting";
    PosixPasswordFileServices services((dir.path() / "PasswordLock.journal").string());
    const std::string original = "ABCDEFGH media payload 0123456789 of a film";
    const fs::path film = dir.Write("film.mkv", original);
    ASSERT_TRUE(PasswordController::ProtectFile(services, W(film), "tajne"));
    const std::string locked = test::ReadAll(film);
    player_core::PendingFilePassword mine;
    ASSERT_EQ(PasswordController::PrepareFileForPlayback(services, host, W(film), "", &mine),
              player_core::PasswordPrepareResult{});
    ASSERT_EQ(test::ReadAll(film), original);
    const std::string myRecord = test::ReadAll(waiting);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      pause();
      _exit(0);
    }
    // Names the same film as this run's line, under the child's name. It is built before the kill
    // below, because after waitpid the child's start time can no longer be read.
    const std::string otherRecord = RecordedName(child) + myRecord.substr(myRecord.find(' '));
    if (!otherRuns) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    // Replaces the file with two lines, this run's first, as if both programs had recorded the
    // film.
    std::ofstream(waiting, std::ios::binary | std::ios::trunc) << myRecord + otherRecord;
    if (otherRuns) {
      // Returns true although nothing is locked: leaving the film to the run that still plays it
      // is a success, not an error.
      ASSERT_TRUE(PasswordController::ProtectPendingFile(services, &mine));
      EXPECT_EQ(test::ReadAll(film), original) << "not locked under the other run's playback";
      EXPECT_EQ(test::ReadAll(waiting), otherRecord) << "only this run's record goes";
      EXPECT_EQ(PasswordController::LockFilesLeftWaiting(services), 0);
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      // With the child reaped, the remaining record belongs to nobody. The same call that gave 0
      // two steps earlier now locks the film and counts 1.
      EXPECT_EQ(PasswordController::LockFilesLeftWaiting(services), 1) << "locked once the other run is gone";
    } else {
      // The killed run's record is left behind, but this run's own record covers the same film.
      // The call therefore locks nothing and returns 0, yet still clears the dead line away.
      EXPECT_EQ(PasswordController::LockFilesLeftWaiting(services), 0);
      EXPECT_EQ(test::ReadAll(film), original) << "not locked under this run's playback";
      EXPECT_EQ(test::ReadAll(waiting), myRecord) << "only the killed run's record goes";
      ASSERT_TRUE(PasswordController::ProtectPendingFile(services, &mine));
    }
    EXPECT_EQ(test::ReadAll(film), locked);
    EXPECT_FALSE(fs::exists(waiting));
  }
}

// Names are compared without regard to case both in matching and in sorting, and the rows are
// checked in the order in which the service returns them.
TEST(PosixNextFiles, ListingsMatchIgnoringCaseAndComeSorted) {
  test::TempDir dir;
  for (const char* name : {"abc.mkv", "ABCD", "Abc-2.avi", "xabc.mkv", "abc.txt"}) dir.Write(name, "x");
  fs::create_directory(dir.path() / "abcfolder");
  fs::create_directory_symlink(dir.path() / "abcfolder", dir.path() / "abclink");
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "abcdangling");
  dir.Write(std::string("abc\xff.mkv"), "x");  // not UTF-8: listed with its byte kept
  PosixNextFileServices services;

  std::vector<std::pair<std::wstring, bool>> rows;
  // As in Windows patterns, *.* also takes names without a dot, such as ABCD and abcfolder. The
  // order ignores case: Abc-2.avi leads because the hyphen sorts before the dot. A link to a
  // folder counts as a folder, and the dangling link is left out.
  for (const auto& e : services.FindEntries(W(dir.path() / "ABC*.*"))) rows.emplace_back(e.name, e.isDirectory);
  EXPECT_EQ(rows, (std::vector<std::pair<std::wstring, bool>>{{L"Abc-2.avi", false},
                                                               {L"abc.mkv", false},
                                                               {L"abc.txt", false},
                                                               {L"ABCD", false},
                                                               {L"abcfolder", true},
                                                               {L"abclink", true},
                                                               {L"abc\xDCFF.mkv", false}}));
  // The three are abc.mkv, xabc.mkv and the name with the byte FF, which must not keep the file
  // from matching.
  EXPECT_EQ(services.FindEntries(W(dir.path() / "*.MKV")).size(), 3u);
  EXPECT_EQ(services.FindEntries(W(dir.path() / "ab?.txt")).size(), 1u);
  EXPECT_TRUE(services.FindEntries(W(dir.path() / "missing" / "x*")).empty());
  // A path ending in a slash has no pattern after it, and the answer is an empty list, not the
  // whole folder.
  EXPECT_TRUE(services.FindEntries(W(dir.path()) + L"/").empty());
}

// The next-file chain reaches a name that is no UTF-8 by its bytes, and goes on from it.
TEST(PosixNextFiles, TheChainStepsOntoAndFromNamesThatAreNoUtf8) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "Serial\xff");
  for (const char* name : {"Serial\xff/Show.S01E05 \xb3\xf3w\xbc.mkv", "Serial\xff/Show.S01E06 \xb3\xf3w\xbc.mkv",
                           "Serial\xff/Show.S01E07.mkv"})
    dir.Write(name, "x");
  PosixNextFileServices services;
  // Converts with NameToWide instead of W, since these names are not UTF-8. The paths built here
  // have to equal those the services return, kept bytes included.
  const auto named = [&](const char* name) { return tl::platform::NameToWide((dir.path() / name).string()); };
  const auto episode = NextFileController::FindNextEpisode(services, named("Serial\xff/Show.S01E05 \xb3\xf3w\xbc.mkv"));
  EXPECT_EQ(episode.path, named("Serial\xff/Show.S01E06 \xb3\xf3w\xbc.mkv"));
  // The path just returned is fed back in, so it has to lead to the same file on disk again for
  // the chain to go on.
  EXPECT_EQ(NextFileController::FindNextEpisode(services, episode.path).path, named("Serial\xff/Show.S01E07.mkv"));
  EXPECT_EQ(services.DirectoryPath(named("Serial\xff/Show.S01E07.mkv")), named("Serial\xff/"));
  EXPECT_TRUE(services.IsFile(episode.path));
}

TEST(PosixNextFiles, PathHelpers) {
  PosixNextFileServices services;
  EXPECT_EQ(services.DirectoryPath(L"/a/b/c.avi"), L"/a/b/");
  EXPECT_EQ(services.DirectoryPath(L"/c.avi"), L"/");
  EXPECT_EQ(services.DirectoryPath(L"c.avi"), L"");
  EXPECT_EQ(services.DirectoryPath(L"/ż/ółć.avi"), L"/ż/");
  // The length of 5 keeps the NUL inside the string. Such a path gives no folder at all, rather
  // than one cut off or containing the NUL.
  EXPECT_EQ(services.DirectoryPath(std::wstring(L"/a\0/b", 5)), L"");
  // A slash is added just where it is missing. With an empty folder none is added, because that
  // would turn the relative name c into /c.
  EXPECT_EQ(services.Join(L"/a/b", L"c"), L"/a/b/c");
  EXPECT_EQ(services.Join(L"/a/b/", L"c"), L"/a/b/c");
  EXPECT_EQ(services.Join(L"", L"c"), L"c");
  EXPECT_EQ(services.EnsureTrailingSeparator(L"/a"), L"/a/");
  EXPECT_EQ(services.EnsureTrailingSeparator(L"/a/"), L"/a/");
  // Empty stays empty: a slash added here would name the root folder.
  EXPECT_EQ(services.EnsureTrailingSeparator(L""), L"");
  EXPECT_TRUE(services.NamesEqualInsensitive(L"Film.AVI", L"film.avi"));
  EXPECT_FALSE(services.NamesEqualInsensitive(L"film.avi", L"film.avi "));

  test::TempDir dir;
  const fs::path file = dir.Write("f.avi", "x");
  EXPECT_TRUE(services.IsFile(W(file)));
  EXPECT_FALSE(services.IsDirectory(W(file)));
  EXPECT_TRUE(services.IsDirectory(W(dir.path())));
  EXPECT_FALSE(services.IsFile(W(dir.path())));
  EXPECT_FALSE(services.IsFile(W(dir.path() / "missing")));
}

TEST(PosixNextFiles, TheSearchesOverAFixtureFolder) {
  test::TempDir dir;
  const fs::path tv = dir.path() / "Serial";
  fs::create_directories(tv / "Season S02E03");
  fs::create_directories(tv / "Season S02E04 bonus");
  fs::create_directories(dir.path() / "Film" / "CD1");
  fs::create_directories(dir.path() / "Film" / "CD2");
  // Some of these files are there to be passed over: the .srt numbered E07 and the .txt and .7z
  // that sort between the films. Upper and lower case and the text after the number also vary
  // between neighbours.
  for (const char* name : {"Serial/Show.S01E05.720p.mkv", "Serial/show.s01e06.1080p.mkv", "Serial/Show.S01E07.srt",
                           "Serial/Season S02E03/Show S02E03.mkv", "Serial/Season S02E04 bonus/Show S02E04.mkv",
                           "Film/Movie part1.avi", "Film/Movie part2.avi", "Film/Movie 1x05.avi",
                           "Film/Movie 1x06 - Finale.avi", "Film/CD1/Long film.avi", "Film/CD2/Long film.avi",
                           "Film/notes.txt", "Film/zz extras.7z", "Film/zzz koniec.mkv"})
    dir.Write(name, "x");
  PosixNextFileServices services;
  const std::wstring root = W(dir.path());

  // Just the season and the episode number have to carry over: the next file is spelled in lower
  // case and has 1080p where this one has 720p.
  auto episode = NextFileController::FindNextEpisode(services, root + L"/Serial/Show.S01E05.720p.mkv");
  EXPECT_EQ(episode.path, root + L"/Serial/show.s01e06.1080p.mkv");
  EXPECT_EQ(episode.kind, 3);
  EXPECT_EQ(episode.number, 6);
  // The one file numbered E07 is a subtitle, so the chain ends here, which is told by an empty
  // path.
  EXPECT_EQ(NextFileController::FindNextEpisode(services, root + L"/Serial/show.s01e06.1080p.mkv").path, L"");

  // The folder holds no further episode, so the search moves on to the neighbouring folder
  // numbered S02E04 and takes the matching film inside it.
  auto folder = NextFileController::FindNextEpisode(services, root + L"/Serial/Season S02E03/Show S02E03.mkv");
  EXPECT_EQ(folder.path, root + L"/Serial/Season S02E04 bonus/Show S02E04.mkv");
  EXPECT_EQ(folder.season, 2);
  EXPECT_EQ(folder.number, 4);

  EXPECT_EQ(NextFileController::FindNextNumberedPart(services, root + L"/Film/Movie part1.avi").path,
            root + L"/Film/Movie part2.avi");
  auto season_like = NextFileController::FindNextNumberedPart(services, root + L"/Film/Movie 1x05.avi");
  EXPECT_EQ(season_like.path, root + L"/Film/Movie 1x06 - Finale.avi");
  EXPECT_EQ(season_like.kind, 2);
  EXPECT_EQ(season_like.seasonCharacter, L'1');
  // Here the number is in the folder's name: CD1 leads to CD2, and the film is the one with the
  // same file name.
  EXPECT_EQ(NextFileController::FindNextNumberedPart(services, root + L"/Film/CD1/Long film.avi").path,
            root + L"/Film/CD2/Long film.avi");

  // Sorted listing: "Movie 1x05.avi", "Movie 1x06 - Finale.avi", "Movie part1.avi",
  // "Movie part2.avi", "notes.txt", "zz extras.7z", "zzz koniec.mkv"; text and archive are
  // no media.
  EXPECT_EQ(NextFileController::FindNextDirectoryFile(services, root + L"/Film/Movie 1x06 - Finale.avi").path,
            root + L"/Film/Movie part1.avi");
  EXPECT_EQ(NextFileController::FindNextDirectoryFile(services, root + L"/Film/Movie part2.avi").path,
            root + L"/Film/zzz koniec.mkv");
  // The last film has no successor; the search does not wrap round to the first.
  EXPECT_EQ(NextFileController::FindNextDirectoryFile(services, root + L"/Film/zzz koniec.mkv").path, L"");
}

}  // namespace
