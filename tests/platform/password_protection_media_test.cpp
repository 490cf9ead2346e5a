// Locking and unlocking real media files made by ffmpeg, through the POSIX services.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "core/password_controller.h"
#include "platform/posix_password_file_services.h"
#include "platform/strict_utf8.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using player_core::PasswordController;
using player_core::PasswordPrepareStatus;
namespace fs = std::filesystem;

// Plays the user at the password prompt: verification compares the preset text with the expected
// password, and a request for a new password is declined.
struct TypedPassword : player_core::PasswordDialogHost {
  std::string typed;
  bool AskForNewPassword(std::string*) override { return false; }
  bool VerifyPassword(const std::string& expected) override { return typed == expected; }
};

// Wide text of a UTF-8 path, whatever the locale.
std::wstring W(const fs::path& path) { return vlc_lib::platform::Utf8ToWide(path.string().c_str()); }

// cmp exits with 0 only for equal content, so a file that cannot be read also counts as different.
bool SameBytes(const fs::path& a, const fs::path& b) {
  return test::RunProcess({"cmp", "-s", a.string(), b.string()}).exit_code == 0;
}

bool Probes(const fs::path& file) {
  return test::RunProcess({"ffprobe", "-v", "error", "-show_format", file.string()}).exit_code == 0;
}

// Each file is locked, refused a wrong password, unlocked with the right one, locked again and
// finally restored, with its bytes compared after each step.
TEST(PasswordProtectedMedia, LockThenUnlockIsByteIdenticalForAviAndMkv) {
  const fs::path avi = test::GeneratedMedia(
      "lock.avi", {"-f", "lavfi", "-i", "testsrc=d=1:s=160x120:r=10", "-c:v", "mjpeg", "-f", "avi"});
  const fs::path mkv = test::GeneratedMedia(
      "lock.mkv", {"-f", "lavfi", "-i", "testsrc=d=1:s=160x120:r=10", "-f", "lavfi", "-i", "sine=d=1",
                   "-c:v", "mpeg4", "-c:a", "mp2", "-shortest"});
  struct Case {
    fs::path source;
    // The length of this text decides how much of the locked file is compared, so the four blanks
    // after TOL2 are checked as well.
    const char* marker;
    bool avi_form;
  } cases[] = {{avi, "TOL1", true}, {mkv, "TOL2    ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.filename().string());
    test::TempDir dir;
    // The name has a blank and letters outside ASCII, so the wide path must survive conversion
    // back to the name on disk. The generated source is left alone and serves as the reference for
    // later comparisons.
    const fs::path copy = dir.path() / ("Zażółć " + c.source.filename().string());
    fs::copy_file(c.source, copy);
    // Shows that ffprobe accepts the copy before locking, so a failed probe after unlocking points
    // to the round trip.
    ASSERT_TRUE(Probes(copy));
    player::platform::PosixPasswordFileServices services((dir.path() / "PasswordLock.journal").string());

    ASSERT_TRUE(PasswordController::ProtectFile(services, W(copy), "tajne"));
    const std::string locked = test::ReadAll(copy);
    EXPECT_EQ(locked.substr(0, std::string(c.marker).size()), c.marker);
    EXPECT_FALSE(SameBytes(copy, c.source));

    // A wrong password is refused and the file stays locked.
    TypedPassword wrong;
    wrong.typed = "wrong";
    player_core::PendingFilePassword pending;
    EXPECT_EQ(PasswordController::PrepareFileForPlayback(services, wrong, W(copy), "", &pending).status,
              PasswordPrepareStatus::Cancelled);
    EXPECT_EQ(test::ReadAll(copy), locked);
    EXPECT_TRUE(pending.path.empty());

    TypedPassword right;
    right.typed = "tajne";
    // A correct password puts the original bytes back on disk before Ready is returned. It also
    // fills the pending record, which the later relock needs.
    const auto opened = PasswordController::PrepareFileForPlayback(services, right, W(copy), "", &pending);
    EXPECT_EQ(opened.status, PasswordPrepareStatus::Ready);
    EXPECT_TRUE(SameBytes(copy, c.source));
    EXPECT_TRUE(Probes(copy));

    // Closing the media locks it again with the same password.
    ASSERT_TRUE(PasswordController::ProtectPendingFile(services, &pending));
    // Equality with the first locked copy shows that locking is repeatable: the same content and
    // password give the same bytes.
    EXPECT_EQ(test::ReadAll(copy), locked);
    player_core::ProtectedFileInfo info;
    // InspectFile has to come before RestoreFile, which is told the form of the lock through
    // isAviForm.
    ASSERT_TRUE(PasswordController::InspectFile(services, W(copy), &info));
    EXPECT_EQ(info.isAviForm, c.avi_form);
    ASSERT_TRUE(PasswordController::RestoreFile(services, W(copy), info.isAviForm));
    EXPECT_TRUE(SameBytes(copy, c.source));
  }
}

}  // namespace
