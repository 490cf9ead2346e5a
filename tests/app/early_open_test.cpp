/*
 * Checks which media may be opened ahead of the normal start, and with what settings. The fixture
 * builds a film, a password-locked film, a playlist and stored settings in a temporary folder.
 * Each test then fills a CommandLine and asks ChooseEarlyOpen. A choice alone is not enough:
 * OpensWithoutQuestion must also accept its path, and the main test joins both answers.
 */
#include "app/early_open.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/password_controller.h"
#include "platform/utf8_codec.h"
#include "settings/state_paths.h"
#include "tests/settings/fake_settings_services.h"
#include "tests/support/temp_dir.h"

namespace tl::app {
namespace {

namespace fs = std::filesystem;

// Bytes enough to pass for a media file; what the player makes of them is not asked here.
constexpr char kFilmBytes[] = "\x1A\x45\xDF\xA3 a film of no real content, long enough";

// Members are built in the order they are declared and before the constructor body, so the folder
// and the services are ready when the body writes files and sets the paths.
class ChooseEarlyOpenTest : public ::testing::Test {
 protected:
  ChooseEarlyOpenTest() {
    EXPECT_TRUE(player_setup::core::InitializePaths(services_, &settings_));
    const std::wstring folder = tl::platform::NameToWide((dir_.path() / "cfg").string() + "/");
    fs::create_directories(dir_.path() / "cfg");
    // The copy stops one short of the array, so its last element is left alone.
    std::wcsncpy(settings_.settings_dir, folder.c_str(), std::size(settings_.settings_dir) - 1);
    Write(Film(), kFilmBytes);
    const std::string original = kFilmBytes;
    const auto field = player_core::PasswordController::EncodePassword("tajne");
    // The locked layout: an eight-byte marker stands in place of the film's first eight bytes,
    // then come the rest of the film, the encoded password and, at the very end, the eight bytes
    // that were moved. The marker needs its four spaces to fill the eight.
    Write(Locked(), "TOL2    " + original.substr(8) + std::string(field.begin(), field.end()) + original.substr(0, 8));
    Write(dir_.path() / "lista.m3u", "#EXTM3U\n" + Film().string() + "\n");
    settings_.volume = 40;
    settings_.auto_resume = true;
    settings_.auto_resume_file = tl::platform::NameToWide(Film().string());
    settings_.auto_resume_pos = 12000;
  }
  static void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  fs::path Film() const { return dir_.path() / "film.mkv"; }
  fs::path Locked() const { return dir_.path() / "zamkniety.mkv"; }
  fs::path Journal() const { return dir_.path() / "cfg" / "PasswordLock.journal"; }

  test::TempDir dir_;
  test::FakeSettingsServices services_;
  player_setup::State settings_;
};

// An empty media means no "--media", so the film remembered in the settings is used, and with
// "--no-autoresume" nothing is left to open. The first two rows share one result; each later row
// changes one thing that must stop the early open.
TEST_F(ChooseEarlyOpenTest, OnlyAPlainLocalFileThatOpensWithoutAQuestionOpensAhead) {
  struct Case {
    const char* what;
    std::string media;  // "--media"
    bool autoResumeAllowed = true;
    bool stored = true;
    std::string journal;
    bool opensAhead = false;
  };
  const Case cases[] = {
      {"the remembered film", "", true, true, "", true},
      {"--media naming it", Film().string(), true, true, "", true},
      {"a first start", Film().string(), true, false, "", false},
      {"a locked film", Locked().string(), true, true, "", false},
      {"a lock change left unfinished", Film().string(), true, true, "1 2 3\n", false},
      {"a network address", "http://127.0.0.1:9/film.mkv", true, true, "", false},
      {"a playlist document", (dir_.path() / "lista.m3u").string(), true, true, "", false},
      {"--no-autoresume", "", false, true, "", false},
      {"a file that is gone", (dir_.path() / "brak.mkv").string(), true, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one folder, so a journal written for one row would otherwise stop the rows
    // after it.
    fs::remove(Journal());
    if (!c.journal.empty()) Write(Journal(), c.journal);
    CommandLine commandLine;
    commandLine.media = c.media;
    commandLine.auto_resume_allowed = c.autoResumeAllowed;
    const std::optional<EarlyOpenChoice> choice = ChooseEarlyOpen(commandLine, settings_, c.stored);
    // The film's own bytes are looked at by the thread that builds its player.
    ASSERT_EQ(choice.has_value() && OpensWithoutQuestion(choice->path), c.opensAhead);
    // Without an early open there may be no choice at all, and the checks below would read an
    // empty optional.
    if (!c.opensAhead) continue;
    EXPECT_EQ(choice->path, Film().string());
    EXPECT_EQ(choice->deviceId, "");
    EXPECT_EQ(choice->start.volume, 40);
    EXPECT_TRUE(choice->start.paused);
    EXPECT_TRUE(choice->resume) << "from its resume point, read apart";
  }
}

// The stored position of 12000 is still in the settings, so a start at 0 shows that it is passed
// over when automatic resume is off.
TEST_F(ChooseEarlyOpenTest, WithoutAutomaticResumeItStartsAtTheBeginning) {
  settings_.auto_resume = false;
  CommandLine commandLine;
  commandLine.media = Film().string();
  const std::optional<EarlyOpenChoice> choice = ChooseEarlyOpen(commandLine, settings_, true);
  ASSERT_TRUE(choice);
  EXPECT_FALSE(choice->resume);
  EXPECT_EQ(choice->start.startMs, 0);
}

}  // namespace
}  // namespace tl::app
