// The settings store on the Linux settings services, over a private folder passed as the
// settings folder override: real files, real permissions, the locale from LANG.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "form/node_access.h"
#include "platform/posix_settings_services.h"
#include "settings/settings_store.h"
#include "settings/text_lookup.h"
#include "tests/platform/scoped_environment.h"
#include "tests/settings/settings_forms.h"
#include "tests/support/temp_dir.h"

namespace player_setup::core {
namespace {

namespace fs = std::filesystem;

// Returns the permission bits alone, without the file type. If stat fails, the zeroed struct makes
// the result 0, which no expected mode equals.
unsigned Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// Gives the value of the first line with this key, whatever its section. The line break in the
// search keeps a key from matching the tail of a longer one, but also means that a key on the very
// first line is not found.
std::string Line(const std::string& file, const std::string& key) {
  const size_t at = file.find("\r\n" + key + "=");
  if (at == std::string::npos) return "<missing>";
  // Skips the line break, the key and the "=": for "SelLang" that is 2 + 7 + 1 = 10 characters
  // past the match.
  const size_t begin = at + 2 + key.size() + 1;
  return file.substr(begin, file.find("\r\n", begin) - begin);
}

class SettingsFilesTest : public ::testing::Test {
 protected:
  SettingsFilesTest() {
    temp.Write("assets/Lang/english.ini", test::SettingsFixture("Lang/english.ini"));
    // The real settings folder is never touched: everything lives under the override.
    env.Set("HOME", (temp.path() / "home").c_str());
    env.Set("XDG_CONFIG_HOME", (temp.path() / "xdg").c_str());
  }
  // Builds new services over the same two folders on each call, so a test can set the language
  // first and then ask for them.
  player::platform::PosixSettingsServices Services() {
    return player::platform::PosixSettingsServices((temp.path() / "assets").wstring(),
                                                   (temp.path() / "config").wstring());
  }
  fs::path SettingsFile() const { return temp.path() / "config" / "Tolvane" / "SettingsX.ini"; }

  test::TempDir temp;
  test::ScopedEnvironment env;
};

TEST_F(SettingsFilesTest, AFirstStartWritesTheLanguageChoicesOfTheSystemLocale) {
  struct Case {
    const char* lang;
    const char *ui, *sub, *lector;
  };
  const Case cases[] = {{"pl_PL.UTF-8", "Polski", "pl", "pl"}, {"de_DE.UTF-8", "english", "de", "de"}};
  for (const auto& c : cases) {
    // Without this the second language would find the settings saved for the first, and would not
    // be a first start.
    fs::remove_all(temp.path() / "config");
    env.SetLanguage(c.lang);
    auto services = Services();
    test::SettingsForms forms;
    State state;
    ASSERT_TRUE(Load(services, &state, forms.top.get(), forms.bottom.get(), forms.setup.get(),
                     forms.color.get(), nullptr, nullptr)) << c.lang;
    const std::string file = test::ReadAll(SettingsFile());
    // The file begins with the UTF-8 byte order mark.
    ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF") << c.lang;
    EXPECT_EQ(Line(file, "SelLang"), c.ui) << c.lang;
    // The subtitle and voice-over languages follow the system even where the interface does not: a
    // German system gets "de" for both beside an English interface.
    EXPECT_EQ(Line(file, "CSubLang"), c.sub) << c.lang;
    EXPECT_EQ(Line(file, "cLectorLang"), c.lector) << c.lang;
    EXPECT_NE(file.find("[LastOpenList]\r\n\r\n"), std::string::npos);
    // The file is open to its owner alone, and so are both folders above it, including the
    // override folder that the load had to create.
    EXPECT_EQ(Mode(SettingsFile()), 0600u);
    EXPECT_EQ(Mode(temp.path() / "config" / "Tolvane"), 0700u);
    EXPECT_EQ(Mode(temp.path() / "config"), 0700u);
    // The subtitle list shows the language names in the system's language.
    std::wstring shown;
    ui::fmx::get_node_text(forms.setup.get(), "CSubLang", &shown);
    EXPECT_EQ(shown, std::string(c.lang) == "pl_PL.UTF-8" ? L"polski" : L"Deutsch") << c.lang;
  }
  // Neither folder was created, so the override replaced the usual places and was not just tried
  // first.
  EXPECT_FALSE(fs::exists(temp.path() / "home"));
  EXPECT_FALSE(fs::exists(temp.path() / "xdg"));
}

TEST_F(SettingsFilesTest, TheSpellingEnglishFindsTheFileEnglishIni) {
  env.SetLanguage("en_US.UTF-8");
  // The setting is spelled "English" but the file on disk is "english.ini", which a case-sensitive
  // file system treats as another name.
  temp.Write("config/Tolvane/SettingsX.ini", "[General]\r\nSelLang=English\r\n");
  auto services = Services();
  test::SettingsForms forms;
  State state;
  ASSERT_TRUE(Load(services, &state, forms.top.get(), nullptr, nullptr, nullptr, nullptr, nullptr));
  // The Polish text is the one passed in by the caller, so getting the English one proves that the
  // translation file was loaded.
  EXPECT_STREQ(Text(&state, {"PlayVideoFirst", L"Najpierw otwórz film."}), L"Open a movie first.");
  std::wstring text;
  ui::fmx::get_node_text(forms.top.get(), "BtOpen", &text);
  EXPECT_EQ(text, L"Open");
}

TEST_F(SettingsFilesTest, ALanguageNameCannotLeadOutOfTheLanguageFolder) {
  env.SetLanguage("en_US.UTF-8");
  // Two decoys are laid so that "../outside" and "../../outside", taken from the "Lang" folder,
  // would each reach a real file. Without them an empty result would prove nothing.
  temp.Write("assets/outside.ini", "[Runtime]\nPlayVideoFirst=from outside\n");
  temp.Write("outside.ini", "[Runtime]\nPlayVideoFirst=from outside\n");
  // "../Lang/english" would end at a valid translation, and still it is refused: the form of the
  // name counts, not where it leads.
  for (const char* name : {"../outside", "../../outside", "/tmp/../outside", "..", "../Lang/english"}) {
    temp.Write("config/Tolvane/SettingsX.ini", std::string("[General]\r\nSelLang=") + name + "\r\n");
    auto services = Services();
    State state;
    // A refused name does not fail the load; it just leaves no translations.
    ASSERT_TRUE(Load(services, &state, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(state.translations.empty()) << name;
  }
}

TEST_F(SettingsFilesTest, AFileNameWithLineBreaksCannotInjectSettings) {
  env.SetLanguage("en_US.UTF-8");
  // The slash in "../outside" splits this into a folder, whose name ends in "SelLang=..", and a
  // file inside it. Both names hold line breaks, which Linux allows.
  const std::string hostile = "film\n[General]\nSelLang=../outside\nAutoResume=true\n.mkv";
  const fs::path media = temp.Write("media/" + hostile, "x");
  const fs::path plain = temp.Write("media/plain.mkv", "x");
  auto services = Services();
  State state;
  ASSERT_TRUE(Load(services, &state, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  // Both files really exist, because the load drops recent files that do not.
  state.recent_files = {media.wstring(), plain.wstring()};
  state.url_history = {L"http://a/\r\n[Lector]\r\neRozoziZIUserEmail=x"};
  ASSERT_TRUE(Save(services, &state, nullptr, nullptr, media.wstring().c_str(), 5000, 60000, true));

  // A fresh record is used, so what it holds comes from the file and not from the state just
  // saved.
  State loaded;
  ASSERT_TRUE(Load(services, &loaded, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(loaded.sel_lang, L"english");
  EXPECT_FALSE(loaded.auto_resume);
  // The film itself stays a recent file: stored as its file URL, read back as its name.
  EXPECT_EQ(loaded.recent_files, (std::vector<std::wstring>{media.wstring(), plain.wstring()}));
  // An address with a line break is dropped and not encoded, unlike a file path.
  EXPECT_TRUE(loaded.url_history.empty());
  EXPECT_EQ(loaded.lector_user_email, L"");
  EXPECT_EQ(test::ReadAll(SettingsFile()).find("\n[General]\nSelLang"), std::string::npos);
}

}  // namespace
}  // namespace player_setup::core
