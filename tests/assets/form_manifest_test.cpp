// Every name a part of the program addresses in a form file exists there, in the scene of the
// root object it is looked up in, with the kind of control its users expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/password_form_names.h"
#include "form/form_names.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/popup_menu.h"
#include "host/form_names.h"
#include "host/message_form_names.h"
#include "host/url_form_names.h"
#include "settings/language_codes.h"
#include "settings/setup_form_names.h"
#include "tests/assets/asset_scenes.h"

namespace test {
namespace {

using ui::fmx::detail::NodeKind;
namespace main_form = ui::fmx::main_form;
namespace setup_form = player_setup::core::setup_form;
namespace password_form = player_core::password_form;
namespace host_names = tl::form_names;

using Names = std::span<const std::string_view>;

// One row asks for a set of names in one scene. It holds views only, so the name tables must
// outlive it. The same scene may appear in several rows, since a panel's own manifest and a host's
// list are checked separately.
struct NodeList {
  std::string_view list;  // what the names are, for the failure message
  std::string_view file;
  std::string_view root;
  Names names;
};

// Each form's manifest, one table per root object, and the lists of the hosts that name
// controls of those forms.
const NodeList kNodeLists[] = {
    {"main form", kMainForm, main_form::kTopPanel, main_form::kTopPanelNodes},
    {"main form", kMainForm, main_form::kBottomPanel, main_form::kBottomPanelNodes},
    {"main form", kMainForm, main_form::kVolumePanel, main_form::kVolumePanelNodes},
    {"main form", kMainForm, main_form::kColorPanel, main_form::kColorPanelNodes},
    {"main form", kMainForm, main_form::kSubtitlePanel, main_form::kSubtitlePanelNodes},
    {"main form", kMainForm, main_form::kSeekHint, main_form::kSeekHintNodes},
    {"main form", kMainForm, main_form::kListPanel, main_form::kListPanelNodes},
    {"main form", kMainForm, main_form::kListPanel, main_form::kListPanelGlyphButtons},
    {"main form", kMainForm, main_form::kSubtitleNotice, main_form::kSubtitleNoticeNodes},
    {"main form", kMainForm, main_form::kVoiceOverNotice, main_form::kVoiceOverNoticeNodes},
    {"main form", kMainForm, main_form::kOsdTextPanel, main_form::kOsdTextPanelNodes},
    {"main form", kMainForm, main_form::kOsdTextColorPanel, main_form::kOsdTextColorPanelNodes},
    {"main form", kMainForm, main_form::kOsdTimePanel, main_form::kOsdTimePanelNodes},
    {"main form", kMainForm, main_form::kSpeedSizePanel, main_form::kSpeedSizePanelNodes},
    {"settings form", kSetupForm, setup_form::kSetupForm, setup_form::kSetupFormNodes},
    {"password form", kPasswordForm, password_form::kPasswordForm, password_form::kPasswordFormNodes},
    {"URL form", kUrlForm, tl::url_form::kOpenUrlDialog, tl::url_form::kUrlDialogNodes},
    {"message form", kMessageForm, tl::message_form::kGenericMessage, tl::message_form::kMessageNodes},
    {"host's enabled controls", kSetupForm, setup_form::kSetupForm, host_names::kSetupFormAllowed},
    {"host's enabled controls", kMainForm, main_form::kTopPanel, host_names::kTopBarAllowed},
    {"host's enabled controls", kMainForm, main_form::kBottomPanel, host_names::kBottomBarAllowed},
    {"host's enabled controls", kMainForm, main_form::kVolumePanel, host_names::kVolumePopupAllowed},
    {"host's enabled controls", kMessageForm, tl::message_form::kGenericMessage, host_names::kMessageBoxAllowed},
    {"host's enabled controls", kUrlForm, tl::url_form::kOpenUrlDialog, host_names::kUrlDialogAllowed},
    {"host's enabled controls", kMainForm, main_form::kSubtitleNotice, host_names::kSubtitleNoticeAllowed},
    {"host's enabled controls", kMainForm, main_form::kVoiceOverNotice, host_names::kVoiceOverNoticeAllowed},
};

// Loads scenes on demand and keeps them for the length of one test. The framework builds a new
// fixture for each test, so no scene or change to a scene passes from one test to another.
class FormManifestTest : public ::testing::Test {
 protected:
  // Returns the scene of one root, loading it on the first request and finding it by "file#root"
  // afterwards. A null result is stored as well, so a missing root stays null on later calls. The
  // fixture keeps the handle; the returned pointer must not be used after the test.
  ui::fmx::Scene* Scene(std::string_view file, std::string_view root) {
    const std::string key = std::string(file) + "#" + std::string(root);
    for (auto& [name, scene] : scenes_) {
      if (name == key) return scene.get();
    }
    scenes_.emplace_back(key, LoadAssetScene(services_, file, root));
    return scenes_.back().second.get();
  }
  // Looks a control up in the cached scene; the tests take null to mean that the name is absent.
  // The view is copied into a string first because the lookup wants a terminated C string, which a
  // view does not promise. The copy lives until the call has returned.
  ui::fmx::detail::Node* Node(std::string_view file, std::string_view root, std::string_view name) {
    return ui::fmx::detail::find_scene_node(Scene(file, root), std::string(name).c_str());
  }

  // Declared before the scenes on purpose: members are destroyed in reverse order, so the scenes
  // go first and the services they were loaded with are still there at that moment.
  AssetFormServices services_;
  std::vector<std::pair<std::string, SceneHandle>> scenes_;
};

// Appends the name of each item before those of its children, at every depth. Repeated names are
// kept, which the uniqueness test depends on, and the output is not cleared, so calls for several
// menus add up in one list.
void CollectItemNames(const std::vector<ui::fmx::detail::MenuItemDef>& items, std::vector<std::string>& out) {
  for (const auto& item : items) {
    out.push_back(item.name);
    CollectItemNames(item.children, out);
  }
}

// The expected sizes come from kFormScenes, so a form whose client size is changed must have its
// row there changed too. A missing root ends the test before its size is read.
TEST_F(FormManifestTest, EveryRootOfTheFormUiLoadsWithItsDesignSize) {
  for (const FormScene& row : kFormScenes) {
    ui::fmx::Scene* scene = Scene(row.file, row.root);
    ASSERT_NE(scene, nullptr) << row.file << " has no root " << row.root;
    EXPECT_EQ(scene->client_width, row.design_width) << row.root;
    EXPECT_EQ(scene->client_height, row.design_height) << row.root;
  }
}

// The main form's windows carry mode 1, centred on the screen, and the dialogs mode 2, centred on
// the main window. One panel stands for the whole main form here.
TEST_F(FormManifestTest, FormWindowsAreCentredOnTheMainWindowAndItOnTheScreen) {
  EXPECT_EQ(Scene(kMainForm, "PanelTopMenu")->position_mode, 1);
  // The braces deduce each pair by value, which turns the root names into plain character
  // pointers. Literals of different lengths thus give pairs of one type, as a braced list in a
  // loop needs.
  for (const auto& [file, root] : {std::pair{kSetupForm, "frmSetup"}, std::pair{kUrlForm, "OpenUrlDialog"},
                                   std::pair{kPasswordForm, "PasswordDlg"}}) {
    EXPECT_EQ(Scene(file, root)->position_mode, 2) << root;
  }
}

// The root is looked up by its own name as well as the listed ones, since it must be addressable
// like any other node of its scene. A scene that did not load stops the test, because no lookup in
// it would mean anything.
TEST_F(FormManifestTest, EveryAddressedNodeIsInTheSceneOfItsRoot) {
  for (const NodeList& list : kNodeLists) {
    ASSERT_NE(Scene(list.file, list.root), nullptr) << list.list << ": " << list.root;
    EXPECT_NE(Node(list.file, list.root, list.root), nullptr) << list.root << " of " << list.file;
    // A missing name is a non-fatal failure, so a renamed group of controls shows up in one run
    // with every list that still uses the old names.
    for (const std::string_view name : list.names) {
      EXPECT_NE(Node(list.file, list.root, name), nullptr)
          << "the " << list.list << " names " << name << " in " << list.root << " of " << list.file;
    }
  }
}

// Menus are read from the scene of the top panel, the one scene this test loads. Menus are looked
// up one by one, while item names are first gathered from all menus, so an item counts wherever it
// is nested.
TEST_F(FormManifestTest, EveryAddressedMenuAndMenuItemIsInTheMainForm) {
  ui::fmx::Scene* scene = Scene(kMainForm, main_form::kTopPanel);
  std::vector<std::string> items;
  for (const auto& menu : scene->menus) CollectItemNames(menu.items, items);
  for (const std::string_view menu : main_form::kMenus) {
    // The null third argument means that no copy of the menu is wanted, only the answer whether it
    // exists.
    EXPECT_TRUE(ui::fmx::find_popup_menu(scene, std::string(menu).c_str(), nullptr)) << "no menu " << menu;
  }
  for (const std::string_view item : main_form::kMenuItems) {
    EXPECT_TRUE(std::count(items.begin(), items.end(), item)) << "no menu item " << item;
  }
  // Filled by the lookup on the next line, which must succeed before the name is compared. The
  // form's default menu has to be the very one the program knows by name.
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
  // The insertion reports false when the name is already in the set. For the names A, B, A the
  // first two pass and the third fails, and the message gives the repeated name.
  for (const std::string& name : names) EXPECT_TRUE(seen.insert(name).second) << "two items named " << name;
  // Walks the item trees with a stack of its own instead of recursion. The order of visits does
  // not matter, as each item is judged alone. The pointers refer into the scene, which must not be
  // changed during the walk.
  std::vector<const ui::fmx::detail::MenuItemDef*> stack;
  for (const auto& menu : scene->menus) {
    for (const auto& item : menu.items) stack.push_back(&item);
  }
  while (!stack.empty()) {
    const auto* item = stack.back();
    stack.pop_back();
    // Submenu parents are held to this too, not just the leaves. An item whose text is a dash
    // passes, while one with an empty text fails.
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
  // A few codes with a region or script are given by hand; the loops add every two-letter and
  // three-letter combination. That makes 5 + 676 + 17576 = 18257 codes, most of them no real
  // language, so that no flag the mapping can give for a short code is missed.
  std::vector<std::wstring> codes = {L"pt-br", L"pt-latn-br", L"zh-tw", L"zh-hant", L"zh-hant-hk"};
  for (wchar_t a = L'a'; a <= L'z'; ++a) {
    for (wchar_t b = L'a'; b <= L'z'; ++b) {
      // The braces build the string from its characters. For a and b this gives "ab"; the
      // constructor taking a count and a character is not chosen, because a list of characters is
      // preferred.
      codes.push_back({a, b});
      for (wchar_t c = L'a'; c <= L'z'; ++c) codes.push_back({a, b, c});
    }
  }
  for (const std::wstring& code : codes) {
    const std::wstring flag = player_setup::core::TrackFlagAssetName(code);
    // An empty name means the code has no flag, so no picture is asked for. The set folds codes
    // that share a flag into one check.
    if (!flag.empty()) wanted.insert(flag);
  }
  // The combo box takes its flags from its own table and not through the mapping, so they are
  // added separately.
  for (const auto& item : player_setup::core::kLanguageComboItems) wanted.insert(std::wstring(item.flag));
  const std::set<std::wstring> present(flags.begin(), flags.end());
  for (const std::wstring& flag : wanted) EXPECT_TRUE(present.count(flag)) << "no flag picture " << std::string(flag.begin(), flag.end());
  // The set drops repeats and the list keeps them, so the sizes differ as soon as a name occurs
  // twice: three names with one repeated give 2 against 3.
  EXPECT_EQ(present.size(), flags.size()) << "a flag picture is listed twice";
  std::vector<std::wstring> manifest;
  for (const std::string_view name : setup_form::kFlagImages) manifest.emplace_back(name.begin(), name.end());
  // Compares whole lists, so order counts as well as content. A picture added to the form, removed
  // or moved needs the same change in kFlagImages. The names are widened character by character,
  // which suits plain ASCII names.
  EXPECT_EQ(flags, manifest);
  // A name in the list does not prove that its picture can be used, so each one is also fetched as
  // a bitmap.
  for (const std::wstring& flag : flags) {
    EXPECT_NE(ui::fmx::get_image_list_bitmap(setup, "ImageFlag", flag.c_str()), nullptr)
        << "flag picture " << std::string(flag.begin(), flag.end()) << " does not decode";
  }
}

TEST_F(FormManifestTest, TheServiceStatusButtonHasItsTwoPictures) {
  ui::fmx::Scene* setup = Scene(kSetupForm, "frmSetup");
  std::vector<std::wstring> names;
  ASSERT_TRUE(ui::fmx::get_image_list_names(setup, setup_form::kOnlineImageList, &names));
  // The sizes must agree before the loop, which uses one index for both lists. The comparison by
  // position also fixes the order of the pictures.
  ASSERT_EQ(names.size(), std::size(setup_form::kOnlineImages));
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], std::wstring(setup_form::kOnlineImages[i].begin(), setup_form::kOnlineImages[i].end()));
  }
  // The list can be complete and still not be the one the button draws from, so the link from the
  // button to the list is checked too.
  EXPECT_EQ(Node(kSetupForm, "frmSetup", "btnOnline")->images, setup_form::kOnlineImageList);
}

// One expectation: the control of this name, in the scene of this root, is of this kind. The file
// and root pick the scene, as the name alone does not say where to look.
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

// Unlike a wrong kind, a missing control ends the test, since its kind could not be read. Kinds
// are compared as integers so that a failure prints readable numbers, and the class name from the
// form shows what the control really is.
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
  // Two pressed steps need two pressed pictures; a width of zero would mean that the second one is
  // not there.
  EXPECT_GT(repeat->down2_image.width, 0u);
  // The snapshot choice is one radio group; the passwords are masked.
  EXPECT_EQ(Node(kSetupForm, "frmSetup", "SnapShotDest1")->parent, Node(kSetupForm, "frmSetup", "SnapShotDest2")->parent);
  // Both the parent and the group name must match, so moving one of the two buttons to another
  // panel fails the test even if the group name stays the same.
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
  // The code is used directly as the position in the image list named by the grid. Code 3
  // therefore needs at least four entries, and removing an earlier picture would shift the later
  // ones to wrong codes.
  for (const int code : {0, 1, 3}) {
    EXPECT_NE(ui::fmx::detail::image_list_bitmap_at(Scene(kMainForm, "PanelList"), grid->images, code), nullptr)
        << "glyph " << code;
  }
  // The time label is measured after every new text, and the playlist panel keeps its top-right
  // corner when the host resizes it.
  EXPECT_TRUE(Node(kMainForm, "PanelBottomMenu", "LabelTime")->auto_size);
  const auto* list = Node(kMainForm, "PanelList", "PanelList");
  // An exact comparison: a further anchor, such as the left one, fails just as a missing one does.
  EXPECT_EQ(list->anchors, ui::fmx::detail::kAnchorTop | ui::fmx::detail::kAnchorRight);
}

}  // namespace
}  // namespace test
