/*
 * Checks two table-driven functions that take their input as arguments: routing a form action to a
 * link or folder, and building the language menu from file names. Both compare complete results,
 * so an unwanted extra entry fails as surely as a missing one.
 */
#include "core/settings_action_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using player_setup::core::SettingsActionController;
using player_setup::core::SettingsActionKind;
using player_setup::core::SettingsActionResult;
using ui::fmx::Action;
using ui::fmx::ActionKind;

Action Make(ActionKind kind, const char* name) {
  Action action;
  action.kind = kind;
  action.name = name;
  return action;
}

TEST(SettingsActionController, OnlyClicksOnTheLinkButtonsDoAnything) {
  const std::string site(player_setup::core::kMakerSiteAddress);
  ASSERT_TRUE(site.starts_with("https://"));
  ASSERT_EQ(site.find('/', 8), std::string::npos);  // the site's address has no path
  // An empty want is the default result, meaning nothing happens. It is expected for a name in
  // other letter case, an unlisted button, and a known button with an action other than a click.
  struct Case {
    ActionKind kind;
    const char* name;
    SettingsActionResult want;
  } cases[] = {
      {ActionKind::Click, "btnGoRemote", {SettingsActionKind::OpenUrl, site + "/features/tolvane-remote"}},
      {ActionKind::Click, "UrlForum", {SettingsActionKind::OpenUrl, site}},
      {ActionKind::Click, "btnLicenses", {SettingsActionKind::OpenLicenseFolder, ""}},
      {ActionKind::Click, "btngoremote", {}},
      {ActionKind::Click, "btnOK", {}},
      {ActionKind::DoubleClick, "btnGoRemote", {}},
      {ActionKind::Popup, "btnGoRemote", {}},
      {ActionKind::Change, "UrlForum", {}},
      {ActionKind::None, "btnLicenses", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SettingsActionController::Route(Make(c.kind, c.name)), c.want)
        << c.name << " kind " << static_cast<int>(c.kind);
  }
}

TEST(SettingsActionController, LanguageOptionsComeFromTranslationFileNames) {
  struct Case {
    std::vector<std::wstring> files;
    std::vector<std::wstring> want;
  } cases[] = {
      {{}, {L"Polski"}},
      {{L"english.ini", L"Deutsch.INI", L"English.ini", L"polski.ini", L"readme.txt", L".ini", L"x.inix"},
       {L"Polski", L"Deutsch", L"english"}},
      {{L"POLSKI.ini", L"Polski.ini"}, {L"Polski"}},
      // Sorted by the lower-cased form, code by code, the shorter first on a common prefix.
      {{L"portugues-br.ini", L"Zulu.ini", L"portugues.ini", L"arabic.iNi", L"a.ini"},
       {L"Polski", L"a", L"arabic", L"portugues", L"portugues-br", L"Zulu"}},
      // Only the last dot counts; names with more dots keep the earlier ones.
      {{L"my.lang.ini", L"ini", L"a.in", L"b.ini.bak", L"c. ini"}, {L"Polski", L"my.lang"}},
  };
  // Polski leads even with no files and is not listed again for its own file. Names differing only
  // in case count as one and the first spelling wins: english.ini comes before English.ini, so
  // "english" stays. A bare ".ini" has no name and is dropped.
  for (const auto& c : cases) EXPECT_EQ(SettingsActionController::BuildUiLanguageOptions(c.files), c.want);
}

}  // namespace
