// The committed settings form with the real settings store and Linux settings services: a
// settings file is loaded into the form, controls are changed by name as the user would, and
// the saved file holds what they show; a first start fills the form from the locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "form/node_access.h"
#include "platform/posix_settings_services.h"
#include "platform/strict_utf8.h"
#include "settings/ini_document.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "settings/subtitle_language_list.h"
#include "tests/assets/asset_scenes.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace test {
namespace {

using player_setup::core::detail::IniDocument;

std::wstring Wide(const std::filesystem::path& path) {
  return vlc_lib::platform::Utf8ToWide(path.string().c_str());
}

// The scenes the settings store is given at start-up, loaded from the committed forms.
struct StartUpScenes {
  explicit StartUpScenes(AssetFormServices& forms)
      : top(LoadAssetScene(forms, kMainForm, "PanelTopMenu")),
        bottom(LoadAssetScene(forms, kMainForm, "PanelBottomMenu")),
        setup(LoadAssetScene(forms, kSetupForm, "frmSetup")),
        color(LoadAssetScene(forms, kMainForm, "PanelColorControl")),
        list(LoadAssetScene(forms, kMainForm, "PanelList")),
        notice(LoadAssetScene(forms, kMainForm, "PanelJestNapi")) {}
  bool Load(const player::platform::SettingsServices& services, player_setup::State& state) {
    return player_setup::core::Load(services, &state, top.get(), bottom.get(), setup.get(), color.get(),
                                    list.get(), notice.get());
  }
  SceneHandle top, bottom, setup, color, list, notice;
};

class SettingsFormTest : public ::testing::Test {
 protected:
  SettingsFormTest()
      : services_(Wide(AssetsFolder()), Wide(config_.path())),
        settings_file_(config_.path() / "Tolvane" / "SettingsX.ini") {
    environment_.SetLanguage("pl_PL.UTF-8");
  }

  void WriteSettings(const std::string& text) {
    std::filesystem::create_directories(settings_file_.parent_path());
    std::ofstream(settings_file_, std::ios::binary) << text;
  }
  IniDocument Saved() {
    IniDocument document;
    EXPECT_TRUE(player_setup::core::detail::LoadIniFile(services_, Wide(settings_file_).c_str(), &document));
    return document;
  }
  static bool Checked(ui::fmx::Scene* scene, const char* name) {
    bool checked = false;
    EXPECT_TRUE(ui::fmx::get_node_checked(scene, name, &checked)) << name;
    return checked;
  }
  static double Value(ui::fmx::Scene* scene, const char* name) {
    double value = -1;
    EXPECT_TRUE(ui::fmx::get_node_value(scene, name, &value)) << name;
    return value;
  }
  static std::wstring ItemValue(ui::fmx::Scene* scene, const char* name) {
    std::wstring value;
    ui::fmx::get_node_item_value(scene, name, &value);
    return value;
  }
  static std::wstring NodeText(ui::fmx::Scene* scene, const char* name) {
    std::wstring text;
    EXPECT_TRUE(ui::fmx::get_node_text(scene, name, &text)) << name;
    return text;
  }

  ScopedEnvironment environment_;
  TempDir config_;
  player::platform::PosixSettingsServices services_;
  std::filesystem::path settings_file_;
  AssetFormServices forms_;
};

TEST_F(SettingsFormTest, ASavedFileShowsInTheFormAndTheChangedControlsAreSaved) {
  WriteSettings(
      "[General]\r\nOneWindow=true\r\nSnapShotDest=false\r\nSkipBackTime=12\r\nVolume=150\r\nBright=true\r\n"
      "repeat1=true\r\nrepeat2=true\r\nSelLang=Polski\r\n\r\n"
      "[Subtitle]\r\nFontVol=100\r\nCSubLang=de\r\nESubOSUser=jan\r\nCSubNapisy24Check=true\r\n\r\n"
      "[Lector]\r\nAITrackVolumeDiv=40\r\ncLectorLang=fr\r\n\r\n"
      "[ColorControl]\r\nBrightness=2.000000\r\n\r\n");
  player_setup::State state;
  StartUpScenes scenes(forms_);
  ASSERT_TRUE(scenes.Load(services_, state));
  ui::fmx::Scene* setup = scenes.setup.get();

  // What the file holds is what the form shows.
  EXPECT_TRUE(Checked(setup, "COneWindow"));
  EXPECT_TRUE(Checked(setup, "SnapShotDest1"));
  EXPECT_FALSE(Checked(setup, "SnapShotDest2"));
  EXPECT_EQ(Value(setup, "ButtonSkipBack"), 12);
  EXPECT_EQ(Value(setup, "FontVol"), 8);
  EXPECT_EQ(Value(setup, "SpeechAIVolume"), 110);
  EXPECT_EQ(ItemValue(setup, "CSubLang"), L"de");
  EXPECT_EQ(ItemValue(setup, "cLectorLang"), L"fr");
  EXPECT_EQ(NodeText(setup, "ESubOSUser"), L"jan");
  EXPECT_TRUE(Checked(setup, "CSubNapisy24Check"));
  EXPECT_EQ(Value(scenes.color.get(), "SliderBright"), 2);
  bool pressed = false;
  bool second = false;
  ASSERT_TRUE(ui::fmx::get_node_button_state(scenes.bottom.get(), "BtRepeat", &pressed, &second));
  EXPECT_TRUE(pressed && second);
  // The Polish service groups show for a Polish user.
  bool shown = false;
  EXPECT_TRUE(ui::fmx::get_node_visible(setup, "GSubNapi", &shown) && shown);

  // The user changes the form.
  ui::fmx::set_node_checked(setup, "COneWindow", false);
  ui::fmx::set_node_checked(setup, "SnapShotDest2", true);
  ui::fmx::set_node_value(setup, "ButtonSkipBack", 30);
  ui::fmx::set_node_value(setup, "FontVol", 10);
  ui::fmx::set_node_value(setup, "SpeechAIVolume", 100);
  ASSERT_TRUE(ui::fmx::set_node_item_value(setup, "CSubLang", L"pl"));
  ASSERT_TRUE(ui::fmx::set_node_item_value(setup, "cLectorLang", L"es"));
  ui::fmx::set_node_text(setup, "ESubOSUser", L"anna");
  ui::fmx::set_node_text(setup, "ESubOSPass", L"tajne hasło");
  ui::fmx::set_node_text(setup, "EFontName", L"DejaVu Sans");
  ui::fmx::set_node_text(setup, "eRozoziZIUserEmail", L"anna@example.pl");
  ui::fmx::set_node_text(setup, "eRozoziZIUserCode", L"1234");
  ui::fmx::set_node_checked(setup, "CSubNapisy24Check", false);
  ui::fmx::set_node_checked(setup, "chkLectorInsertAudioTrack", true);
  ui::fmx::set_node_checked(setup, "cAutoStartNextFile", false);
  ui::fmx::set_node_value(scenes.color.get(), "SliderBright", 3);
  ASSERT_TRUE(player_setup::core::Save(services_, &state, setup, scenes.color.get(), nullptr, 0, 0, false));

  const IniDocument saved = Saved();
  const struct {
    const char* section;
    const char* key;
    const wchar_t* value;
  } expected[] = {
      {"General", "OneWindow", L"false"},       {"General", "SnapShotDest", L"true"},
      {"General", "SkipBackTime", L"30"},       {"General", "AutoStartNextFile", L"false"},
      {"Subtitle", "FontVol", L"125"},          {"Subtitle", "CSubLang", L"pl"},
      {"Subtitle", "ESubOSUser", L"anna"},      {"Subtitle", "ESubOSPass", L"tajne hasło"},
      {"Subtitle", "FontFamily", L"DejaVu Sans"}, {"Subtitle", "CSubNapisy24Check", L"false"},
      {"Lector", "cLectorLang", L"es"},         {"Lector", "AITrackVolumeDiv", L"50"},
      {"Lector", "eRozoziZIUserEmail", L"anna@example.pl"}, {"Lector", "eRozoziZIUserCode", L"1234"},
      {"Lector", "cLectorInsertAudioTrack", L"true"},       {"ColorControl", "Brightness", L"3.000000"},
  };
  for (const auto& row : expected) {
    EXPECT_EQ(saved.read_string(row.section, row.key, L"(missing)"), row.value) << row.section << "/" << row.key;
  }

  // Started again, the form shows what was saved.
  player_setup::State again;
  StartUpScenes reloaded(forms_);
  ASSERT_TRUE(reloaded.Load(services_, again));
  EXPECT_FALSE(Checked(reloaded.setup.get(), "COneWindow"));
  EXPECT_TRUE(Checked(reloaded.setup.get(), "SnapShotDest2"));
  EXPECT_EQ(Value(reloaded.setup.get(), "ButtonSkipBack"), 30);
  EXPECT_EQ(Value(reloaded.setup.get(), "FontVol"), 10);
  EXPECT_EQ(ItemValue(reloaded.setup.get(), "CSubLang"), L"pl");
  EXPECT_EQ(ItemValue(reloaded.setup.get(), "cLectorLang"), L"es");
  EXPECT_EQ(Value(reloaded.setup.get(), "SpeechAIVolume"), 100);
}

// A first start on a German system: no german translation ships, so the program speaks English,
// and the subtitle and voice-over languages follow the system because the form's flag list
// and voice-over list hold German.
TEST_F(SettingsFormTest, AFirstStartChoosesItsLanguagesFromTheLocaleAndTheForm) {
  environment_.SetLanguage("de_DE.UTF-8");
  player_setup::State state;
  StartUpScenes scenes(forms_);
  ASSERT_TRUE(scenes.Load(services_, state));
  const IniDocument saved = Saved();
  EXPECT_EQ(saved.read_string("General", "SelLang", L""), L"english");
  EXPECT_EQ(saved.read_string("Subtitle", "CSubLang", L""), L"de");
  EXPECT_EQ(saved.read_string("Lector", "cLectorLang", L""), L"de");
  EXPECT_EQ(ItemValue(scenes.setup.get(), "CSubLang"), L"de");
  EXPECT_EQ(NodeText(scenes.setup.get(), "TabGeneral"), L"General");
  EXPECT_EQ(state.settings_title, L"Tolvane - Settings");
}

// The settings form is loaded only when it is first shown: a first start without it writes
// at once the file a first start with it writes.
TEST_F(SettingsFormTest, AFirstStartWithoutTheSettingsFormWritesTheFileItWouldWithIt) {
  for (const char* locale : {"cs_CZ.UTF-8", "de_DE.UTF-8", "pl_PL.UTF-8"}) {
    SCOPED_TRACE(locale);
    environment_.SetLanguage(locale);
    const auto firstStart = [&](bool withForm) {
      std::filesystem::remove_all(config_.path() / "Tolvane");
      player_setup::State state;
      player_setup::core::SettingsRead read;
      EXPECT_TRUE(player_setup::core::ReadSettings(services_, &state, &read));
      StartUpScenes scenes(forms_);
      ui::fmx::Scene* const setup = withForm ? scenes.setup.get() : nullptr;
      // As the start shows the record and then writes a first start's file.
      player_setup::core::ShowSettingsInForms(services_, &state, read, scenes.top.get(), scenes.bottom.get(), setup,
                                              scenes.color.get(), scenes.list.get(), scenes.notice.get());
      EXPECT_TRUE(player_setup::core::FirstStartWrites(read));
      EXPECT_TRUE(player_setup::core::Save(services_, &state, setup, scenes.color.get(), nullptr, 0, 0, false));
      return Saved().sections();
    };
    EXPECT_EQ(firstStart(false), firstStart(true));
  }
}

// The record is read before the forms exist: what it holds must not depend on them. Read
// alone it is the record the start-up's load with every form gives, on a first start (whose
// subtitle language comes from the settings form's flag list, which names languages the
// voice-over list lacks) and from a stored file.
TEST_F(SettingsFormTest, TheRecordReadWithoutFormsIsTheRecordLoadedWithThem) {
  const struct {
    const char* name;
    const char* locale;
    const char* stored;  // null: a first start
    const wchar_t* sub_lang;
  } cases[] = {
      {"first start, a language only the flags name", "cs_CZ.UTF-8", nullptr, L"cs"},
      {"first start, a language both lists name", "de_DE.UTF-8", nullptr, L"de"},
      {"stored file", "pl_PL.UTF-8",
       "[General]\r\nSkipBackTime=12\r\nVolume=150\r\nrepeat1=true\r\nSelLang=english\r\n\r\n"
       "[Subtitle]\r\nCSubLang=fo\r\nFontVol=100\r\n\r\n[Lector]\r\ncLectorLang=fr\r\n",
       L"fo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(config_.path() / "Tolvane");
    if (c.stored != nullptr) WriteSettings(c.stored);
    environment_.SetLanguage(c.locale);

    player_setup::State alone;
    player_setup::core::SettingsRead read;
    ASSERT_TRUE(player_setup::core::ReadSettings(services_, &alone, &read));
    EXPECT_EQ(read.stored, c.stored != nullptr);
    // Read alone, nothing is written yet: a first start writes once the forms show the record.
    EXPECT_EQ(std::filesystem::exists(settings_file_), c.stored != nullptr);

    player_setup::State loaded;
    StartUpScenes scenes(forms_);
    ASSERT_TRUE(scenes.Load(services_, loaded));
    ASSERT_TRUE(std::filesystem::exists(settings_file_));

    EXPECT_EQ(alone.sub_lang, c.sub_lang);
    IniDocument alone_keys;
    IniDocument loaded_keys;
    player_setup::core::WriteSettingsKeys(alone, alone_keys);
    player_setup::core::WriteSettingsKeys(loaded, loaded_keys);
    EXPECT_EQ(alone_keys.sections(), loaded_keys.sections());
    EXPECT_EQ(alone.translations, loaded.translations);
    EXPECT_EQ(alone.settings_title, loaded.settings_title);
    EXPECT_EQ(alone.open_media_title, loaded.open_media_title);
    // The list read from the form file is the list the loaded form offers.
    EXPECT_EQ(player_setup::core::SubtitleLanguageValuesFromFormFile(services_),
              player_setup::core::SubtitleLanguageValues(services_, scenes.setup.get()));
  }
}

}  // namespace
}  // namespace test
