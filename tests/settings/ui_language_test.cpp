/*
 * Applies whole translations to real form scenes and checks both places where the texts end up:
 * the nodes and menus of the forms, and the State that later lookups read. The fixture holds fake
 * services with an english.ini, a set of forms and one State; a test sets sel_lang, calls Apply
 * and reads the texts back through NodeText and MenuItemText. Forms keep what was written to them,
 * so tests that need the built-in texts load a fresh set. The last test covers a language change,
 * which is planned first and then applied, with or without the subtitle and lector languages.
 */
#include "settings/ui_language.h"

#include <gtest/gtest.h>

#include "form/node_access.h"
#include "form/popup_menu.h"
#include "settings/setup_form_binding.h"
#include "settings/state_paths.h"
#include "settings/text_lookup.h"
#include "tests/settings/fake_settings_services.h"
#include "tests/settings/settings_forms.h"

namespace player_setup::core {
namespace {

std::wstring NodeText(ui::fmx::Scene* scene, const char* name) {
  // The marker stays unless get_node_text writes over it, so a node that gave no text does not
  // look like one whose text is empty.
  std::wstring text = L"<missing>";
  ui::fmx::get_node_text(scene, name, &text);
  return text;
}

std::wstring MenuItemText(ui::fmx::Scene* scene, const char* menu, const std::string& item) {
  ui::fmx::PopupMenu copy;
  if (!ui::fmx::find_popup_menu(scene, menu, &copy)) return L"<no menu>";
  // Walks the menu with an explicit stack, so items nested at any depth are found. The pointers
  // lead into copy, which must stay unchanged until the text has been returned by value.
  std::vector<const ui::fmx::PopupMenuItem*> stack;
  for (const auto& i : copy.items) stack.push_back(&i);
  while (!stack.empty()) {
    const auto* i = stack.back();
    stack.pop_back();
    if (i->name == item) return i->text;
    for (const auto& child : i->children) stack.push_back(&child);
  }
  return L"<no item>";
}

class UiLanguageTest : public ::testing::Test {
 protected:
  UiLanguageTest() {
    settings.language_code = L"en";
    settings.display_names = {{L"de", L"German"}, {L"pl", L"Polish"}, {L"en", L"English"}};
    // InitializePaths reads the language code and looks for the assets, so the services are set up
    // before it; the translation file only matters once a language is applied.
    EXPECT_TRUE(InitializePaths(settings, &state));
    settings.files[L"/assets/Lang/english.ini"] = test::SettingsFixture("Lang/english.ini");
  }
  void Apply() {
    ApplyLanguage(settings, &state, forms.top.get(), forms.bottom.get(), forms.setup.get(),
                  forms.color.get(), nullptr, nullptr);
  }
  test::FakeSettingsServices settings;
  test::SettingsForms forms;
  State state;
};

TEST_F(UiLanguageTest, AShippedTranslationChangesNodeAndMenuTextsAndRuntimeTexts) {
  state.sel_lang = L"english";
  Apply();
  ui::fmx::Scene* top = forms.top.get();
  EXPECT_EQ(NodeText(top, "BtOpen"), L"Open");
  EXPECT_EQ(NodeText(top, "LbTitle"), L"Title\non two lines");
  EXPECT_EQ(NodeText(top, "ChkLoop"), L"Loop");
  EXPECT_EQ(NodeText(top, "TabMain"), L"Main");
  EXPECT_EQ(NodeText(forms.bottom.get(), "BtPlay"), L"Play");
  // Menu items keep their bars; the nested item is found too.
  EXPECT_EQ(MenuItemText(top, "PopupMenu", "MOpenVideo"), L"Open video|file");
  EXPECT_EQ(MenuItemText(top, "PopupMenu", "MClearLastOpen"), L"Clear the list");
  // The settings form takes the "Setup" sections only.
  EXPECT_EQ(NodeText(forms.setup.get(), "COneWindow"), L"One window");
  EXPECT_EQ(NodeText(forms.setup.get(), "GSubNapi"), L"NapiProjekt (EN)");
  EXPECT_EQ(NodeText(forms.setup.get(), "title"), L"Tolvane - Settings");

  EXPECT_STREQ(Text(&state, {"PlayVideoFirst", L"Najpierw otwórz film."}), L"Open a movie first.");
  EXPECT_STREQ(Text(&state, {"TwoLines", L""}), L"First line\nsecond line");
  // The pointer itself is compared below: a key without a translation must hand back the very
  // default that was passed in.
  const wchar_t* polish = L"Nie można zapisać ustawień.";
  EXPECT_EQ(Text(&state, {"SettingsSaveError", polish}), polish);  // missing key: the default
  // The menu section wins over a runtime key of the same form, and keeps its bar.
  EXPECT_STREQ(Text(&state, {"Screen_Menu.MOpenVideo", L""}), L"Open video|file");

  EXPECT_EQ(state.settings_title, L"Tolvane - Settings");
  EXPECT_EQ(state.open_media_title, L"Tolvane - Open a file");
  EXPECT_EQ(state.video_files_label, L"Video files");
  EXPECT_EQ(state.audio_files_label, L"Pliki audio");
}

TEST_F(UiLanguageTest, PolishOrAMissingFileKeepsTheBuiltInTexts) {
  state.sel_lang = L"english";
  Apply();
  // All three names end without a translation file in use: the built-in language in odd letter
  // case, a name with no file, and an empty name. Under the fixture's code "en" the empty name
  // would lead to English, which does have a file, hence the change to "pl".
  for (const wchar_t* name : {L"pOLSKI", L"missing-language", L""}) {
    settings.language_code = L"pl";  // an empty name becomes the platform's default, Polski
    state.sel_lang = name;
    Apply();
    EXPECT_TRUE(state.translations.empty()) << name;
    EXPECT_EQ(state.settings_title, L"Tolvane - Ustawienia") << name;
    // The forms keep what an earlier language put there until they are loaded again.
    EXPECT_EQ(NodeText(forms.top.get(), "BtOpen"), L"Open") << name;
  }
  // The empty name came last in the loop, so this shows that the default chosen for it is written
  // back to the state.
  EXPECT_EQ(state.sel_lang, L"Polski");
}

TEST_F(UiLanguageTest, BrokenTranslationFilesNeverStopTheLanguage) {
  std::string huge = "[Screen_Button]\n";
  // BtOpen and the runtime text come after 100000 other entries, so they are found only if the
  // whole file is read.
  for (int i = 0; i < 100000; ++i) huge += "Node" + std::to_string(i) + "=Text " + std::to_string(i) + "\n";
  huge += "BtOpen=Open\n[Runtime]\nPlayVideoFirst=Open a movie first.\n";
  // The array holds zero bytes, the first at its very start. The case below therefore passes a
  // length, sizeof less the closing zero; without it the string would be empty.
  const char binary[] = "\x00\xFF[Runtime\x00]\n=\n\x80\x81=\x82\n[";
  // Expected results differ by kind of damage. Where no usable entry is left, the button keeps its
  // built-in "Otworz"; where the key is readable but its value cannot be decoded, the button
  // becomes empty. The UTF-16 case is cut to 7 bytes, in the middle of its last character.
  const struct {
    const char* name;
    std::string bytes;
    const wchar_t* button;  // BtOpen afterwards
  } cases[] = {
      {"empty", "", L"Otworz"},
      {"binary", std::string(binary, sizeof binary - 1), L"Otworz"},
      {"truncated utf-16", std::string("\xFF\xFE[\0S\0c\0", 7), L"Otworz"},
      {"undecodable value", "[Screen_Button]\nBtOpen=\xFF\xFE\n", L""},
      {"huge", huge, L"Open"},
  };
  for (const auto& c : cases) {
    // New forms for each case, since a text written by one case would otherwise still be there in
    // the next.
    test::SettingsForms fresh;
    settings.files[L"/assets/Lang/broken.ini"] = c.bytes;
    state.sel_lang = L"broken";
    ApplyLanguage(settings, &state, fresh.top.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(NodeText(fresh.top.get(), "BtOpen"), c.button) << c.name;
    EXPECT_EQ(state.settings_title, L"Tolvane - Ustawienia") << c.name;
  }
  // The state now holds what the last case left, so "huge", the one with a readable [Runtime]
  // section, has to stay at the end of the table.
  EXPECT_STREQ(Text(&state, {"PlayVideoFirst", L""}), L"Open a movie first.");
}

TEST_F(UiLanguageTest, ASceneTakesOnlyItsPrefixAndNothingElseChanges) {
  state.sel_lang = L"english";
  test::SettingsForms fresh;
  ApplySceneLanguage(settings, &state, fresh.setup.get(), "Screen");  // "Screen" names ChkLoop only
  EXPECT_EQ(NodeText(fresh.setup.get(), "COneWindow"), L"COneWindow");
  // The top form gets the text meant for the settings form, which shows that the prefix passed in
  // selects the sections and not the kind of form.
  ApplySceneLanguage(settings, &state, fresh.top.get(), "Setup");
  EXPECT_EQ(NodeText(fresh.top.get(), "ChkLoop"), L"Not on the settings form");
  EXPECT_TRUE(state.translations.empty());
  // For the null arguments it is enough that the calls return.
  ApplySceneLanguage(settings, &state, nullptr, "Screen");
  ApplySceneLanguage(settings, &state, fresh.top.get(), nullptr);
  ApplySceneLanguage(settings, nullptr, fresh.top.get(), "Screen");
}

TEST_F(UiLanguageTest, ALanguageChangeBringsTheServiceLanguagesAlong) {
  state.sel_lang = L"english";
  state.sub_lang = L"en";
  state.lector_lang = L"en";
  ApplyStateToSetupScene(settings, state, forms.setup.get());
  // "English" and "english" name the same language, so choosing it again is no change.
  EXPECT_FALSE(PlanLanguageChange(settings, &state, L"English", forms.setup.get()).changed);

  LanguageChange change = PlanLanguageChange(settings, &state, L"german", forms.setup.get());
  EXPECT_TRUE(change.changed);
  EXPECT_EQ(change.subtitle_code, L"de");
  EXPECT_EQ(change.lector_code, L"de");

  // With false only the language itself changes; the codes in the plan are left unused and
  // sub_lang stays "en".
  ApplyLanguageChange(&state, forms.setup.get(), change, false);
  EXPECT_EQ(state.sel_lang, L"german");
  EXPECT_EQ(state.sub_lang, L"en");

  // Goes back to english, so the same plan can be applied a second time, now with the service
  // languages.
  state.sel_lang = L"english";
  ApplyLanguageChange(&state, forms.setup.get(), change, true);
  EXPECT_EQ(state.sub_lang, L"de");
  EXPECT_EQ(state.lector_lang, L"de");
  // The form shows the display name from the fake services followed by the code in parentheses.
  EXPECT_EQ(NodeText(forms.setup.get(), "cLectorLang"), L"German (de)");

  // An unknown name changes the language only; portugues-br finds the "pb" flag.
  change = PlanLanguageChange(settings, &state, L"klingon", forms.setup.get());
  EXPECT_TRUE(change.changed);
  EXPECT_EQ(change.subtitle_code, L"");
  // The two services use different codes for this language: the plan gives "pb" for subtitles but
  // "pt" for the lector.
  settings.display_names[L"pt-BR"] = L"Portuguese (Brazil)";
  change = PlanLanguageChange(settings, &state, L"portugues-br", forms.setup.get());
  EXPECT_EQ(change.subtitle_code, L"pb");
  EXPECT_EQ(change.lector_code, L"pt");
  EXPECT_FALSE(PlanLanguageChange(settings, nullptr, L"german", nullptr).changed);
}

}  // namespace
}  // namespace player_setup::core
