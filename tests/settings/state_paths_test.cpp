/*
 * Checks how the settings folders and file paths are worked out and stored in a State, against
 * fake services whose base paths, folders and files each test sets by hand. One call of
 * InitializePaths has to provide the settings folder, fill the path buffers and choose the
 * language folder and name. The tests then take away or lengthen one input at a time to see which
 * changes make it fail and which only leave a path empty. ResolveExistingPath gets a small buffer
 * of its own, so existence and room are tested apart.
 */
#include "settings/state_paths.h"

#include <gtest/gtest.h>

#include "tests/settings/fake_settings_services.h"

namespace player_setup::core {
namespace {

TEST(InitializePaths, MakesTheSettingsFolderFilesAndLanguageFolder) {
  test::FakeSettingsServices services;
  services.language_code = L"en";
  State state;
  state.translations["x"] = L"y";
  ASSERT_TRUE(InitializePaths(services, &state));
  EXPECT_STREQ(state.settings_dir, L"/config/Tolvane/");
  EXPECT_TRUE(services.directory_exists(L"/config/Tolvane"));
  EXPECT_STREQ(state.settings_file, L"/config/Tolvane/SettingsX.ini");
  EXPECT_STREQ(state.resume_file, L"/config/Tolvane/Autoresume.ini");
  EXPECT_STREQ(state.playlist_file, L"/config/Tolvane/PlayList.pls");
  EXPECT_STREQ(state.alt_settings_file, L"");
  EXPECT_STREQ(state.language_dir, L"/assets/Lang/");
  EXPECT_EQ(state.sel_lang, L"English");
  EXPECT_EQ(state.settings_title, L"Tolvane - Ustawienia");
  EXPECT_TRUE(state.translations.empty());

  services.folders.erase(L"/assets/Lang");  // then the folder beside the assets
  ASSERT_TRUE(InitializePaths(services, &state));
  EXPECT_STREQ(state.language_dir, L"/assets/../Lang/");
}

TEST(InitializePaths, FailsWithoutBaseOrAssetsAndNeverStoresALongPath) {
  test::FakeSettingsServices services;
  State state;
  EXPECT_FALSE(InitializePaths(services, nullptr));
  services.app_data = L"";
  EXPECT_FALSE(InitializePaths(services, &state));
  EXPECT_STREQ(state.settings_dir, L"");

  // The base has 237 characters and "/Tolvane/" adds 9, which makes 246. SettingsX.ini brings that
  // to 259 and is stored; Autoresume.ini brings it to 260 and stays empty, yet the call as a whole
  // still succeeds.
  services.app_data = L"/" + std::wstring(236, L'c');  // 246-character folder: 2 of 3 files fit
  services.folders.insert(services.app_data);
  ASSERT_TRUE(InitializePaths(services, &state));
  EXPECT_EQ(std::wstring(state.settings_file), services.app_data + L"/Tolvane/SettingsX.ini");
  EXPECT_STREQ(state.resume_file, L"");  // 260 characters: not stored
  EXPECT_EQ(std::wstring(state.playlist_file).size(), 258u);

  State too_long;
  services.app_data = L"/" + std::wstring(260, L'c');
  EXPECT_FALSE(InitializePaths(services, &too_long));

  State no_assets;
  // The base is usable again, so only the missing assets folder can make this call fail.
  services.app_data = L"/config";
  services.assets = L"/missing";
  EXPECT_FALSE(InitializePaths(services, &no_assets));
}

TEST(ResolveExistingPath, TakesTheFirstExistingFileThatFits) {
  test::FakeSettingsServices services;
  services.files[L"/b"] = "";
  wchar_t out[8] = L"x";
  EXPECT_TRUE(ResolveExistingPath(services, L"/a", L"/b", out, 8));
  EXPECT_STREQ(out, L"/b");
  EXPECT_FALSE(ResolveExistingPath(services, L"/a", L"", out, 8));
  // This file exists, but its path has 12 characters and the buffer holds 8, so it is refused
  // instead of being cut short.
  services.files[L"/longer/name"] = "";
  EXPECT_FALSE(ResolveExistingPath(services, L"/longer/name", nullptr, out, 8));
  EXPECT_FALSE(FileExistsWide(services, nullptr));
}

}  // namespace
}  // namespace player_setup::core
