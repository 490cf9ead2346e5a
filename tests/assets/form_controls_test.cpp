// The controls of the committed forms behave as the code that routes their actions expects: a
// press and release on each gives the action of its name (a click, a popup request for the
// named menu, a slider move, a value change), and the start-up walk that disables what this
// platform does not support leaves exactly the intended controls disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/panel_presentation.h"
#include "core/playlist_panel_logic.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "form/node_lookup.h"
#include "form/pointer_input.h"
#include "form/popup_menu.h"
#include "host/form_names.h"
#include "tests/assets/asset_scenes.h"
#include "tests/assets/form_checks.h"

namespace test {
namespace {

using ui::fmx::ActionKind;
using ui::fmx::detail::Node;
using ui::fmx::detail::NodeKind;
namespace host_names = tl::form_names;

struct WalkRow {
  std::string_view file;
  std::string_view root;
  std::span<const std::string_view> allowed;
  std::vector<std::string> disabled;  // in the order the walk meets them
};

TEST(FormControls, TheStartUpWalkDisablesExactlyTheUnsupportedControls) {
  // The settings form shows the options this platform stores but does not act on, and the
  // service status, which is a display; every other scene is fully usable.
  const WalkRow rows[] = {
      {kSetupForm, "frmSetup", host_names::kSetupFormAllowed,
       {"CRemoteOn", "EFontName", "FontVol", "CIQLoadTXT", "CSubNapiKill", "CSubNapiUpl", "btnOnline"}},
      {kMainForm, "PanelTopMenu", host_names::kTopBarAllowed, {}},
      {kMainForm, "PanelBottomMenu", host_names::kBottomBarAllowed, {}},
      {kMainForm, "PanelSliderVolume", host_names::kVolumePopupAllowed, {}},
      {kMessageForm, "GenericMessage", host_names::kMessageBoxAllowed, {}},
      {kUrlForm, "OpenUrlDialog", host_names::kUrlDialogAllowed, {}},
      {kMainForm, "PanelJestNapi", host_names::kSubtitleNoticeAllowed, {}},
      {kMainForm, "PanelJestLektor", host_names::kVoiceOverNoticeAllowed, {}},
  };
  AssetFormServices services;
  for (const WalkRow& row : rows) {
    SceneHandle scene = LoadAssetScene(services, row.file, row.root);
    ASSERT_NE(scene, nullptr) << row.root;
    EXPECT_EQ(DisableUnsupported(scene.get(), row.allowed), row.disabled) << row.root;
  }
}

// A scene of the forms with every node laid out and reachable: the node to press and its
// ancestors are shown, its tab is selected, and the scene is laid out at its design size.
class Pressable {
 public:
  Pressable(std::string_view file, std::string_view root) : scene_(LoadAssetScene(services_, file, root)) {
    const FormScene* known = FindFormScene(root);
    width_ = known != nullptr ? known->design_width : 1280;
    height_ = known != nullptr ? known->design_height : 720;
  }
  ui::fmx::Scene* scene() { return scene_.get(); }

  // Press and release at the centre of the node; the action of the release (of the press for
  // a slider, which acts while it is held).
  ui::fmx::Action Press(std::string_view name) {
    Node* node = ui::fmx::detail::find_scene_node(scene_.get(), std::string(name).c_str());
    if (node == nullptr) return {};
    for (Node* n = node; n != nullptr; n = n->parent) {
      n->visible = true;
      if (n->kind == NodeKind::TabItem) ui::fmx::set_active_tab(scene_.get(), n->name.c_str());
    }
    ui::fmx::layout_scene(scene_.get(), width_, height_, 1);
    const float x = (node->rect.left + node->rect.right) / 2;
    const float y = node->kind == NodeKind::StringGrid ? node->rect.top + 16 : (node->rect.top + node->rect.bottom) / 2;
    const ui::fmx::Action down = ui::fmx::on_lbutton_down(scene_.get(), x, y, false);
    const ui::fmx::Action up = ui::fmx::on_lbutton_up(scene_.get(), x, y);
    return down.kind != ActionKind::None ? down : up;
  }

 private:
  AssetFormServices services_;
  SceneHandle scene_;
  float width_ = 0;
  float height_ = 0;
};

struct PressRow {
  std::string_view file;
  std::string_view root;
  std::string_view name;
  ActionKind kind;
  std::string_view action;  // the action's name: the node's, or the menu's for a popup
};

const PressRow kPresses[] = {
    // What the form action routing acts on in the main window's panels.
    {kMainForm, "PanelBottomMenu", "BtPlay", ActionKind::Click, "BtPlay"},
    {kMainForm, "PanelBottomMenu", "btPause", ActionKind::Click, "btPause"},
    {kMainForm, "PanelBottomMenu", "BtBack", ActionKind::Click, "BtBack"},
    {kMainForm, "PanelBottomMenu", "BtStep", ActionKind::Click, "BtStep"},
    {kMainForm, "PanelBottomMenu", "BtRepeat", ActionKind::Click, "BtRepeat"},
    {kMainForm, "PanelBottomMenu", "btNext", ActionKind::Click, "btNext"},
    {kMainForm, "PanelBottomMenu", "LabelTime", ActionKind::Click, "LabelTime"},
    {kMainForm, "PanelBottomMenu", "BtVolume", ActionKind::Click, "BtVolume"},
    {kMainForm, "PanelBottomMenu", "btSetSub", ActionKind::Click, "btSetSub"},
    {kMainForm, "PanelBottomMenu", "BtFullScreen", ActionKind::Click, "BtFullScreen"},
    {kMainForm, "PanelBottomMenu", "SliderPos", ActionKind::Slider, "SliderPos"},
    {kMainForm, "PanelBottomMenu", "BtOpen", ActionKind::Popup, "MenuOpen"},
    {kMainForm, "PanelBottomMenu", "BtOpenTXT", ActionKind::Popup, "MenuTXT"},
    {kMainForm, "PanelBottomMenu", "btSetSound", ActionKind::Popup, "PopupMenuAudioTrack"},
    {kMainForm, "PanelTopMenu", "BtMinimalize", ActionKind::Click, "BtMinimalize"},
    {kMainForm, "PanelTopMenu", "BtClose", ActionKind::Click, "BtClose"},
    {kMainForm, "PanelTopMenu", "btAlwaysOnTop", ActionKind::Click, "btAlwaysOnTop"},
    {kMainForm, "PanelTopMenu", "btAlwaysOnTopFlat", ActionKind::Click, "btAlwaysOnTopFlat"},
    {kMainForm, "PanelSliderVolume", "SliderVolume", ActionKind::Change, "SliderVolume"},
    {kMainForm, "PanelSliderVolume", "SliderVolumeAI", ActionKind::Change, "SliderVolumeAI"},
    {kMainForm, "PanelColorControl", "SliderBright", ActionKind::Change, "SliderBright"},
    {kMainForm, "PanelColorControl", "SliderContrast", ActionKind::Change, "SliderContrast"},
    {kMainForm, "PanelColorControl", "SliderSaturation", ActionKind::Change, "SliderSaturation"},
    {kMainForm, "PanelColorControl", "btColorControlReset", ActionKind::Click, "btColorControlReset"},
    {kMainForm, "PanelSetNapisy", "NapisyWielkosc", ActionKind::Change, "NapisyWielkosc"},
    {kMainForm, "PanelSetNapisy", "NapisyPoziom", ActionKind::Change, "NapisyPoziom"},
    {kMainForm, "PanelSetNapisy", "NapisyObwodka", ActionKind::Change, "NapisyObwodka"},
    {kMainForm, "PanelSetNapisy", "ColorPanelSubtitle", ActionKind::Change, "ColorPanelSubtitle"},
    {kMainForm, "PanelOSDText", "BtnSetupText", ActionKind::Click, "BtnSetupText"},
    {kMainForm, "PanelOSDText", "BtnColorText", ActionKind::Click, "BtnColorText"},
    {kMainForm, "PanelOSDTime", "BtnSetupTime", ActionKind::Click, "BtnSetupTime"},
    {kMainForm, "PanelOSDTime", "BtnColorTime", ActionKind::Click, "BtnColorTime"},
    {kMainForm, "PanelOSDTime", "PanelOSDTimeColorPanel", ActionKind::Change, "PanelOSDTimeColorPanel"},
    {kMainForm, "PanelOSDTextColor", "PanelOSDTextColorPanel", ActionKind::Change, "PanelOSDTextColorPanel"},
    {kMainForm, "PanelSpeedSize", "BtSizeUp", ActionKind::Click, "BtSizeUp"},
    {kMainForm, "PanelSpeedSize", "BtSizeDown", ActionKind::Click, "BtSizeDown"},
    {kMainForm, "PanelSpeedSize", "btShowPlayList", ActionKind::Click, "btShowPlayList"},
    {kMainForm, "PanelSpeedSize", "btShowRadio", ActionKind::Click, "btShowRadio"},
    {kMainForm, "PanelSpeedSize", "btShowSearchMovie", ActionKind::Click, "btShowSearchMovie"},
    {kMainForm, "PanelJestNapi", "btnSubDown", ActionKind::Click, "btnSubDown"},
    {kMainForm, "PanelJestLektor", "btnNarratorDown", ActionKind::Click, "btnNarratorDown"},
    {kMainForm, "PanelList", "PlaylistAdd", ActionKind::Popup, "MenuPlaylistAdd"},
    {kMainForm, "PanelList", "PlaylistRemove", ActionKind::Click, "PlaylistRemove"},
    {kMainForm, "PanelList", "PlaylistClear", ActionKind::Click, "PlaylistClear"},
    {kMainForm, "PanelList", "PlaylistSave", ActionKind::Click, "PlaylistSave"},
    {kMainForm, "PanelList", "PlaylistPrev", ActionKind::Click, "PlaylistPrev"},
    {kMainForm, "PanelList", "PlaylistPlay", ActionKind::Click, "PlaylistPlay"},
    {kMainForm, "PanelList", "PlaylistNext", ActionKind::Click, "PlaylistNext"},
    // The settings form's links and the voice-over tab's buttons and boxes.
    {kSetupForm, "frmSetup", "btnGoRemote", ActionKind::Click, "btnGoRemote"},
    {kSetupForm, "frmSetup", "UrlForum", ActionKind::Click, "UrlForum"},
    {kSetupForm, "frmSetup", "btnLicenses", ActionKind::Click, "btnLicenses"},
    {kSetupForm, "frmSetup", "btnRozoziZIGet", ActionKind::Click, "btnRozoziZIGet"},
    {kSetupForm, "frmSetup", "btnRozoziZITest", ActionKind::Click, "btnRozoziZITest"},
    {kSetupForm, "frmSetup", "btnRozoziZICheck", ActionKind::Click, "btnRozoziZICheck"},
    {kSetupForm, "frmSetup", "btnRozoziZIMyVoice", ActionKind::Click, "btnRozoziZIMyVoice"},
    {kSetupForm, "frmSetup", "chkLectorRebuild", ActionKind::Click, "chkLectorRebuild"},
    {kSetupForm, "frmSetup", "chkLectorVoiceSample", ActionKind::Click, "chkLectorVoiceSample"},
    {kSetupForm, "frmSetup", "SpeechAIVolume", ActionKind::Change, "SpeechAIVolume"},
    {kSetupForm, "frmSetup", "CSubLang", ActionKind::Popup, "__combo:CSubLang"},
    {kSetupForm, "frmSetup", "cLectorLang", ActionKind::Popup, "__combo:cLectorLang"},
    // The dialogs.
    {kUrlForm, "OpenUrlDialog", "BtClearHistory", ActionKind::Click, "BtClearHistory"},
    {kUrlForm, "OpenUrlDialog", "BtCancel", ActionKind::Click, "BtCancel"},
    {kUrlForm, "OpenUrlDialog", "BtEnqueue", ActionKind::Click, "BtEnqueue"},
    {kUrlForm, "OpenUrlDialog", "BtPlay", ActionKind::Click, "BtPlay"},
    {kMessageForm, "GenericMessage", "ConfirmAccept", ActionKind::Click, "ConfirmAccept"},
    {kMessageForm, "GenericMessage", "ConfirmCancel", ActionKind::Click, "ConfirmCancel"},
    {kPasswordForm, "PasswordDlg", "BtOK", ActionKind::Click, "BtOK"},
    {kPasswordForm, "PasswordDlg", "BtCancel", ActionKind::Click, "BtCancel"},
};

TEST(FormControls, EveryRoutedControlAnswersAPressWithItsAction) {
  for (const PressRow& row : kPresses) {
    Pressable form(row.file, row.root);
    ASSERT_NE(form.scene(), nullptr) << row.root;
    if (row.name == "CSubLang") ui::fmx::set_node_items(form.scene(), "CSubLang", {L"Polski", L"English"});
    const ui::fmx::Action action = form.Press(row.name);
    EXPECT_EQ(static_cast<int>(action.kind), static_cast<int>(row.kind)) << row.name;
    EXPECT_EQ(action.name, row.action) << row.name;
    if (row.kind == ActionKind::Popup && !row.action.starts_with("__combo:")) {
      EXPECT_TRUE(ui::fmx::find_popup_menu(form.scene(), std::string(row.action).c_str(), nullptr)) << row.action;
    }
  }
}

TEST(FormControls, ARowOfTheListsAnswersAPressWithItsIndex) {
  for (const auto& [file, root, grid] : {std::tuple{kMainForm, "PanelList", "PlayListOSD"},
                                         std::tuple{kUrlForm, "OpenUrlDialog", "UrlHistory"}}) {
    Pressable form(file, root);
    ASSERT_NE(form.scene(), nullptr);
    ui::fmx::set_string_grid_rows(form.scene(), grid, {{L"0", L"a"}, {L"1", L"b"}}, -1);
    const ui::fmx::Action action = form.Press(grid);
    EXPECT_EQ(static_cast<int>(action.kind), static_cast<int>(ActionKind::Click)) << grid;
    EXPECT_EQ(action.name, grid);
    EXPECT_EQ(action.value, 0) << grid;
  }
}

TEST(FormControls, TheRepeatButtonStepsThroughItsThreeStates) {
  Pressable form(kMainForm, "PanelBottomMenu");
  bool pressed = false;
  bool second = false;
  const std::pair<bool, bool> expected[] = {{true, false}, {true, true}, {false, false}};
  for (const auto& [want_pressed, want_second] : expected) {
    form.Press("BtRepeat");
    ASSERT_TRUE(ui::fmx::get_node_button_state(form.scene(), "BtRepeat", &pressed, &second));
    EXPECT_EQ(pressed, want_pressed);
    EXPECT_EQ(second, want_second);
  }
}

// The host sizes the list panel's columns and places its navigation buttons for every width;
// the columns fill the grid and the buttons stay inside the toolbar and clear of the others.
TEST(FormControls, TheListPanelsColumnsAndButtonsFitEveryPanelWidth) {
  for (const float width : {255.0f, 400.0f, 900.0f}) {
    Pressable form(kMainForm, "PanelList");
    ui::fmx::Scene* scene = form.scene();
    ui::fmx::layout_scene(scene, 1280, 720, 1);
    ui::fmx::set_node_size(scene, "PanelList", width, 500);
    ui::fmx::layout_scene(scene, 1280, 720, 1);
    player_core::ApplyPlaylistPanelLayout(scene, 1, true);
    ui::fmx::layout_scene(scene, 1280, 720, 1);
    float gl, gt, gr, gb, tl, tt, tr, tb;
    ASSERT_TRUE(ui::fmx::get_node_bounds(scene, "PlayListOSD", &gl, &gt, &gr, &gb));
    ASSERT_TRUE(ui::fmx::get_node_bounds(scene, "PlaylistToolbar", &tl, &tt, &tr, &tb));
    const Node* title = ui::fmx::detail::find_scene_node(scene, "PlaylistTitleColumn");
    EXPECT_NEAR(24 + 24 + title->width + 22, gr - gl, 0.5) << width;
    float previous_right = 0;
    for (const char* name : {"PlaylistAdd", "PlaylistRemove", "PlaylistClear", "PlaylistSave",
                             "PlaylistToolbarSeparator", "PlaylistPrev", "PlaylistPlay", "PlaylistNext"}) {
      float l, t, r, b;
      ASSERT_TRUE(ui::fmx::get_node_bounds(scene, name, &l, &t, &r, &b)) << name;
      EXPECT_GE(l, previous_right) << name << " at width " << width;
      EXPECT_GE(l, tl) << name;
      EXPECT_LE(r, tr) << name << " at width " << width;
      EXPECT_GE(t, tt) << name;
      EXPECT_LE(b, tb) << name;
      previous_right = r;
    }
  }
}

// No two controls or texts of a form cover each other, on any tab of the settings form and in
// every panel of the main window as designed.
TEST(FormControls, NoTwoControlsOfAFormOverlap) {
  AssetFormServices services;
  for (const FormScene& row : kFormScenes) {
    SceneHandle scene = LoadAssetScene(services, row);
    ASSERT_NE(scene, nullptr) << row.root;
    std::vector<std::string> tabs = {""};
    if (row.root == "frmSetup") {
      tabs = {"TabGeneral", "TabSubtitles", "TabSubtitleServices", "TabRozoziZI", "TabAbout"};
    }
    for (const std::string& tab : tabs) {
      ui::fmx::layout_scene(scene.get(), row.design_width, row.design_height, 1);
      if (!tab.empty()) ui::fmx::set_active_tab(scene.get(), tab.c_str());
      for (const std::string& problem : OverlappingNodes(scene.get())) {
        ADD_FAILURE() << row.root << " " << tab << ": " << problem;
      }
    }
  }
}

// The bars of the main window hold every control without overlap from the smallest window the
// aspect lock allows up to a large screen, with the time label placed as the player places it
// and with the top bar changed for native window buttons as the application does at start.
TEST(FormControls, TheBarsFitEveryWindowSize) {
  AssetFormServices services;
  const std::pair<float, float> sizes[] = {{450, 330}, {587, 330}, {704, 396}, {1920, 1080}};
  for (const auto& [width, height] : sizes) {
    for (const bool native_buttons : {false, true}) {
      SceneHandle top = LoadAssetScene(services, kMainForm, "PanelTopMenu");
      SceneHandle bottom = LoadAssetScene(services, kMainForm, "PanelBottomMenu");
      if (native_buttons) {
        for (const char* name : {"BtClose", "BtMinimalize", "btAlwaysOnTop"}) {
          ui::fmx::set_node_visible(top.get(), name, false);
          ui::fmx::set_node_align(top.get(), name, "None");
        }
        ui::fmx::set_node_align(top.get(), "btAlwaysOnTopFlat", "Right");
        ui::fmx::set_node_visible(top.get(), "btAlwaysOnTopFlat", true);
        ui::fmx::set_node_align(top.get(), "MacWindowControlsSpace", "Left");
        ui::fmx::set_node_visible(top.get(), "MacWindowControlsSpace", true);
      }
      ui::fmx::layout_scene(top.get(), width, height, 1);
      ui::fmx::layout_scene(bottom.get(), width, height, 1);
      player::core::playback_presentation::PlaybackPanels().ShowBottom(bottom.get(), true, false, 0.5, 0,
                                                                       {3599000, 3600000, 1000}, L"");
      for (ui::fmx::Scene* scene : {top.get(), bottom.get()}) {
        for (const std::string& problem : OverlappingNodes(scene)) {
          ADD_FAILURE() << width << "x" << height << (native_buttons ? " native: " : ": ") << problem;
        }
        std::vector<Node*> stack = {scene->root.get()};
        while (!stack.empty()) {
          Node* node = stack.back();
          stack.pop_back();
          if (!node->visible) continue;
          EXPECT_TRUE(node->rect.left >= 0 && node->rect.right <= width && node->rect.top >= 0 &&
                      node->rect.bottom <= height)
              << node->name << " leaves the " << width << "x" << height << " window";
          for (auto& child : node->children) stack.push_back(child.get());
        }
      }
    }
  }
}

// The position slider's thumb sits on its track's middle line wherever it stands, at every
// display scale: a thumb placed by its design offset alone hung below the line.
TEST(FormControls, ThePositionThumbSitsOnItsTrackAtEveryScale) {
  for (const float scale : {1.0f, 1.5f, 2.0f}) {
    for (const double ratio : {0.0, 0.6, 1.0}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", ratio " << ratio);
      AssetFormServices services;
      SceneHandle scene = LoadAssetScene(services, kMainForm, "PanelBottomMenu");
      ASSERT_NE(scene, nullptr);
      ui::fmx::set_slider_ratio(scene.get(), ratio);
      ui::fmx::layout_scene(scene.get(), 1280 * scale, 80 * scale, scale);
      const Node* track = ui::fmx::detail::find_scene_node(scene.get(), "SliderPosTrack");
      const Node* thumb = ui::fmx::detail::find_scene_node(scene.get(), "Thumb");
      ASSERT_TRUE(track != nullptr && thumb != nullptr);
      EXPECT_NEAR((thumb->rect.top + thumb->rect.bottom) / 2, (track->rect.top + track->rect.bottom) / 2, 1.0f)
          << "thumb " << thumb->rect.top << ".." << thumb->rect.bottom << ", track " << track->rect.top << ".."
          << track->rect.bottom;
      EXPECT_NEAR((thumb->rect.left + thumb->rect.right) / 2,
                  track->rect.left + (track->rect.right - track->rect.left) * ratio, 1.0f);
    }
  }
}

}  // namespace
}  // namespace test
