/*
 * Checks the two-way binding between the State record and the settings form.
 * ApplyStateToSetupScene fills the controls from a record, and the Sync functions read them back
 * in groups, so most tests apply a record, touch or inspect controls and then sync. The remaining
 * tests cover the subtitle language list, the visibility of the Polish service groups and the
 * rounding helper. Platform language and display names come from a fake, and the form is a fixture
 * scene addressed by node name.
 */
#include "settings/setup_form_binding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "form/node_access.h"
#include "settings/subtitle_language_list.h"
#include "tests/settings/fake_settings_services.h"
#include "tests/settings/settings_forms.h"

namespace player_setup::core {
namespace {

class SetupFormBindingTest : public ::testing::Test {
 protected:
  SetupFormBindingTest() {
    // A system language other than Polish, so that the Polish service groups do not appear merely
    // because of the platform.
    settings.language_code = L"en";
    // The names are given in Polish with one capitalized, which lets the tests tell them from the
    // built-in English names and shows how the sorting treats case.
    settings.display_names = {{L"pl", L"polski"},        {L"de", L"niemiecki"},
                              {L"uk", L"ukrai\u0144ski"}, {L"pt-BR", L"portugalski (Brazylia)"},
                              {L"en", L"angielski"},      {L"fr", L"Francuski"}};
  }
  ui::fmx::Scene* Form() { return forms.setup.get(); }
  // A missing node is reported with its name and the helper then returns its initial value, so the
  // test goes on and can report further controls.
  bool Checked(const char* name) {
    bool checked = false;
    EXPECT_TRUE(ui::fmx::get_node_checked(Form(), name, &checked)) << name;
    return checked;
  }
  double Value(const char* name) {
    double value = -1;
    EXPECT_TRUE(ui::fmx::get_node_value(Form(), name, &value)) << name;
    return value;
  }
  std::wstring NodeText(const char* name) {
    std::wstring text;
    EXPECT_TRUE(ui::fmx::get_node_text(Form(), name, &text)) << name;
    return text;
  }
  // Makes no check of its own: a box without a selected item simply gives an empty string.
  std::wstring ItemValue(const char* name) {
    std::wstring value;
    ui::fmx::get_node_item_value(Form(), name, &value);
    return value;
  }
  bool Visible(const char* name) {
    bool visible = false;
    EXPECT_TRUE(ui::fmx::get_node_visible(Form(), name, &visible)) << name;
    return visible;
  }

  test::FakeSettingsServices settings;
  test::SettingsForms forms;
};

// The bounds call with null outputs serves only as a test that the node exists. If this test
// fails, failures of the others may come from the fixture and not from the binding.
TEST_F(SetupFormBindingTest, TheFixtureFormHoldsEveryControlTheStoreAddresses) {
  ASSERT_NE(Form(), nullptr);
  for (const char* name :
       {"COneWindow", "CStopAfterMin", "CFullScreenStart", "CBright", "cShowPreview", "CRemoteOn",
        "SnapShotDest1", "SnapShotDest2", "cAutoStartNextFile", "CIQLoadTXT", "CSubOS", "CSubOS2",
        "CSubNapisy24Check", "CSubNapisy24Upl", "CSubNapiCheck", "CSubNapiKill", "CSubNapiUpl",
        "chkLectorInsertAudioTrack", "ButtonSkipBack", "FontVol", "SpeechAIVolume", "ESubOSUser",
        "ESubOSPass", "EFontName", "PanelWzor", "CSubLang", "cLectorLang", "GSubNapisy24",
        "GSubNapi", "eRozoziZIUserEmail", "eRozoziZIUserCode"}) {
    EXPECT_TRUE(ui::fmx::get_node_bounds(Form(), name, nullptr, nullptr, nullptr, nullptr)) << name;
  }
}

TEST_F(SetupFormBindingTest, FillingShowsTheRecord) {
  State state;
  state.one_window = true;
  state.stop_after_min = false;
  state.sub_napi_upload = true;
  state.lector_insert_audio_track = true;
  state.snapshot_dest = true;
  state.skip_back_time = 12;
  state.sub_os_user = L"user";
  state.sub_os_pass = L"secret";
  state.font_family = L"Arial";
  state.lector_user_email = L"a@b.c";
  ApplyStateToSetupScene(settings, state, Form());
  EXPECT_TRUE(Checked("COneWindow"));
  EXPECT_FALSE(Checked("CStopAfterMin"));
  EXPECT_TRUE(Checked("CSubNapiUpl"));
  EXPECT_TRUE(Checked("chkLectorInsertAudioTrack"));
  // One flag drives a pair of controls: true selects the second, false the first. Both are checked
  // in both states, since setting one without clearing the other would leave two choices active.
  EXPECT_TRUE(Checked("SnapShotDest2"));
  EXPECT_FALSE(Checked("SnapShotDest1"));
  EXPECT_EQ(Value("ButtonSkipBack"), 12);
  EXPECT_EQ(NodeText("ESubOSPass"), L"secret");
  EXPECT_EQ(NodeText("EFontName"), L"Arial");
  EXPECT_EQ(NodeText("eRozoziZIUserEmail"), L"a@b.c");
  // The font list is the platform's; the sample shows the chosen family.
  ui::fmx::set_node_item_index(Form(), "EFontName", 0);
  EXPECT_EQ(NodeText("EFontName"), L"DejaVu Sans");

  state.snapshot_dest = false;
  ApplyStateToSetupScene(settings, state, Form());
  EXPECT_TRUE(Checked("SnapShotDest1"));
  EXPECT_FALSE(Checked("SnapShotDest2"));
}

TEST_F(SetupFormBindingTest, TheValueControlsShowScaledAndLimitedValues) {
  struct Case {
    int32_t font_vol, volume, div;
    double font_shown, speech_shown;
  };
  // FontVol shows font_vol / 12.5, rounded and kept within 8 to 20 here: 105 gives 8.4, so 8, and
  // 94 gives 7.52, so 8. SpeechAIVolume shows volume minus div, limited to 0 to 200: 150 - 160
  // becomes 0 and 150 + 100 becomes 200.
  const Case cases[] = {{100, 150, 40, 8, 110}, {105, 150, 40, 8, 110}, {94, 150, 160, 8, 0},
                        {106, 150, -100, 8, 200}, {250, 25, 0, 20, 25}, {112, 150, 149, 9, 1}};
  for (const auto& c : cases) {
    State state;
    state.font_vol = c.font_vol;
    state.volume = c.volume;
    state.ai_track_volume_div = c.div;
    ApplyStateToSetupScene(settings, state, Form());
    EXPECT_EQ(Value("FontVol"), c.font_shown) << c.font_vol;
    EXPECT_EQ(Value("SpeechAIVolume"), c.speech_shown) << c.volume << " - " << c.div;
    // Saving without touching the controls stores the rounded values.
    SyncSaveOnlyOptions(&state, Form());
    EXPECT_EQ(state.font_vol, RoundToInt(c.font_shown * 12.5)) << c.font_vol;
    EXPECT_EQ(state.volume - state.ai_track_volume_div, c.speech_shown) << c.div;
  }
}

TEST_F(SetupFormBindingTest, EveryBoundMemberComesBackFromTheForm) {
  State state;
  state.one_window = true;
  state.stop_after_min = false;
  state.full_screen_start = true;
  state.bright = true;
  state.show_preview = false;
  state.remote_on = false;
  state.snapshot_dest = true;
  state.auto_start_next_file = false;
  state.iq_load_txt = false;
  state.sub_os = false;
  state.sub_os2 = true;
  state.sub_napisy24_check = false;
  state.sub_napisy24_upload = false;
  state.sub_napi_check = false;
  state.sub_napi_kill = false;
  state.sub_napi_upload = true;
  state.lector_insert_audio_track = true;
  state.skip_back_time = 42;
  // Exactly 10 slider steps of 12.5, so the round trip loses nothing to rounding.
  state.font_vol = 125;
  state.volume = 120;
  state.ai_track_volume_div = 20;
  state.sub_os_user = L"u";
  state.sub_os_pass = L"p";
  state.font_family = L"DejaVu Sans";
  state.sub_lang = L"ua";
  state.lector_lang = L"fr";
  state.lector_user_email = L"e";
  state.lector_user_code = L"c";
  ApplyStateToSetupScene(settings, state, Form());

  State back;  // every member at its default, then read from the form
  // The volume has to be set first, because the form holds only the difference: it shows 120 - 20
  // = 100, and the divisor is recovered as 120 - 100 = 20. With another volume it would come out
  // wrong.
  back.volume = 120;
  SyncGeneralOptions(&back, Form());
  SyncSubtitleServiceOptions(&back, Form(), false);
  SyncSaveOnlyOptions(&back, Form());
  // Both sides are printed and compared as text, so a mismatch shows all members at once. A newly
  // bound member has to be added to both tuples, in the same position, to be covered.
  EXPECT_EQ(testing::PrintToString(std::make_tuple(
                back.one_window, back.stop_after_min, back.full_screen_start, back.bright,
                back.show_preview, back.remote_on, back.snapshot_dest, back.auto_start_next_file,
                back.iq_load_txt, back.sub_os, back.sub_os2, back.sub_napisy24_check,
                back.sub_napisy24_upload, back.sub_napi_check, back.sub_napi_kill, back.sub_napi_upload,
                back.lector_insert_audio_track, back.skip_back_time, back.font_vol,
                back.ai_track_volume_div, back.sub_os_user, back.sub_os_pass, back.font_family,
                back.sub_lang, back.lector_lang, back.lector_user_email, back.lector_user_code)),
            testing::PrintToString(std::make_tuple(
                state.one_window, state.stop_after_min, state.full_screen_start, state.bright,
                state.show_preview, state.remote_on, state.snapshot_dest, state.auto_start_next_file,
                state.iq_load_txt, state.sub_os, state.sub_os2, state.sub_napisy24_check,
                state.sub_napisy24_upload, state.sub_napi_check, state.sub_napi_kill,
                state.sub_napi_upload, state.lector_insert_audio_track, state.skip_back_time,
                state.font_vol, state.ai_track_volume_div, state.sub_os_user, state.sub_os_pass,
                state.font_family, state.sub_lang, state.lector_lang, state.lector_user_email,
                state.lector_user_code)));
}

TEST_F(SetupFormBindingTest, TheSubtitleListOffersNamedFlagsSortedByName) {
  const auto choices = SubtitleLanguageComboChoices(settings, Form());
  std::vector<std::wstring> texts;
  std::vector<std::wstring> values;
  std::vector<int> images;
  for (const auto& c : choices) {
    texts.push_back(c.text);
    values.push_back(c.value);
    images.push_back(c.image_index);
  }
  // Sorting ignores case: by plain character codes the capital F would put Francuski ahead of
  // angielski.
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"angielski", L"Francuski", L"niemiecki", L"polski",
                                              L"portugalski (Brazylia)", L"ukrai\u0144ski"}));
  // The values are the store's own codes, which can differ from the platform's: pt-BR is offered
  // as "pb" and uk as "ua".
  EXPECT_EQ(values, (std::vector<std::wstring>{L"en", L"fr", L"de", L"pl", L"pb", L"ua"}));
  // The picture index belongs to the flag and moves with its language when the list is sorted, so
  // it must not be taken for the position in the list.
  EXPECT_EQ(images, (std::vector<int>{4, 7, 1, 0, 3, 2}));
  EXPECT_EQ(SubtitleLanguageValues(settings, Form()), values);

  // No flags, or no flag the platform can name: the voice-over list without pictures.
  for (ui::fmx::Scene* scene : {static_cast<ui::fmx::Scene*>(nullptr), forms.top.get()}) {
    const auto fallback = SubtitleLanguageComboChoices(settings, scene);
    ASSERT_EQ(fallback.size(), 22u);
    EXPECT_EQ(fallback[2].text, L"German (de)");
    EXPECT_EQ(fallback[2].value, L"de");
    // An index of -1 means the entry has no picture.
    EXPECT_EQ(fallback[2].image_index, -1);
  }
  settings.display_names.clear();
  // The flags are present here, but none can be named, so the whole list falls back rather than
  // coming out empty.
  EXPECT_EQ(SubtitleLanguageComboChoices(settings, Form()).size(), 22u);
}

TEST_F(SetupFormBindingTest, TheLanguageBoxesSelectTheStoredOrSystemLanguage) {
  struct Case {
    const wchar_t* system;
    const wchar_t* sub_lang;
    const wchar_t* lector_lang;
    const wchar_t* sub_text;
    const wchar_t* lector_text;
  };
  // The two boxes use different lists: the subtitle box shows the platform's names, such as
  // "niemiecki", the voice-over box the built-in "German (de)". Codes match regardless of case,
  // and a stored display text such as "German (de)" is accepted as its code.
  const Case cases[] = {
      {L"pl", L"", L"", L"polski", L"Polish (pl)"},             // empty: the system's language
      {L"en", L"DE", L"German (de)", L"niemiecki", L"German (de)"},
      {L"en", L"xx", L"xx", L"xx", L"xx"},                      // unknown codes stay visible
      {L"en", L"ua", L"sw", L"ukrai\u0144ski", L"Swahili (sw)"},
      // Czech is in neither list: the subtitle box falls back to English, the voice-over
      // box shows the code it looked for.
      {L"cs", L"", L"", L"English (en)", L"cs"},
  };
  for (const auto& c : cases) {
    settings.language_code = c.system;
    State state;
    state.sub_lang = c.sub_lang;
    state.lector_lang = c.lector_lang;
    // The same form is refilled for each case, so a selection left from the previous case must be
    // replaced.
    ApplyStateToSetupScene(settings, state, Form());
    EXPECT_EQ(NodeText("CSubLang"), c.sub_text) << c.sub_lang;
    EXPECT_EQ(NodeText("cLectorLang"), c.lector_text) << c.lector_lang;
  }
}

TEST_F(SetupFormBindingTest, ComboValuesBecomeCodesWithAndWithoutTheForm) {
  State state;
  state.sub_lang = L"German (de)";
  state.lector_lang = L"Polish (pl)";
  // Even without a form the sync has work to do: it reduces a text such as "German (de)" to the
  // code in the parentheses.
  SyncSubtitleServiceOptions(&state, nullptr, false);
  EXPECT_EQ(state.sub_lang, L"de");
  EXPECT_EQ(state.lector_lang, L"pl");

  ApplyStateToSetupScene(settings, state, Form());
  ui::fmx::set_node_item_value(Form(), "cLectorLang", L"sv");
  // Reading the boxes takes the value of the selected item, not the text the user sees.
  SyncSubtitleServiceOptions(&state, Form(), false);
  EXPECT_EQ(state.lector_lang, L"sv");
  EXPECT_EQ(ItemValue("CSubLang"), L"de");
  EXPECT_EQ(state.sub_lang, L"de");

  // A null scene and an unknown node name both give the caller's fallback.
  EXPECT_EQ(GetSceneComboValue(nullptr, "CSubLang", L"fallback"), L"fallback");
  EXPECT_EQ(GetSceneComboValue(Form(), "NoSuchBox", L"fallback"), L"fallback");
  ui::fmx::set_node_text(Form(), "cLectorLang", L"Klingon (tlh)");  // no item: the box's text
  EXPECT_EQ(GetSceneComboValue(Form(), "cLectorLang", L"fallback"), L"Klingon (tlh)");
}

TEST_F(SetupFormBindingTest, PolishServiceGroupsShowOnlyWithSomethingPolish) {
  struct Case {
    bool polish_mode;
    const wchar_t *sel, *sub, *lector;
    bool visible;
  };
  // One reason is enough: the platform mode, the Polski interface, or Polish as subtitle or
  // voice-over language. The last two rows show that "PL" matches regardless of case and that the
  // display text counts like its code.
  const Case cases[] = {{false, L"english", L"en", L"de", false}, {true, L"english", L"en", L"de", true},
                        {false, L"Polski", L"en", L"de", true},   {false, L"english", L"PL", L"de", true},
                        {false, L"english", L"en", L"Polish (pl)", true}};
  for (const auto& c : cases) {
    State state;
    state.sel_lang = c.sel;
    state.sub_lang = c.sub;
    state.lector_lang = c.lector;
    ApplySubtitleServiceVisibility(state, Form(), c.polish_mode);
    EXPECT_EQ(Visible("GSubNapisy24"), c.visible) << c.sel << c.sub << c.lector;
    EXPECT_EQ(Visible("GSubNapi"), c.visible);
  }
  // Filling the form asks the platform whether the system is Polish.
  settings.language_code = L"pl";
  ApplyStateToSetupScene(settings, State(), Form());
  EXPECT_TRUE(Visible("GSubNapi"));
}

TEST_F(SetupFormBindingTest, WithoutAFormNothingChanges) {
  State state;
  state.skip_back_time = 9;
  // 105 lies between two slider steps, so it would become 100 if the sync rounded the record
  // without a form to read from.
  state.font_vol = 105;
  SyncGeneralOptions(&state, nullptr);
  SyncSaveOnlyOptions(&state, nullptr);
  ApplyStateToSetupScene(settings, state, nullptr);
  EXPECT_EQ(state.skip_back_time, 9);
  EXPECT_EQ(state.font_vol, 105);
  // A null record must be tolerated as well; reaching the next lines is the whole check.
  SyncGeneralOptions(nullptr, Form());
  SyncSubtitleServiceOptions(nullptr, Form(), true);
  // Halves round away from zero in both directions, which is what turns 112.5 into 113 for the
  // font size.
  EXPECT_EQ(RoundToInt(2.5), 3);
  EXPECT_EQ(RoundToInt(-2.5), -3);
  // Converting a double that is out of range or not a number to an integer is undefined in C++, so
  // the helper has to limit the one and map the other to 0.
  EXPECT_EQ(RoundToInt(1e300), INT32_MAX);
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

}  // namespace
}  // namespace player_setup::core
