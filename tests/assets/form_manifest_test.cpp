// Every name a part of the program addresses in a form file exists there, in the scene of the
// root object it is looked up in, with the kind of control its users expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_names.h"
#include "core/form_names.h"
#include "form/form_names.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/popup_menu.h"
#include "host/form_names.h"
#include "lector/form_names.h"
#include "render/form_names.h"
#include "settings/form_names.h"
#include "settings/language_codes.h"
#include "subtitles/form_names.h"
#include "tests/assets/asset_scenes.h"

namespace test {
namespace {

using ui::fmx::detail::NodeKind;
namespace core_names = player_core::form_names;
namespace host_names = tl::form_names;
namespace app_names = tl::app::form_names;
namespace setup_names = player_setup::core::form_names;
namespace lector_names = player_core::lector_form_names;

using Names = std::span<const std::string_view>;

struct NodeList {
  std::string_view owner;  // the layer whose manifest it is
  std::string_view file;
  std::string_view root;
  Names names;
};

constexpr std::string_view kFormRuntimeNodes[] = {ui::fmx::form_names::kPositionSlider,
                                                  ui::fmx::form_names::kPositionSliderThumb};
constexpr std::string_view kRendererListNodes[] = {tl::skia::form_names::kListPanelGrid};

const NodeList kNodeLists[] = {
    {"form", kMainForm, "PanelBottomMenu", kFormRuntimeNodes},
    {"render", kMainForm, "PanelList", tl::skia::form_names::kListPanelGlyphButtons},
    {"render", kMainForm, "PanelList", kRendererListNodes},
    {"core", kMainForm, core_names::kTopPanel, core_names::kTopPanelNodes},
    {"core", kMainForm, core_names::kBottomPanel, core_names::kBottomPanelNodes},
    {"core", kMainForm, core_names::kVolumePanel, core_names::kVolumePanelNodes},
    {"core", kMainForm, core_names::kColorPanel, core_names::kColorPanelNodes},
    {"core", kMainForm, core_names::kSubtitlePanel, core_names::kSubtitlePanelNodes},
    {"core", kMainForm, core_names::kOsdTimePanel, core_names::kOsdTimePanelNodes},
    {"core", kMainForm, core_names::kOsdTextPanel, core_names::kOsdTextPanelNodes},
    {"core", kMainForm, core_names::kOsdTextColorPanel, core_names::kOsdTextColorPanelNodes},
    {"core", kMainForm, core_names::kSpeedSizePanel, core_names::kSpeedSizePanelNodes},
    {"core", kMainForm, core_names::kSubtitleNotice, core_names::kSubtitleNoticeNodes},
    {"core", kMainForm, core_names::kVoiceOverNotice, core_names::kVoiceOverNoticeNodes},
    {"core", kMainForm, core_names::kListPanel, core_names::kListPanelNodes},
    {"core", kPasswordForm, core_names::kPasswordForm, core_names::kPasswordFormNodes},
    {"core", kSetupForm, core_names::kSetupForm, core_names::kSetupFormNodes},
    {"settings", kSetupForm, setup_names::kSetupForm, setup_names::kSetupFormNodes},
    {"settings", kMainForm, setup_names::kColorPanel, setup_names::kColorPanelNodes},
    {"settings", kMainForm, setup_names::kBottomPanel, setup_names::kBottomPanelNodes},
    {"host", kMainForm, "PanelBottomMenu", host_names::kBottomPanelNodes},
    {"host", kMainForm, "PanelList", host_names::kListPanelNodes},
    {"host", kMainForm, "PanelJestNapi", host_names::kSubtitleNoticeNodes},
    {"host", kMainForm, "PanelJestLektor", host_names::kVoiceOverNoticeNodes},
    {"host", kMainForm, "PanelOSDText", host_names::kOsdTextNodes},
    {"host", kMainForm, "PanelOSDTime", host_names::kOsdTimeNodes},
    {"host", kMainForm, "PanelOSDTextColor", host_names::kOsdTextColorNodes},
    {"host", kMainForm, "SliderPosHint", host_names::kSeekHintNodes},
    {"host", kMessageForm, "GenericMessage", host_names::kMessageNodes},
    {"host", kUrlForm, "OpenUrlDialog", host_names::kUrlDialogNodes},
    {"host", kSetupForm, "frmSetup", host_names::kSetupFormNodes},
    {"host", kPasswordForm, "PasswordDlg", host_names::kPasswordFormNodes},
    {"host", kSetupForm, "frmSetup", host_names::kSetupFormAllowed},
    {"host", kMainForm, "PanelTopMenu", host_names::kTopBarAllowed},
    {"host", kMainForm, "PanelBottomMenu", host_names::kBottomBarAllowed},
    {"host", kMainForm, "PanelSliderVolume", host_names::kVolumePopupAllowed},
    {"host", kMessageForm, "GenericMessage", host_names::kMessageBoxAllowed},
    {"host", kUrlForm, "OpenUrlDialog", host_names::kUrlDialogAllowed},
    {"host", kMainForm, "PanelJestNapi", host_names::kSubtitleNoticeAllowed},
    {"host", kMainForm, "PanelJestLektor", host_names::kVoiceOverNoticeAllowed},
    {"app", kMainForm, app_names::kTopPanel, app_names::kTopPanelNodes},
    {"app", kMainForm, app_names::kBottomPanel, app_names::kBottomPanelNodes},
    {"app", kSetupForm, app_names::kSetupForm, app_names::kSetupFormNodes},
    {"subtitles", kMainForm, player::core::subtitle_services::form_names::kSubtitleNotice,
     player::core::subtitle_services::form_names::kSubtitleNoticeNodes},
    {"lector", kSetupForm, lector_names::kSetupForm, lector_names::kSetupFormNodes},
    {"lector", kMainForm, lector_names::kVolumePanel, lector_names::kVolumePanelNodes},
    {"lector", kMainForm, lector_names::kVoiceOverNotice, lector_names::kVoiceOverNoticeNodes},
    {"lector", kMainForm, lector_names::kSubtitleNotice, lector_names::kSubtitleNoticeNodes},
};

struct MenuList {
  std::string_view owner;
  Names menus;
  Names items;
};

const MenuList kMainFormMenuLists[] = {
    {"core", core_names::kMainFormMenus, core_names::kMainFormMenuItems},
    {"host", host_names::kMainFormMenus, host_names::kMainFormMenuItems},
    {"app", app_names::kMainFormMenus, app_names::kMainFormMenuItems},
};

class FormManifestTest : public ::testing::Test {
 protected:
  ui::fmx::Scene* Scene(std::string_view file, std::string_view root) {
    const std::string key = std::string(file) + "#" + std::string(root);
    for (auto& [name, scene] : scenes_) {
      if (name == key) return scene.get();
    }
    scenes_.emplace_back(key, LoadAssetScene(services_, file, root));
    return scenes_.back().second.get();
  }
  ui::fmx::detail::Node* Node(std::string_view file, std::string_view root, std::string_view name) {
    return ui::fmx::detail::find_scene_node(Scene(file, root), std::string(name).c_str());
  }

  AssetFormServices services_;
  std::vector<std::pair<std::string, SceneHandle>> scenes_;
};

void CollectItemNames(const std::vector<ui::fmx::detail::MenuItemDef>& items, std::vector<std::string>& out) {
  for (const auto& item : items) {
    out.push_back(item.name);
    CollectItemNames(item.children, out);
  }
}

TEST_F(FormManifestTest, EveryRootOfTheFormUiLoadsWithItsDesignSize) {
  for (const FormScene& row : kFormScenes) {
    ui::fmx::Scene* scene = Scene(row.file, row.root);
    ASSERT_NE(scene, nullptr) << row.file << " has no root " << row.root;
    EXPECT_EQ(scene->client_width, row.design_width) << row.root;
    EXPECT_EQ(scene->client_height, row.design_height) << row.root;
  }
  for (const auto& row : host_names::kPanelScenes) EXPECT_NE(Scene(row.file, row.root), nullptr) << row.root;
}

TEST_F(FormManifestTest, FormWindowsAreCentredOnTheMainWindowAndItOnTheScreen) {
  EXPECT_EQ(Scene(kMainForm, "PanelTopMenu")->position_mode, 1);
  for (const auto& [file, root] : {std::pair{kSetupForm, "frmSetup"}, std::pair{kUrlForm, "OpenUrlDialog"},
                                   std::pair{kPasswordForm, "PasswordDlg"}}) {
    EXPECT_EQ(Scene(file, root)->position_mode, 2) << root;
  }
}

TEST_F(FormManifestTest, EveryAddressedNodeIsInTheSceneOfItsRoot) {
  for (const NodeList& list : kNodeLists) {
    ASSERT_NE(Scene(list.file, list.root), nullptr) << list.owner << ": " << list.root;
    for (const std::string_view name : list.names) {
      EXPECT_NE(Node(list.file, list.root, name), nullptr)
          << list.owner << " addresses " << name << " in " << list.root << " of " << list.file;
    }
  }
}

TEST_F(FormManifestTest, EveryAddressedMenuAndMenuItemIsInTheMainForm) {
  ui::fmx::Scene* scene = Scene(kMainForm, "PanelTopMenu");
  std::vector<std::string> items;
  for (const auto& menu : scene->menus) CollectItemNames(menu.items, items);
  for (const MenuList& list : kMainFormMenuLists) {
    for (const std::string_view menu : list.menus) {
      EXPECT_TRUE(ui::fmx::find_popup_menu(scene, std::string(menu).c_str(), nullptr))
          << list.owner << " shows menu " << menu;
    }
    for (const std::string_view item : list.items) {
      EXPECT_TRUE(std::count(items.begin(), items.end(), item)) << list.owner << " uses item " << item;
    }
  }
  ui::fmx::PopupMenu fallback;
  ASSERT_TRUE(ui::fmx::get_default_popup_menu(scene, &fallback));
  EXPECT_EQ(fallback.name, ui::fmx::form_names::kDefaultPopupMenu);
}

// A translation replaces only the first item of a name, so every item of the file must have a
// name of its own; and a menu item that is not a separator must say something.
TEST_F(FormManifestTest, MenuItemNamesAreUniqueAndEveryItemHasAText) {
  ui::fmx::Scene* scene = Scene(kMainForm, "PanelTopMenu");
  std::vector<std::string> names;
  for (const auto& menu : scene->menus) CollectItemNames(menu.items, names);
  std::set<std::string> seen;
  for (const std::string& name : names) EXPECT_TRUE(seen.insert(name).second) << "two items named " << name;
  std::vector<const ui::fmx::detail::MenuItemDef*> stack;
  for (const auto& menu : scene->menus) {
    for (const auto& item : menu.items) stack.push_back(&item);
  }
  while (!stack.empty()) {
    const auto* item = stack.back();
    stack.pop_back();
    EXPECT_FALSE(item->text.empty()) << item->name;
    for (const auto& child : item->children) stack.push_back(&child);
  }
}

// The subtitle language list offers one row per flag picture, and track and search rows look
// flags up by the name the language code gives: the list must hold every such name.
TEST_F(FormManifestTest, TheFlagListHoldsEveryFlagTheLanguageCodeCanName) {
  ui::fmx::Scene* setup = Scene(kSetupForm, "frmSetup");
  std::vector<std::wstring> flags;
  ASSERT_TRUE(ui::fmx::get_image_list_names(setup, "ImageFlag", &flags));
  std::set<std::wstring> wanted;
  std::vector<std::wstring> codes = {L"pt-br", L"pt-latn-br", L"zh-tw", L"zh-hant", L"zh-hant-hk"};
  for (wchar_t a = L'a'; a <= L'z'; ++a) {
    for (wchar_t b = L'a'; b <= L'z'; ++b) {
      codes.push_back({a, b});
      for (wchar_t c = L'a'; c <= L'z'; ++c) codes.push_back({a, b, c});
    }
  }
  for (const std::wstring& code : codes) {
    const std::wstring flag = player_setup::core::TrackFlagAssetName(code);
    if (!flag.empty()) wanted.insert(flag);
  }
  for (const auto& item : player_setup::core::kLanguageComboItems) wanted.insert(std::wstring(item.flag));
  const std::set<std::wstring> present(flags.begin(), flags.end());
  for (const std::wstring& flag : wanted) EXPECT_TRUE(present.count(flag)) << "no flag picture " << std::string(flag.begin(), flag.end());
  EXPECT_EQ(present.size(), flags.size()) << "a flag picture is listed twice";
  std::vector<std::wstring> manifest;
  for (const std::string_view name : setup_names::kFlagImages) manifest.emplace_back(name.begin(), name.end());
  EXPECT_EQ(flags, manifest);
  for (const std::wstring& flag : flags) {
    EXPECT_NE(ui::fmx::get_image_list_bitmap(setup, "ImageFlag", flag.c_str()), nullptr)
        << "flag picture " << std::string(flag.begin(), flag.end()) << " does not decode";
  }
}

TEST_F(FormManifestTest, TheServiceStatusButtonHasItsTwoPictures) {
  ui::fmx::Scene* setup = Scene(kSetupForm, "frmSetup");
  std::vector<std::wstring> names;
  ASSERT_TRUE(ui::fmx::get_image_list_names(setup, std::string(lector_names::kOnlineImageList).c_str(), &names));
  ASSERT_EQ(names.size(), std::size(lector_names::kOnlineImages));
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], std::wstring(lector_names::kOnlineImages[i].begin(), lector_names::kOnlineImages[i].end()));
  }
  EXPECT_EQ(Node(kSetupForm, "frmSetup", "btnOnline")->images, lector_names::kOnlineImageList);
}

struct KindRow {
  std::string_view file;
  std::string_view root;
  std::string_view name;
  NodeKind kind;
};

// Where a part says what kind of control a name is (a check box, a value control, a grid with
// one column ...), or where its behaviour needs one (a click action, a change action).
const KindRow kKinds[] = {
    {kSetupForm, "frmSetup", "COneWindow", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CStopAfterMin", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CFullScreenStart", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CBright", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "cShowPreview", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CRemoteOn", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "cAutoStartNextFile", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CIQLoadTXT", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CSubOS", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CSubOS2", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CSubNapisy24Check", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CSubNapisy24Upl", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CSubNapiCheck", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CSubNapiKill", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "CSubNapiUpl", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "chkLectorInsertAudioTrack", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "chkLectorRebuild", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "chkLectorVoiceSample", NodeKind::CheckBox},
    {kSetupForm, "frmSetup", "SnapShotDest1", NodeKind::RadioButton},
    {kSetupForm, "frmSetup", "SnapShotDest2", NodeKind::RadioButton},
    {kSetupForm, "frmSetup", "ButtonSkipBack", NodeKind::SpinBox},
    {kSetupForm, "frmSetup", "FontVol", NodeKind::SpinBox},
    {kSetupForm, "frmSetup", "SpeechAIVolume", NodeKind::TrackBar},
    {kSetupForm, "frmSetup", "ESubOSUser", NodeKind::Edit},
    {kSetupForm, "frmSetup", "ESubOSPass", NodeKind::Edit},
    {kSetupForm, "frmSetup", "eRozoziZIUserEmail", NodeKind::Edit},
    {kSetupForm, "frmSetup", "eRozoziZIUserCode", NodeKind::Edit},
    {kSetupForm, "frmSetup", "eLectorVoiceSample", NodeKind::Edit},
    {kSetupForm, "frmSetup", "EFontName", NodeKind::ComboBox},
    {kSetupForm, "frmSetup", "CSubLang", NodeKind::ComboBox},
    {kSetupForm, "frmSetup", "cLectorLang", NodeKind::ComboBox},
    {kSetupForm, "frmSetup", "GSubNapisy24", NodeKind::GroupBox},
    {kSetupForm, "frmSetup", "GSubNapi", NodeKind::GroupBox},
    {kSetupForm, "frmSetup", "TabControl1", NodeKind::TabControl},
    {kSetupForm, "frmSetup", "TabRozoziZI", NodeKind::TabItem},
    {kSetupForm, "frmSetup", "ProgressBarRozoziZI", NodeKind::ProgressBar},
    {kSetupForm, "frmSetup", "LRozoziZIStatus", NodeKind::Label},
    {kSetupForm, "frmSetup", "btnOnline", NodeKind::Button},
    {kSetupForm, "frmSetup", "PanelWzor", NodeKind::Label},
    {kMainForm, "PanelList", "PlayListOSD", NodeKind::StringGrid},
    {kMainForm, "PanelList", "PlaylistGlyphColumn", NodeKind::GridColumn},
    {kMainForm, "PanelList", "PlaylistCheckColumn", NodeKind::GridColumn},
    {kMainForm, "PanelList", "PlaylistTitleColumn", NodeKind::GridColumn},
    {kMainForm, "PanelSliderVolume", "SliderVolume", NodeKind::TrackBar},
    {kMainForm, "PanelSliderVolume", "SliderVolumeAI", NodeKind::TrackBar},
    {kMainForm, "PanelColorControl", "SliderBright", NodeKind::TrackBar},
    {kMainForm, "PanelColorControl", "SliderContrast", NodeKind::TrackBar},
    {kMainForm, "PanelColorControl", "SliderSaturation", NodeKind::TrackBar},
    {kMainForm, "PanelSetNapisy", "NapisyWielkosc", NodeKind::TrackBar},
    {kMainForm, "PanelSetNapisy", "NapisyPoziom", NodeKind::TrackBar},
    {kMainForm, "PanelSetNapisy", "NapisyObwodka", NodeKind::TrackBar},
    {kMainForm, "PanelSetNapisy", "ColorPanelSubtitle", NodeKind::ColorPanel},
    {kMainForm, "PanelOSDTextColor", "PanelOSDTextColorPanel", NodeKind::ColorPanel},
    {kMainForm, "PanelOSDTime", "PanelOSDTimeColorPanel", NodeKind::ColorPanel},
    {kMainForm, "SliderPosHint", "SliderPosHint", NodeKind::CalloutRectangle},
    {kMainForm, "PanelBottomMenu", "BtRepeat", NodeKind::ImageButton},
    {kUrlForm, "OpenUrlDialog", "UrlEdit", NodeKind::Edit},
    {kUrlForm, "OpenUrlDialog", "UrlHistory", NodeKind::StringGrid},
    {kUrlForm, "OpenUrlDialog", "LStatus", NodeKind::Label},
    {kPasswordForm, "PasswordDlg", "Password", NodeKind::Edit},
    {kPasswordForm, "PasswordDlg", "RetypePass", NodeKind::Edit},
};

TEST_F(FormManifestTest, ControlsHaveTheKindTheirUsersExpect) {
  for (const KindRow& row : kKinds) {
    const auto* node = Node(row.file, row.root, row.name);
    ASSERT_NE(node, nullptr) << row.name;
    EXPECT_EQ(static_cast<int>(node->kind), static_cast<int>(row.kind)) << row.name << " is " << node->class_name;
  }
}

TEST_F(FormManifestTest, ControlsCarryTheStatesTheirUsersRelyOn) {
  // The repeat button steps through off, repeat one, repeat all.
  const auto* repeat = Node(kMainForm, "PanelBottomMenu", "BtRepeat");
  EXPECT_TRUE(repeat->stays_pressed);
  EXPECT_GT(repeat->down2_image.width, 0u);
  // The snapshot choice is one radio group; the passwords are masked.
  EXPECT_EQ(Node(kSetupForm, "frmSetup", "SnapShotDest1")->parent, Node(kSetupForm, "frmSetup", "SnapShotDest2")->parent);
  EXPECT_EQ(Node(kSetupForm, "frmSetup", "SnapShotDest1")->group_name,
            Node(kSetupForm, "frmSetup", "SnapShotDest2")->group_name);
  for (const auto& [file, root, name] : {std::tuple{kSetupForm, "frmSetup", "ESubOSPass"},
                                         std::tuple{kPasswordForm, "PasswordDlg", "Password"},
                                         std::tuple{kPasswordForm, "PasswordDlg", "RetypePass"}}) {
    EXPECT_TRUE(Node(file, root, name)->password) << name;
  }
  // The URL history is a grid of one column; the list panel's grid shows its glyph codes from
  // an image list with the codes 0 (back), 1 (list) and 3 (station).
  const auto* history = Node(kUrlForm, "OpenUrlDialog", "UrlHistory");
  EXPECT_EQ(history->children.size(), 1u);
  EXPECT_EQ(history->children.front()->class_name, "TStringColumn");
  const auto* grid = Node(kMainForm, "PanelList", "PlayListOSD");
  EXPECT_EQ(grid->children.size(), 3u);
  EXPECT_EQ(grid->children[0]->class_name, "TGlyphColumn");
  EXPECT_EQ(grid->children[1]->class_name, "TCheckColumn");
  EXPECT_EQ(grid->children[2]->class_name, "TStringColumn");
  for (const int code : {0, 1, 3}) {
    EXPECT_NE(ui::fmx::detail::image_list_bitmap_at(Scene(kMainForm, "PanelList"), grid->images, code), nullptr)
        << "glyph " << code;
  }
  // The time label is measured after every new text, and the playlist panel keeps its top-right
  // corner when the host resizes it.
  EXPECT_TRUE(Node(kMainForm, "PanelBottomMenu", "LabelTime")->auto_size);
  const auto* list = Node(kMainForm, "PanelList", "PanelList");
  EXPECT_EQ(list->anchors, ui::fmx::detail::kAnchorTop | ui::fmx::detail::kAnchorRight);
}

}  // namespace
}  // namespace test
