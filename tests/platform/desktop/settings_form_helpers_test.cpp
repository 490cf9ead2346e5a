/*
 * Tests the helpers behind the settings form: the question about service languages, opening the
 * licence folder and links, listing the language files, and the font lookup. The message box and
 * the URL opener are passed in as functions, so most tests record the request and decide the
 * answer themselves. One test lets the real opener run against a script placed first in PATH. The
 * file tests work in temporary folders and compare exact strings, because paths pass through wide
 * strings, UTF-8 and percent encoding on the way.
 */
#include "platform/desktop/settings_form_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/system_fonts.h"
#include "platform/strict_utf8.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace player::platform;
using tl::sdlcompat::MessageBoxRequest;

std::wstring Wide(const std::filesystem::path& path) { return vlc_lib::platform::Utf8ToWide(path.c_str()); }

// Yes needs both a box that was shown and the button id 1. The last case sets the id to 1 but
// reports no box, so an answer taken from the id alone would be wrong.
TEST(SettingsFormHelpers, TheLanguageQuestionAnswersYesOnlyForTak) {
  auto settings = std::make_unique<player_setup::State>();
  struct Case {
    const char* label;
    bool shown;
    int chosen;
    bool want;
  } cases[] = {
      {"Tak", true, 1, true},
      {"Nie, Return or Escape", true, 0, false},
      {"closed without a button", true, -1, false},
      {"no box", false, 1, false},
  };
  for (const auto& c : cases) {
    // Starts empty so that a question that was never asked stops at the ASSERT below instead of
    // being read.
    std::optional<MessageBoxRequest> seen;
    const bool answer = ConfirmServiceLanguageChange(nullptr, *settings, [&](const MessageBoxRequest& request, int* chosen) {
      seen = request;
      *chosen = c.chosen;
      return c.shown;
    });
    EXPECT_EQ(answer, c.want) << c.label;
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->title, "Tolvane");
    EXPECT_EQ(seen->message,
              "Zmieni\xC4\x87 te\xC5\xBC j\xC4\x99zyk pobieranych napis\xC3\xB3w i Rozozi ZI?\n"
              "Nieobs\xC5\x82ugiwane j\xC4\x99zyki pozostan\xC4\x85 bez zmian.");
    ASSERT_EQ(seen->buttons.size(), 2u);
    EXPECT_EQ(seen->buttons[0].id, 0);
    EXPECT_EQ(seen->buttons[0].text, "Nie");
    // Return and Escape both lead to "Nie", so dismissing the box by keyboard never changes the
    // languages.
    EXPECT_TRUE(seen->buttons[0].return_default && seen->buttons[0].escape_default);
    EXPECT_EQ(seen->buttons[1].id, 1);
    EXPECT_EQ(seen->buttons[1].text, "Tak");
    EXPECT_FALSE(seen->buttons[1].return_default || seen->buttons[1].escape_default);
  }
  // The texts above are the defaults for missing translations. These entries replace them, and
  // U+0142 must arrive as its two UTF-8 bytes, C5 82.
  settings->translations["ConfirmYes"] = L"Yes";
  settings->translations["ConfirmNo"] = L"No";
  settings->translations["ChangeServiceLanguages"] = L"Also change \u0142?";
  ConfirmServiceLanguageChange(nullptr, *settings, [](const MessageBoxRequest& request, int*) {
    EXPECT_EQ(request.message, "Also change \xC5\x82?");
    EXPECT_EQ(request.buttons[0].text, "No");
    EXPECT_EQ(request.buttons[1].text, "Yes");
    return true;
  });
}

TEST(SettingsFormHelpers, TheLicenceFolderOpensAsAPercentEncodedFileUrl) {
  test::TempDir dir;
  // A space and a non-ASCII letter make the encoding visible: they become %20 and %C5%82 in the
  // URL.
  const std::filesystem::path assets = dir.path() / "a b" / "\xC5\x82";
  std::filesystem::create_directories(assets / "licenses");
  std::vector<std::string> opened;
  const UrlOpener record = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  // The trailing "/./" must be gone from the URL, which is compared as a whole string.
  ASSERT_TRUE(OpenSettingsLicenseDirectory(Wide(assets) + L"/./", record));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "file://" + dir.path().string() + "/a%20b/%C5%82/licenses");

  EXPECT_FALSE(OpenSettingsLicenseDirectory(Wide(dir.path() / "a b"), record));  // no licences
  EXPECT_FALSE(OpenSettingsLicenseDirectory(L"", record));
  // A lone surrogate has no UTF-8 form, so the path cannot be converted and the call must refuse
  // it. The count below shows that no refused path reached the opener.
  EXPECT_FALSE(OpenSettingsLicenseDirectory(std::wstring(L"/tmp/\xD800"), record));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(OpenSettingsLicenseDirectory(Wide(assets), [](const std::string&) { return false; }));

  EXPECT_FALSE(OpenSettingsUrl("", record));
  EXPECT_TRUE(OpenSettingsUrl("https://tolvane.pl", record));
  EXPECT_EQ(opened.back(), "https://tolvane.pl");
}

TEST(SettingsFormHelpers, TheSystemOpenerIsStartedWithTheUrl) {
  test::TempDir dir;
  const std::filesystem::path bin = dir.path() / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path received = dir.path() / "received";
  // The script writes to a .tmp file and renames it, so the file waited for below appears only
  // with its full content.
  const std::filesystem::path opener = dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" +
                                                                     received.string() + ".tmp\"\nmv \"" +
                                                                     received.string() + ".tmp\" \"" +
                                                                     received.string() + "\"\n");
  chmod(opener.c_str(), 0755);
  std::filesystem::create_directories(dir.path() / "assets" / "licenses");
  test::ScopedEnvironment environment;
  // The folder with the script comes first, ahead of an installed xdg-open; the system folders
  // stay because the script needs mv.
  environment.Set("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
  ASSERT_TRUE(OpenSettingsLicenseDirectory(Wide(dir.path() / "assets")));
  // The opener is a separate process, so its file is waited for, up to 500 times 10 ms, or 5 s.
  for (int i = 0; i < 500 && !std::filesystem::exists(received); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(test::ReadAll(received), "file://" + dir.path().string() + "/assets/licenses");
}

TEST(SettingsFormHelpers, OnlyProperLanguageFilesAreListedAfterPolski) {
  test::TempDir dir;
  const std::filesystem::path lang = dir.path() / "Lang";
  // A folder with a matching name must not be listed, neither directly nor through the link made
  // below.
  std::filesystem::create_directories(lang / "folder.ini");
  dir.Write("Lang/english.ini", "[Runtime]\n");
  dir.Write("Lang/German.INI", "[Runtime]\n");
  dir.Write("Lang/english.mp3", "");
  // These bytes are no valid UTF-8, so the name cannot become a wide string and is left out.
  dir.Write("Lang/\xFF\xFE.ini", "");
  dir.Write("target.ini", "");
  std::filesystem::create_symlink(dir.path() / "target.ini", lang / "linked.ini");
  std::filesystem::create_directory_symlink(lang / "folder.ini", lang / "folderlink.ini");
  std::filesystem::create_symlink(dir.path() / "missing.ini", lang / "dangling.ini");
  // The extension matches in either case, a link to a regular file counts, and a dangling one does
  // not. The order ignores case: by plain character codes "German" would come before "english".
  EXPECT_EQ(EnumerateSettingsLanguages(Wide(lang) + L"/"),
            (std::vector<std::wstring>{L"Polski", L"english", L"German", L"linked"}));
  EXPECT_EQ(EnumerateSettingsLanguages(Wide(dir.path() / "missing")), std::vector<std::wstring>{L"Polski"});
  EXPECT_EQ(EnumerateSettingsLanguages(L""), std::vector<std::wstring>{L"Polski"});
}

TEST(SystemFonts, TheFormFontResolvesThroughTheAssetsAliasFile) {
  const auto manager = tl::platform::makeSystemFontManager(TL_SOURCE_DIR "/assets");
  const auto typeface = tl::platform::makeSystemTypeface(manager);
  EXPECT_EQ(typeface->familyName(), "DejaVu Sans");
  EXPECT_FALSE(typeface->bold());

  test::TempDir empty;
  try {
    tl::platform::makeSystemFontManager(empty.path());
    ADD_FAILURE() << "no alias file, no throw";
  } catch (const std::runtime_error& error) {
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the "e" of "era" would be read as part of \xBC.
    EXPECT_STREQ(error.what(), "Fontconfig: nie mo\xC5\xBCna utworzy\xC4\x87 mened\xC5\xBC" "era font\xC3\xB3w");
  }
  try {
    tl::platform::makeSystemTypeface(nullptr);
    ADD_FAILURE() << "no manager, no throw";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Fontconfig: brak fontu Helvetica Neue");
  }
}

}  // namespace
