/*
 * Follows a translation from a locale code to the texts a State holds. The first tests cover the
 * name tables and the Text lookup, which need no file. The fixture then puts a small english.ini
 * into the fake language folder, and its tests go through the steps in the order a caller needs
 * them: build or find the path from sel_lang, read the file into an IniDocument, then take runtime
 * texts or titles out of it. Each step is also given names or values it has to refuse or leave
 * alone.
 */
#include "settings/translation_file.h"

#include <gtest/gtest.h>

#include "settings/state_paths.h"
#include "settings/text_lookup.h"
#include "settings/ui_language_names.h"
#include "tests/settings/fake_settings_services.h"

namespace player_setup::core {
namespace {

struct Pair {
  const wchar_t* in;
  const wchar_t* want;
};

TEST(UiLanguageFromLocale, MapsLocalesToTranslationNames) {
  // The code "iw" is known only as the whole string: "iw" gives hebrew, while "iw-IL" falls back
  // to english just as the unknown "tlh" does. For Chinese the script or region decides: Hant, HK
  // and MO give the traditional name, Hans the plain one.
  const Pair cases[] = {{L"pl-PL", L"Polski"},          {L"pt_BR", L"portugues-br"},
                        {L"pt-PT", L"portugues"},       {L"zh-Hant-TW", L"chinese-traditional"},
                        {L"zh-HK", L"chinese-traditional"}, {L"zh_MO", L"chinese-traditional"},
                        {L"zh-Hans-CN", L"chinese"},    {L"nb-NO", L"norwegian"},
                        {L"iw", L"hebrew"},             {L"iw-IL", L"english"},
                        {L"tlh", L"english"},           {L"", L"english"},
                        {L"de_DE.UTF-8", L"german"},    {L"sr-Latn-RS", L"serbian"}};
  for (const auto& c : cases) EXPECT_EQ(UiLanguageFromLocale(c.in), c.want) << c.in;
}

TEST(LanguageCodeFromUiName, IgnoresCaseAndKnowsOnlyTheTable) {
  const Pair cases[] = {{L"English", L"en"},     {L"english", L"en"}, {L"POLSKI", L"pl"},
                        {L"portugues-br", L"pt-br"}, {L"Portugues_BR", L"pt-br"},
                        {L"klingon", L""},        {L"", L""}};
  for (const auto& c : cases) EXPECT_EQ(LanguageCodeFromUiName(c.in), c.want) << c.in;
  EXPECT_TRUE(IsBuiltInLanguage(L"pOLSKI"));
  EXPECT_FALSE(IsBuiltInLanguage(L"Polish"));
}

TEST(Text, TakesTheMapElseTheDefaultPointerItself) {
  State state;
  const wchar_t* polish = L"Najpierw otwórz film.";
  // EXPECT_EQ on two wchar_t pointers compares addresses, so this demands the caller's own default
  // pointer and not an equal copy. The EXPECT_STREQ lines compare the characters.
  EXPECT_EQ(Text(&state, {"PlayVideoFirst", polish}), polish);
  EXPECT_STREQ(Text(&state, {"PlayVideoFirst", nullptr}), L"");
  state.translations["PlayVideoFirst"] = L"Open a movie first.";
  EXPECT_STREQ(Text(&state, {"PlayVideoFirst", polish}), L"Open a movie first.");
  EXPECT_EQ(Text(nullptr, {"PlayVideoFirst", polish}), polish);
  EXPECT_EQ(Text(&state, {nullptr, polish}), polish);
}

class TranslationFileTest : public ::testing::Test {
 protected:
  TranslationFileTest() {
    // This has to come first: it sets language_dir to /assets/Lang/, the folder in which the file
    // below is looked up.
    EXPECT_TRUE(InitializePaths(services, &state));
    services.files[L"/assets/Lang/english.ini"] =
        "[Runtime]\nPlayVideoFirst=Open|a movie\n[Screen_Menu]\nMOpenVideo=Open|video\n"
        "Screen_Menu.X=from menu\n";
  }
  test::FakeSettingsServices services;
  State state;
};

TEST_F(TranslationFileTest, TheLanguageNameFindsItsFileIgnoringCaseOnly) {
  // The fake has no directory listing, so the case rule is the Linux services' business
  // (tested there); here the exact name and the refusals.
  state.sel_lang = L"english";
  EXPECT_EQ(FindLanguageFile(services, state), L"/assets/Lang/english.ini");
  for (const wchar_t* bad : {L"../english", L"/assets/Lang/english", L"", L"Lang/../english"}) {
    state.sel_lang = bad;
    EXPECT_EQ(FindLanguageFile(services, state), L"") << bad;
  }
  // The length of 9 keeps the zero and the "x" behind it in the string. Code that stopped at the
  // zero would see "english" and find the file, so the name must be refused as a whole.
  state.sel_lang = std::wstring(L"english\0x", 9);
  EXPECT_EQ(FindLanguageFile(services, state), L"");
}

TEST_F(TranslationFileTest, ThePathLimitIs255BeforeTheExtension) {
  wchar_t buffer[kSettingsPathCapacity];
  // 10 characters of folder and 245 of name make 255; ".ini" brings that to 259, which leaves one
  // place for the terminator in 260. With 246 the sum before the extension is 256 and the path is
  // refused.
  SetStatePath(state.language_dir, L"/" + std::wstring(9, L'l'));  // 10 characters
  state.sel_lang = std::wstring(245, L'n');
  EXPECT_TRUE(BuildLanguagePath(state, buffer));
  EXPECT_EQ(std::wstring(buffer).size(), 259u);
  state.sel_lang = std::wstring(246, L'n');
  EXPECT_FALSE(BuildLanguagePath(state, buffer));
  state.sel_lang = std::wstring(250, L'n');
  EXPECT_FALSE(BuildLanguagePath(state, buffer));
}

TEST_F(TranslationFileTest, RuntimeTextsTakeLineFeedsMenuTextsKeepBars) {
  state.sel_lang = L"english";
  detail::IniDocument doc;
  ASSERT_TRUE(ReadLanguageFile(services, state, doc));
  // Keys of [Runtime] are stored bare and their bars become line feeds. Keys of the menu section
  // are stored with the section name and a dot in front, and their bars stay.
  TakeRuntimeTexts(doc, state);
  EXPECT_EQ(state.translations["PlayVideoFirst"], L"Open\na movie");
  EXPECT_EQ(state.translations["Screen_Menu.MOpenVideo"], L"Open|video");
  state.sel_lang = L"Polski";
  EXPECT_FALSE(ReadLanguageFile(services, state, doc));
  state.sel_lang = L"missing";
  EXPECT_FALSE(ReadLanguageFile(services, state, doc));
}

TEST_F(TranslationFileTest, TitlesFollowTheirOwnEmptyRules) {
  // The built-in titles are put in place first, so that a title the file leaves out or leaves
  // empty can be told from one that was never set.
  RestorePolishTitles(state);
  services.files[L"/assets/Lang/t.ini"] =
      "[Setup_Label]\ntitle=\n[Screen_Open_Dialog]\nOpenMovie=\nOpenTXT=\n"
      "[Screen_Save_Dialog]\nSaveSnapShotDialog=Where?\n[OpenFile]\nVideo=Videos\nall=\n";
  state.sel_lang = L"t";
  detail::IniDocument doc;
  ASSERT_TRUE(ReadLanguageFile(services, state, doc));
  TakeTitles(doc, state);
  EXPECT_EQ(state.settings_title, L"Tolvane - Ustawienia");   // empty: kept
  EXPECT_EQ(state.open_media_title, L"Tolvane - Otwórz plik");
  EXPECT_EQ(state.open_subtitle_title, L"");                   // empty: taken
  EXPECT_EQ(state.snapshot_folder_title, L"Where?");
  EXPECT_EQ(state.video_files_label, L"Videos");
  EXPECT_EQ(state.all_files_label, L"");
  EXPECT_EQ(state.audio_files_label, L"Pliki audio");           // missing: kept
}

}  // namespace
}  // namespace player_setup::core
