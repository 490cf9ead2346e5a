// The popup menus of the main form as the media menu and the native menu bar use them: items
// stand where the code looks for them, every item is a command the decoder knows (or a
// separator, or a submenu the media menu fills), and with everything the host carries out only
// the commands this platform never offers end disabled.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/menu_command_controller.h"
#include "core/popup_menu_model.h"
#include "form/popup_menu.h"
#include "tests/assets/asset_scenes.h"

namespace test {
namespace {

using player_core::MenuCommandKind;
using ui::fmx::PopupMenu;
using ui::fmx::PopupMenuItem;

// The submenus the media menu fills before a menu opens.
const std::set<std::string> kFilledSubmenus = {"MLastOpen",      "MLangMenu",       "MstrAudio",
                                               "MstrAudio2",     "MstrVideo",       "MTXTStream",
                                               "MAudioRenderer", "MAudioRenderer2", "MVisPlugins"};

class MainMenusTest : public ::testing::Test {
 protected:
  MainMenusTest() : scene_(LoadAssetScene(services_, kMainForm, "PanelTopMenu")) {}
  PopupMenu Menu(const char* name) {
    PopupMenu menu;
    EXPECT_TRUE(ui::fmx::find_popup_menu(scene_.get(), name, &menu)) << name;
    return menu;
  }

  AssetFormServices services_;
  SceneHandle scene_;
};

const PopupMenuItem* TopLevel(const PopupMenu& menu, const std::string& name) {
  for (const auto& item : menu.items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

TEST_F(MainMenusTest, ItemsStandWhereTheCodeLooksForThem) {
  // The native menu bar takes the picture and sound submenus and four items from these menus.
  PopupMenu popup = Menu("PopupMenu");
  for (const char* name : {"MScreenMode", "MSoundMode", "MAutoResume", "MPlayList", "MFullScreen"}) {
    EXPECT_NE(player_core::popup_menu_model::FindItemByName(popup.items, name), nullptr) << name;
  }
  PopupMenu audio = Menu("PopupMenuAudioTrack");
  EXPECT_NE(player_core::popup_menu_model::FindItemByName(audio.items, "MNarrator"), nullptr);
  // Local subtitle files go before "LastTXT" among the top-level items of the subtitle menu;
  // search results go before "LastTXTOS" among the children of the OpenSubtitles submenu.
  PopupMenu subtitles = Menu("MenuTXT");
  ASSERT_NE(TopLevel(subtitles, "LastTXT"), nullptr);
  EXPECT_TRUE(TopLevel(subtitles, "LastTXT")->separator);
  const PopupMenuItem* open_subtitles = TopLevel(subtitles, "MTXTOpenSub");
  ASSERT_NE(open_subtitles, nullptr);
  std::set<std::string> children;
  for (const auto& child : open_subtitles->children) children.insert(child.name);
  EXPECT_TRUE(children.count("LastTXTOS"));
  EXPECT_TRUE(children.count("MTXTOpenSubSearch"));
  // The second copies of the audio commands belong to the audio-track menu, the first ones to the
  // picture and sound menu, so a translation reaches both.
  for (const char* name : {"MstrAudio2", "MAudioRenderer2", "MHeadphone2", "MSPDIF2", "MHDMIPassthrough2", "MBinaural2"}) {
    EXPECT_NE(player_core::popup_menu_model::FindItemByName(audio.items, name), nullptr) << name;
  }
  // The system actions after playback are one submenu of the shut-down, sleep and log-out rows.
  PopupMenuItem* system = player_core::popup_menu_model::FindItemByName(popup.items, "MCloseSystem");
  ASSERT_NE(system, nullptr);
  std::vector<std::string> actions;
  for (const auto& child : system->children) actions.push_back(child.name);
  EXPECT_EQ(actions, (std::vector<std::string>{"MCloseNormal", "MCloseForce", "MCloseHibernate", "MCloseSuspend",
                                               "MCloseLogout"}));
}

void Leaves(const std::vector<PopupMenuItem>& items, std::vector<const PopupMenuItem*>& out) {
  for (const auto& item : items) {
    if (item.children.empty()) out.push_back(&item);
    Leaves(item.children, out);
  }
}

TEST_F(MainMenusTest, EveryItemIsACommandASeparatorOrAFilledSubmenu) {
  for (const auto& menu : scene_->menus) {
    PopupMenu copy = Menu(menu.name.c_str());
    std::vector<const PopupMenuItem*> leaves;
    Leaves(copy.items, leaves);
    for (const PopupMenuItem* item : leaves) {
      if (item->separator || kFilledSubmenus.count(item->name)) continue;
      EXPECT_NE(player_core::MenuCommandController::Decode(item->name).kind, MenuCommandKind::None)
          << item->name << " of " << menu.name << " is no command";
    }
  }
}

// The kinds this platform never carries out: a digital audio output or passthrough, the
// binaural mix, audio CDs, system audio outputs, and sending subtitles to NapiProjekt.
const std::set<MenuCommandKind> kNeverOffered = {MenuCommandKind::Spdif, MenuCommandKind::HdmiPassthrough,
                                                 MenuCommandKind::Binaural, MenuCommandKind::OpenAudioCd,
                                                 MenuCommandKind::AudioOutputSystem,
                                                 MenuCommandKind::SubtitleSendNapiProjekt};

// Everything else the host offers.
std::vector<MenuCommandKind> EverythingTheHostCarriesOut() {
  std::vector<MenuCommandKind> supported;
  for (int kind = 1; kind <= static_cast<int>(MenuCommandKind::UiLanguage); ++kind) {
    if (!kNeverOffered.count(static_cast<MenuCommandKind>(kind))) supported.push_back(static_cast<MenuCommandKind>(kind));
  }
  return supported;
}

void FillSubmenus(std::vector<PopupMenuItem>& items) {
  for (auto& item : items) {
    if (kFilledSubmenus.count(item.name)) {
      item.children.push_back(player_core::popup_menu_model::detail::MakeRow<PopupMenuItem>("__recent:file:0", L"x"));
    }
    FillSubmenus(item.children);
  }
}

void Disabled(const std::vector<PopupMenuItem>& items, std::set<std::string>& out) {
  for (const auto& item : items) {
    if (!item.separator && !item.enabled) out.insert(item.name);
    Disabled(item.children, out);
  }
}

TEST_F(MainMenusTest, WithEverythingTheHostOffersOnlyTheUnofferedCommandsAreDisabled) {
  const std::set<std::string> never_offered = {"MOpenAudioCD",      "MSPDIF",    "MSPDIF2",   "MHDMIPassthrough",
                                               "MHDMIPassthrough2", "MBinaural", "MBinaural2", "MSendNapi"};
  std::set<std::string> disabled;
  for (const auto& menu : scene_->menus) {
    PopupMenu copy = Menu(menu.name.c_str());
    FillSubmenus(copy.items);
    player_core::popup_menu_model::ApplyHostCapabilities(copy.items, EverythingTheHostCarriesOut());
    Disabled(copy.items, disabled);
  }
  EXPECT_EQ(disabled, never_offered);
}

TEST_F(MainMenusTest, OutsidePolishModeTheServiceSubmenuOfNapiProjektGoes) {
  PopupMenu subtitles = Menu("MenuTXT");
  player_core::popup_menu_model::FilterPolishSubtitleServiceItems(subtitles.items, false);
  for (const char* name : {"MTxtNapisy24", "MNapiprojekt", "MTxtNapi", "MSendNapi"}) {
    EXPECT_EQ(player_core::popup_menu_model::FindItemByName(subtitles.items, name), nullptr) << name;
  }
  EXPECT_NE(player_core::popup_menu_model::FindItemByName(subtitles.items, "MTXTOpenSubSearch"), nullptr);
}

}  // namespace
}  // namespace test
