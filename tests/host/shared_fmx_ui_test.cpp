// The form user interface over the committed forms in real SDL windows on a private X server:
// construction, panel rules, layout, input dispatch with events pushed through SDL's queue,
// the message box, status line, URL dialog and the overlay panels' host.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/osd_state.h"
#include "form/fmx.h"
#include "form/node.h"
#include "form/node_lookup.h"
#include "host/form_names.h"
#include "host/shared_fmx_ui.h"
#include "platform/strict_utf8.h"
#include "tests/host/shared_fmx_ui_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace test {
namespace {

namespace fn = tl::form_names;
namespace main_form = ui::fmx::main_form;
namespace message_form = tl::message_form;
namespace setup_form = player_setup::core::setup_form;
namespace url_form = tl::url_form;
using tl::SharedUiPanel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A node that the scene does not have counts as not shown, since the lookup then returns false.
bool Shown(ui::fmx::Scene* scene, const char* node) {
  bool shown = false;
  return ui::fmx::get_node_visible(scene, node, &shown) && shown;
}

// Turns a thrown message into a value to compare. Exceptions of other kinds pass through and fail
// the test; the fixed text makes a missing exception readable in the output.
std::string Error(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no exception";
}

// ---- Construction and panels ----

TEST_F(SharedFmxUiTest, StartsWithTheBarsShownAndEveryOtherPanelHidden) {
  for (const auto& [panel, scene] : ui->panels()) {
    // What the first window does not show waits for its first use.
    EXPECT_EQ(scene == nullptr, tl::SharedFmxUi::LoadsAtFirstUse(panel)) << static_cast<int>(panel);
    if (scene == nullptr) {
      EXPECT_FALSE(ui->visible(panel)) << "not loaded yet: " << static_cast<int>(panel);
    }
    // This call loads a form that waits for its first use, so the checks of the unloaded state
    // have to stand above it.
    ASSERT_NE(ui->loadedScene(panel), nullptr) << static_cast<int>(panel);
    // Once loaded, the plain lookup has to give the same scene; a second copy would split the
    // form's state.
    EXPECT_EQ(ui->scene(panel), ui->loadedScene(panel)) << "loaded once: " << static_cast<int>(panel);
    const bool bar = panel == SharedUiPanel::PanelTopMenu || panel == SharedUiPanel::PanelBottomMenu;
    EXPECT_EQ(ui->visible(panel), bar) << static_cast<int>(panel);
  }
  for (const char* node : {main_form::kPanelOSDTimeSet, main_form::kPanelOSDTimeColor}) EXPECT_FALSE(Shown(ui->osdTimeScene(), node));
  EXPECT_FALSE(Shown(ui->osdTextScene(), main_form::kPanelOSDTextSet));
  std::wstring online;
  EXPECT_TRUE(ui::fmx::get_node_text(ui->loadedScene(SharedUiPanel::SettingsForm), setup_form::kBtnOnline, &online));
  EXPECT_EQ(online, L"\u2014");
  EXPECT_FALSE(SDL_IsTextInputActive()) << "no edit field has the focus";
  // The loop above has loaded every panel by now, so the full list can be counted and indexed.
  ASSERT_EQ(ui->scenes().size(), 17u);
  EXPECT_EQ(ui->scenes()[14], ui->lectorNoticeScene()) << "11 comes before 10";
}

TEST_F(SharedFmxUiTest, DisablesTheControlsThisPlatformDoesNotSupport) {
  // The settings form, read at its first use, adds its own.
  ui->loadedScene(SharedUiPanel::SettingsForm);
  // Taking the list empties it, so a second reader finds nothing. The settings form is loaded
  // before this because its controls join the list at that time.
  const auto disabled = ui->takeDisabledControls();
  EXPECT_TRUE(ui->disabledControls().empty());
  const auto enabled = [](ui::fmx::Scene* scene, const char* name) {
    bool on = false;
    EXPECT_TRUE(ui::fmx::get_node_enabled(scene, name, &on)) << name;
    return on;
  };
  for (const char* allowed : {"TabControl1", "CSubLang", "ESubOSPass"}) {
    EXPECT_TRUE(enabled(ui->loadedScene(SharedUiPanel::SettingsForm), allowed));
  }
  for (const char* allowed : {"BtPlay", "SliderPos", "BtOpenTXT"}) EXPECT_TRUE(enabled(ui->bottomMenuScene(), allowed));
  // The names of both forms share one list, so each disabled name is held against both lists of
  // allowed controls.
  for (const std::string& name : disabled) {
    for (const std::string_view allowed : fn::kSetupFormAllowed) EXPECT_NE(name, allowed);
    for (const std::string_view allowed : fn::kBottomBarAllowed) EXPECT_NE(name, allowed);
  }
  // Guards the loops around it: over an empty list they would pass without checking anything.
  EXPECT_FALSE(disabled.empty());
  // Only controls are disabled: labels, texts and tab items never, hand-cursor nodes too.
  using K = ui::fmx::detail::NodeKind;
  for (const std::string& name : disabled) {
    const ui::fmx::detail::Node* node = nullptr;
    // The list holds bare names without their form, so the scenes are searched in order and the
    // first match is taken.
    for (ui::fmx::Scene* scene : ui->scenes()) {
      if (node == nullptr) node = ui::fmx::detail::find_scene_node(scene, name.c_str());
    }
    ASSERT_NE(node, nullptr) << name;
    EXPECT_FALSE(node->enabled) << name;
    const bool plain = node->kind == K::Label || node->kind == K::Text || node->kind == K::TabItem ||
                       node->kind == K::Other;
    // A label, text, tab item or node of the kind Other may be disabled just when it has the hand
    // cursor, as such a node can be clicked.
    EXPECT_TRUE(!plain || node->hand_cursor) << name;
  }
  bool tabs = false;
  EXPECT_TRUE(ui::fmx::get_node_enabled(ui->loadedScene(SharedUiPanel::SettingsForm), "TabRozoziZI", &tabs) && tabs) << "a tab item";
  // The scenes not listed keep every control: the colour panel's sliders stay usable.
  EXPECT_TRUE(enabled(ui->loadedScene(SharedUiPanel::PanelColorControl), "SliderBright"));
}

TEST_F(SharedFmxUiTest, RefusesWhatItCannotBuild) {
  // Without a window there is nothing to build on, and the constructor throws instead of leaving a
  // half-made object.
  EXPECT_EQ(Error([&] { tl::SharedFmxUi other(services, nullptr, AssetPath(fn::kMainFormFile), AssetPath(fn::kUrlFormFile)); }),
            "SDL: brak okna dla interfejsu FMX");
  // The main form holds no URL dialog: the one missing root object ends construction.
  EXPECT_EQ(Error([&] { tl::SharedFmxUi other(services, main, AssetPath(fn::kMainFormFile), AssetPath(fn::kMainFormFile)); }),
            "Nie można wczytać wspólnego FMX: OpenUrlDialog");
  // The top bar is drawn in the main window, so a form window cannot be bound to it.
  EXPECT_EQ(Error([&] { ui->bindFormWindow(SharedUiPanel::PanelTopMenu, main); }), "Panel nie jest osobnym formularzem FMX");
  // One bad value at a time: zero width, negative height, zero scale and a width that is not a
  // number. The last compares false with everything, so a plain test for zero or less would let it
  // through.
  for (const auto& size : {std::array<float, 3>{0, 720, 1}, {1280, -1, 1}, {1280, 720, 0}, {NAN, 720, 1}}) {
    EXPECT_EQ(Error([&] { ui->layout(size[0], size[1], size[2]); }), "SDL nie zwrócił poprawnego rozmiaru powierzchni FMX");
  }
  // A refused layout changes nothing: the width is still the one from SetUp.
  EXPECT_EQ(ui->layoutWidth(), 1280);
}

TEST_F(SharedFmxUiTest, KeepsTheColourAndSubtitlePanelsApart) {
  ui->setVisible(SharedUiPanel::PanelColorControl, true);
  EXPECT_TRUE(ui->IsColorVisible());
  ui->setVisible(SharedUiPanel::PanelSetNapisy, true);
  // Showing either panel hides the other, tested here in both directions.
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelSetNapisy));
  EXPECT_FALSE(ui->visible(SharedUiPanel::PanelColorControl));
  ui->setVisible(SharedUiPanel::PanelColorControl, true);
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelColorControl));
  EXPECT_FALSE(ui->visible(SharedUiPanel::PanelSetNapisy));
  ui->setVisible(SharedUiPanel::PanelColorControl, false);
  EXPECT_FALSE(ui->IsColorVisible());
  int drawn = 0;
  // Hidden panels are not visited, so with both side panels closed the count falls back to the top
  // and bottom bar.
  ui->forEachMainLayer([&](ui::fmx::Scene&, float, float) { ++drawn; });
  EXPECT_EQ(drawn, 2) << "the two bars";
}

TEST_F(SharedFmxUiTest, SettingsVisibilityIsItsOwnFlagAndHidesTheUrlDialog) {
  ui->setDialogVisible(true);
  EXPECT_TRUE(ui->IsVolumeVisible()) << "the URL dialog keeps the bars up";
  // Hides the form's root node behind the interface's back. The answers below must therefore come
  // from the interface's own flag and not from the node.
  ui::fmx::set_node_visible(ui->loadedScene(SharedUiPanel::SettingsForm), "frmSetup", false);
  ui->setSettingsVisible(true);
  EXPECT_TRUE(ui->visible(SharedUiPanel::SettingsForm));
  EXPECT_TRUE(ui->IsColorVisible()) << "the settings form keeps the bars up";
  // The settings form and the URL dialog are not open together; opening the first closes the
  // second.
  EXPECT_FALSE(ui->dialogVisible());
  ui->setVisible(SharedUiPanel::SettingsForm, false);
  EXPECT_FALSE(ui->visible(SharedUiPanel::SettingsForm));
}

TEST_F(SharedFmxUiTest, HidingTheTimePanelClosesItsSetupButShowingOpensNeither) {
  ui::fmx::Scene* time = ui->osdTimeScene();
  ui::fmx::set_node_visible(time, main_form::kPanelOSDTimeSet, true);
  ui::fmx::set_node_visible(time, main_form::kPanelOSDTimeColor, true);
  // Both sub-panels were opened directly in the scene, so it is this call that has to close them.
  ui->setVisible(SharedUiPanel::PanelOSDTime, false);
  EXPECT_FALSE(Shown(time, main_form::kPanelOSDTimeSet));
  EXPECT_FALSE(Shown(time, main_form::kPanelOSDTimeColor));
  ui->setVisible(SharedUiPanel::PanelOSDTime, true);
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelOSDTime));
  // Showing the panel again does not bring back the setup that was open before it was hidden.
  EXPECT_FALSE(Shown(time, main_form::kPanelOSDTimeSet));
}

TEST_F(SharedFmxUiTest, GivesTheDefaultContextMenuAndNoneUnderAModal) {
  ui::fmx::PopupMenu menu;
  ASSERT_TRUE(ui->contextMenu(640, 360, &menu));
  EXPECT_EQ(menu.name, "PopupMenu");
  ui->showMessage(L"x", false);
  // A name set beforehand shows whether a refused call writes to its output: it has to leave the
  // menu as it was.
  ui::fmx::PopupMenu untouched;
  untouched.name = "kept";
  EXPECT_FALSE(ui->contextMenu(640, 360, &untouched));
  EXPECT_EQ(untouched.name, "kept");
}

// ---- Input dispatch ----

TEST_F(SharedFmxUiTest, AClickOnPlayGivesTheBottomBarsClick) {
  const SDL_FPoint play = Centre(ui->bottomMenuScene(), main_form::kBtPlay);
  // Read as panel 3, action kind 1, node BtPlay, value 0 and column -1. Press and release together
  // give this one action.
  EXPECT_THAT(Describe(Click(main, play.x, play.y)), ElementsAre("3: 1 BtPlay 0 -1"));
  // Slid down by 40 units, the bar takes the click 40 units lower.
  ui->setPanelOffsets(0, 40);
  // The press alone yields nothing; the click is reported on the release. Dispatch gets the shift
  // as an argument, the same one the panels were given.
  EXPECT_THAT(Describe(ui->dispatch(Button(main, true, play.x, play.y + 40), 0, 40)), IsEmpty());
  EXPECT_THAT(Describe(ui->dispatch(Button(main, false, play.x, play.y + 40), 0, 40)),
              ElementsAre("3: 1 BtPlay 0 -1"));
}

TEST_F(SharedFmxUiTest, ReturnInTheAddressFieldPlaysTheUrl) {
  SDL_Window* url = MakeWindow(100, 100, 600, 268);
  ui->bindFormWindow(SharedUiPanel::OpenUrlDialog, url);
  ui->setDialogVisible(true);
  // Opening the dialog does not move the keyboard by itself here, so the test gives its window the
  // focus before it asks where text input goes.
  Focus(url);
  ui->focusUrlEdit();
  EXPECT_TRUE(ui->urlEditFocused());
  EXPECT_EQ(ui->textInputWindow(), url);
  // Return in the field gives the same action as a click on the dialog's play button, from panel
  // 0.
  EXPECT_THAT(Describe(Dispatch(KeyDown(url, SDLK_RETURN))), ElementsAre("0: 1 BtPlay 0 -1"));
  // The main window is blocked while the dialog is up.
  EXPECT_THAT(Describe(Dispatch(KeyDown(main, SDLK_RETURN))), IsEmpty());
  // With the dialog closed no window takes text any more, and Return in the main window still
  // means nothing.
  ui->setDialogVisible(false);
  EXPECT_EQ(ui->textInputWindow(), nullptr);
  EXPECT_THAT(Describe(Dispatch(KeyDown(main, SDLK_RETURN))), IsEmpty());
}

TEST_F(SharedFmxUiTest, ControlVPastesTypedTextAndBackspaceEdit) {
  SDL_Window* url = MakeWindow(100, 100, 600, 268);
  ui->bindFormWindow(SharedUiPanel::OpenUrlDialog, url);
  ui->setDialogVisible(true);
  // Puts the caret in the address field. Typing and pasting go to the focused node of the window
  // that the event names.
  ui->focusUrlEdit();
  services.clipboard = L"http://127.0.0.1/radio";
  services.clipboard_has_text = true;
  Dispatch(KeyDown(url, SDLK_v, KMOD_LGUI));  // Command is the modifier on macOS only
  EXPECT_EQ(ui->urlText(), L"");
  // SDL reports the left and right Control keys as separate bits, and the right one alone has to
  // be enough.
  Dispatch(KeyDown(url, SDLK_v, KMOD_RCTRL));
  EXPECT_EQ(ui->urlText(), L"http://127.0.0.1/radio");
  // The two bytes after the slash are the UTF-8 form of the one character U+0142.
  Dispatch(Text(url, "/\xC5\x82"));
  EXPECT_EQ(ui->urlText(), L"http://127.0.0.1/radio/\u0142");
  // Takes away a whole character, not a byte: the letter was typed as two bytes and goes with one
  // key press.
  Dispatch(KeyDown(url, SDLK_BACKSPACE));
  EXPECT_EQ(ui->urlText(), L"http://127.0.0.1/radio/");
  // The three bytes encode a surrogate, which UTF-8 does not allow. The valid x before them is not
  // typed either, because the text is checked as a whole first.
  EXPECT_EQ(Error([&] { Dispatch(Text(url, "x\xED\xA0\x80")); }), "SDL przekazał niepoprawny tekst UTF-8");
  EXPECT_EQ(ui->urlText(), L"http://127.0.0.1/radio/") << "nothing of ill-formed text is typed";
}

TEST_F(SharedFmxUiTest, DraggingThePlaylistsLeftEdgeChangesItsRatiosAndCallsBackOnce) {
  ui->setVisible(SharedUiPanel::PanelList, true);
  ui->setPlaylistPanelSizeRatios(0, 0);
  // The list's bounds are read below, so the newly shown panel needs a layout first.
  ui->layout(1280, 720, 1);
  std::vector<std::pair<float, float>> calls;
  ui->setPlaylistPanelSizeChangedCallback([&](float w, float h) { calls.emplace_back(w, h); });
  float l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui->loadedScene(SharedUiPanel::PanelList), main_form::kListPanel, &l, &t, &r, &b));
  const float y = (t + b) / 2;
  // Presses 2 units inside the left edge, which is near enough to start resizing rather than a
  // click in the list.
  EXPECT_THAT(Dispatch(Button(main, true, l + 2, y)), IsEmpty());
  EXPECT_TRUE(ui->playlistResizing());
  EXPECT_TRUE(ui->hasPointerCapture());
  Dispatch(Motion(main, l - 100, y));
  ui->layout(1280, 720, 1);  // a pass of the frame loop leaves the dragged panel alone
  float l2 = 0, r2 = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui->loadedScene(SharedUiPanel::PanelList), main_form::kListPanel, &l2, &t, &r2, &b));
  // The drag keeps the distance between pointer and edge. Gripped at l + 2 and moved to l - 100,
  // the edge ends at l - 102.
  EXPECT_NEAR(l2, l - 102, 1.0f);
  // The right edge stays in place, so the width grows by what the left edge moved.
  EXPECT_NEAR(r2, r, 0.5f);
  EXPECT_THAT(Dispatch(Button(main, false, l - 100, y)), IsEmpty());
  EXPECT_FALSE(ui->playlistResizing());
  // One call for the whole drag, and not one for each motion.
  ASSERT_EQ(calls.size(), 1u);
  // The ratio is the panel's width over the window's width of 1280, so the 102 units gained add
  // about 0.08.
  EXPECT_NEAR(calls[0].first, (r2 - l2) / 1280, 0.001f);
  EXPECT_FLOAT_EQ(ui->playlistWidthRatio(), calls[0].first);

  // A press and release without motion stores the same ratios and tells nobody.
  Dispatch(Button(main, true, l2 + 2, y));
  // The release finds the stored ratios unchanged, so the callback stays quiet.
  Dispatch(Button(main, false, l2 + 2, y));
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SharedFmxUiTest, TheOnScreenTextFontFollowsTheWheelByTwoWithinTenAndNinetySix) {
  ui->setStatusText(L"Pauza");
  ui::fmx::Scene* text = ui->osdTextScene();
  // The first press on the panel opens its setup, as its setup button would.
  const SDL_FPoint panel = Centre(text, main_form::kOsdTextPanel);
  // The match looks for the setup action among all that the press gives, because a press on the
  // panel may report more than that.
  EXPECT_THAT(Describe(Dispatch(Button(main, true, panel.x - 20, panel.y))),
              ::testing::Contains("12: 1 BtnSetupText 0 -1"));
  Dispatch(Button(main, false, panel.x - 20, panel.y));
  ASSERT_TRUE(Shown(text, main_form::kPanelOSDTextSet));
  EXPECT_THAT(Describe(Dispatch(Button(main, true, panel.x - 20, panel.y))),
              ::testing::Not(::testing::Contains("12: 1 BtnSetupText 0 -1")))
      << "its setup is open already";
  Dispatch(Button(main, false, panel.x - 20, panel.y));
  const SDL_FPoint inside = Centre(text, main_form::kOSDText);
  float size = 0;
  // A known starting size: one notch up then has to give exactly 32.
  ui::fmx::set_node_font_size(text, main_form::kOSDText, 30);
  Dispatch(Wheel(main, inside.x, inside.y, 1));
  ASSERT_TRUE(ui::fmx::get_node_font_size(text, main_form::kOSDText, &size));
  EXPECT_FLOAT_EQ(size, 32);
  // Forty steps of 2 from 32 would reach 112, so the upper limit of 96 has to stop them. The
  // centre is read anew each time because the panel moves as its text grows.
  for (int i = 0; i < 40; ++i) {
    const SDL_FPoint at = Centre(text, main_form::kOSDText);
    Dispatch(Wheel(main, at.x, at.y, 1.0f));
  }
  ui::fmx::get_node_font_size(text, main_form::kOSDText, &size);
  EXPECT_FLOAT_EQ(size, 96);
  for (int i = 0; i < 60; ++i) {
    const SDL_FPoint at = Centre(text, main_form::kOSDText);
    // The whole-number wheel value is 0 here, and just the precise one is negative. Each event
    // still counts as a full step of 2: scaled by 0.6, sixty events would take off 72 and leave
    // 24, not 10.
    Dispatch(Wheel(main, at.x, at.y, -0.6f));
  }
  ui::fmx::get_node_font_size(text, main_form::kOSDText, &size);
  EXPECT_FLOAT_EQ(size, 10);
}

TEST_F(SharedFmxUiTest, AClickOnTheVideoClosesThePlaylistAndSwallowsItsRelease) {
  ui->setVisible(SharedUiPanel::PanelList, true);
  ui->setVisible(SharedUiPanel::PanelSliderVolume, true);
  player_core::OsdState state;
  // The point lies on the bare video, outside the list, the volume slider and the bars.
  const SDL_Event press = Button(main, true, 300, 300);
  ASSERT_TRUE(ui->dismissPlaybackPanels(press, state, false));
  EXPECT_FALSE(ui->visible(SharedUiPanel::PanelList));
  EXPECT_FALSE(ui->visible(SharedUiPanel::PanelSliderVolume));
  // The press also updates the overlay's pointer state, so that logic does not work with an old
  // position.
  EXPECT_TRUE(state.pointer_inside);
  EXPECT_EQ(state.pointer_x, 300);
  // The click is not over until the button is up. Until then the place counts as taken, so the
  // release cannot act on the video.
  EXPECT_TRUE(ui->interactiveAt(300, 300, 0, 0)) << "until the release";
  EXPECT_THAT(Dispatch(Button(main, false, 300, 300)), IsEmpty());
  EXPECT_FALSE(ui->dismissPending());
  // With no panel open the call declines the press and leaves it to the other handlers.
  EXPECT_FALSE(ui->dismissPlaybackPanels(Button(main, true, 300, 300), state, false)) << "nothing left to close";
  const SDL_FPoint play = Centre(ui->bottomMenuScene(), main_form::kBtPlay);
  // A further full click works as usual, so the swallowed release left nothing behind.
  EXPECT_THAT(Describe(Click(main, play.x, play.y)), ElementsAre("3: 1 BtPlay 0 -1"));
}

TEST_F(SharedFmxUiTest, ADoubleClickOnTheVideoTogglesFullScreenButNotOnAPanel) {
  // The click count that SDL puts in the press decides; the same press with a count of 1 is
  // declined next.
  EXPECT_TRUE(ui->videoDoubleClick(Button(main, true, 640, 300, 2), 0, 0));
  EXPECT_FALSE(ui->videoDoubleClick(Button(main, true, 640, 300, 1), 0, 0));
  const SDL_FPoint play = Centre(ui->bottomMenuScene(), main_form::kBtPlay);
  // Over the play button the bar owns the press, so two fast clicks there do not switch to full
  // screen.
  EXPECT_FALSE(ui->videoDoubleClick(Button(main, true, play.x, play.y, 2), 0, 0));
}

TEST_F(SharedFmxUiTest, ModalsKeepEventsAwayFromOtherWindows) {
  SDL_Window* settings = MakeWindow(50, 50, 640, 480);
  ui->bindFormWindow(SharedUiPanel::SettingsForm, settings);
  ui->setSettingsVisible(true);
  ui->showMessage(L"Czy na pewno?", true);
  // The box belongs to the settings window while that form is open, although the main window
  // exists as well.
  EXPECT_EQ(ui->windowForPanel(SharedUiPanel::GenericMessage), settings);
  EXPECT_TRUE(ui->blocksMainInput());
  const SDL_FPoint play = Centre(ui->bottomMenuScene(), main_form::kBtPlay);
  EXPECT_THAT(Click(main, play.x, play.y), IsEmpty());
  // Motion is kept back too, so nothing in the blocked window reacts to the pointer passing over
  // it.
  EXPECT_THAT(Dispatch(Motion(main, play.x, play.y)), IsEmpty());
  // The box's buttons answer in its window, at its place and scale.
  const SDL_FPoint yes = Centre(ui->messageScene(), message_form::kConfirmAccept);
  // From the box's own units to the window: offset plus position times scale. The same sum has to
  // hold for drawing and for hits, or the buttons answer beside their picture.
  const float x = ui->messageOffsetX() + yes.x * ui->messageScale();
  const float y = ui->messageOffsetY() + yes.y * ui->messageScale();
  EXPECT_THAT(Dispatch(Wheel(settings, x, y, 1)), IsEmpty());
  EXPECT_THAT(Describe(Click(settings, x, y)), ElementsAre("1: 1 ConfirmAccept 0 -1"));
  // Rebinding the settings window closes the box shown there.
  ui->bindFormWindow(SharedUiPanel::SettingsForm, nullptr);
  EXPECT_FALSE(ui->messageVisible());
  // With no settings window bound, a later message would go to the main window.
  EXPECT_EQ(ui->windowForPanel(SharedUiPanel::GenericMessage), main);

  // The settings form is still marked as open after losing its window. It is closed here so that
  // the external modal is the one thing that blocks.
  ui->setSettingsVisible(false);
  ui->setExternalModal(true);
  EXPECT_THAT(Click(main, play.x, play.y), IsEmpty());
  ui->setExternalModal(false);
  EXPECT_THAT(Describe(Click(main, play.x, play.y)), ElementsAre("3: 1 BtPlay 0 -1"));
}

TEST_F(SharedFmxUiTest, APasswordFormInItsOwnWindowTakesKeysAndTheMessageBox) {
  SDL_Window* password = MakeWindow(80, 80, 309, 130);
  SDL_Window* settings = MakeWindow(50, 50, 640, 480);
  ui->bindFormWindow(SharedUiPanel::PasswordDlg, password);
  ui->bindFormWindow(SharedUiPanel::SettingsForm, settings);
  ui->setSettingsVisible(true);
  ui->setVisible(SharedUiPanel::PasswordDlg, true);
  const SDL_FPoint play = Centre(ui->bottomMenuScene(), main_form::kBtPlay);
  EXPECT_THAT(Click(main, play.x, play.y), IsEmpty());
  ui->showMessage(L"Złe hasło", false);
  // With the password and settings forms both open, the box goes to the password form.
  EXPECT_EQ(ui->messageWindow(), password);
  // The box of 560 x 260 wants 16 units free on each side, hence 592 and 292. 309 / 592 is about
  // 0.522 and 130 / 292 about 0.445; the smaller one fits both ways.
  EXPECT_NEAR(ui->messageScale(), std::min(309.0f / 592, 130.0f / 292), 1e-5);
}

TEST_F(SharedFmxUiTest, TabWalksThePasswordFieldsAndReturnPressesOk) {
  namespace password_form = player_core::password_form;
  SDL_Window* password = MakeWindow(80, 80, 309, 130);
  ui->bindFormWindow(SharedUiPanel::PasswordDlg, password);
  ui->setVisible(SharedUiPanel::PasswordDlg, true);
  Focus(password);
  ui::fmx::Scene* form = ui->loadedScene(SharedUiPanel::PasswordDlg);
  ASSERT_TRUE(ui::fmx::focus_node(form, password_form::kPassword));
  const auto text = [&](const char* node) {
    std::wstring value;
    ui::fmx::get_node_text(form, node, &value);
    return value;
  };
  Dispatch(Text(password, "ab"));
  // Tab moves the focus and reports no action; the text typed next shows which field it reached.
  EXPECT_THAT(Dispatch(KeyDown(password, SDLK_TAB)), IsEmpty());
  Dispatch(Text(password, "cd"));
  EXPECT_EQ(text(password_form::kPassword), L"ab");
  EXPECT_EQ(text(password_form::kRetypePass), L"cd");
  Dispatch(KeyDown(password, SDLK_TAB, KMOD_LSHIFT));
  EXPECT_TRUE(ui::fmx::is_node_focused(form, password_form::kPassword));
  Dispatch(KeyDown(password, SDLK_TAB));
  Dispatch(KeyDown(password, SDLK_TAB));
  // Two steps from the first field lead back to it, so Tab wraps round instead of stopping at the
  // last field.
  EXPECT_TRUE(ui::fmx::is_node_focused(form, password_form::kPassword)) << "two fields: round again";
  // Return presses the form's OK button from within a field, reported for panel 16.
  EXPECT_THAT(Describe(Dispatch(KeyDown(password, SDLK_RETURN))), ElementsAre("16: 1 BtOK 0 -1"));
  // A message over the form takes Return from it.
  ui->showMessage(L"Hasło zawiera znak spoza strony kodowej Windows-1250.", false);
  // The box is on top, so Return no longer reaches the form's OK button, and no action comes back
  // from it.
  EXPECT_THAT(Dispatch(KeyDown(password, SDLK_RETURN)), IsEmpty());
}

TEST_F(SharedFmxUiTest, ADoubleClickOnThePlaylistAlsoGivesTheDoubleClick) {
  ui->setVisible(SharedUiPanel::PanelList, true);
  // Enough rows to fill the list, so that the centre of the grid falls on a row and not on empty
  // space. The last argument leaves no row selected.
  ui::fmx::set_string_grid_rows(ui->loadedScene(SharedUiPanel::PanelList), "PlayListOSD",
                                std::vector<std::vector<std::wstring>>(40, {L"1", L"film.mkv", L"1:00"}), -1);
  ui->layout(1280, 720, 1);
  const SDL_FPoint grid = Centre(ui->loadedScene(SharedUiPanel::PanelList), "PlayListOSD");
  const auto press = Describe(Dispatch(Button(main, true, grid.x, grid.y, 2)));
  Dispatch(Button(main, false, grid.x, grid.y, 2));
  ASSERT_FALSE(press.empty());
  // The last action is of kind 2 from panel 9. The comparison covers just that start, as the rest
  // depends on the row that was hit.
  EXPECT_EQ(press.back().substr(0, 5), "9: 2 ") << "the double click follows the press";
  // Elsewhere a second click is an ordinary press.
  ui->setVisible(SharedUiPanel::PanelList, false);
  const SDL_FPoint play = Centre(ui->bottomMenuScene(), main_form::kBtPlay);
  Dispatch(Button(main, true, play.x, play.y, 2));
  // Off the list the count of 2 makes no difference: one ordinary click on release.
  EXPECT_THAT(Describe(Dispatch(Button(main, false, play.x, play.y, 2))), ElementsAre("3: 1 BtPlay 0 -1"));
}

TEST_F(SharedFmxUiTest, DraggingTheTimePanelStopsAtTheWindowsEdge) {
  ui->setVisible(SharedUiPanel::PanelOSDTime, true);
  ui->layout(1280, 720, 1);
  float l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui->osdTimeScene(), main_form::kOsdTimePanel, &l, &t, &r, &b));
  const float width = r - l;
  // Grips the panel 3 units inside its top left corner, which starts a drag.
  Dispatch(Button(main, true, l + 3, t + 3));
  ASSERT_TRUE(ui->osdDragActive());
  EXPECT_TRUE(Shown(ui->osdTimeScene(), main_form::kPanelOSDTimeSet)) << "a press opens the panel's setup";
  // Far beyond the window's right edge, so the panel has to stop before the pointer does.
  Dispatch(Motion(main, 5000, t + 3));
  Dispatch(Button(main, false, 5000, t + 3));
  EXPECT_FALSE(ui->osdDragActive());
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui->osdTimeScene(), main_form::kOsdTimePanel, &l, &t, &r, &b));
  // The right edge stops at the window's 1280, and the unchanged width shows that the panel was
  // held back and not squeezed.
  EXPECT_NEAR(r, 1280, 0.5f);
  EXPECT_NEAR(r - l, width, 0.5f);
}

TEST_F(SharedFmxUiTest, TheNoticesAndTheStatusLineAreSizedAfterTheirTexts) {
  // Fixed-width text: at 20 pixels every character is 10 wide.
  ui::fmx::set_node_font_size(ui->osdTextScene(), main_form::kOSDText, 20);
  // A text wider than the window wraps into the lines it takes, inside the panel.
  const struct {
    std::wstring text;
    bool set;
    float width;  // 0: as wide as the lines are, within the window's width less 16
    float height;
  } cases[] = {{L"abcde", false, 130, 38},
               {L"abcdefghijkl", true, 165, 38},
               {std::wstring(100, L'x') + L" " + std::wstring(99, L'x'), false, 0, 58},
               {L"abc " + std::wstring(150, L'y') + L" " + std::wstring(150, L'z'), true, 0, 83}};
  for (const auto& c : cases) {
    ui::fmx::set_node_visible(ui->osdTextScene(), main_form::kPanelOSDTextSet, c.set);
    ui->setStatusText(c.text);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(ui::fmx::get_node_bounds(ui->osdTextScene(), main_form::kOsdTextPanel, &l, &t, &r, &b));
    // The first case needs 5 * 10 = 50 units for its text and still gets 130, the least width of
    // the panel.
    if (c.width > 0) {
      EXPECT_NEAR(r - l, c.width, 0.5f) << c.text.size();
    } else {
      // 1280 less 16 is 1264, with half a unit of tolerance. The third case has 200 characters,
      // 2000 units in one line, so it wraps into two and grows from 38 to 58 units in height.
      EXPECT_LE(r - l, 1264.5f) << c.text.size();
      EXPECT_GT(r - l, 1000) << c.text.size();
    }
    EXPECT_NEAR(b - t, c.height, 0.5f) << c.text.size();
    float tl = 0, tt = 0, tr = 0, tb = 0;
    ASSERT_TRUE(ui::fmx::get_node_bounds(ui->osdTextScene(), main_form::kOSDText, &tl, &tt, &tr, &tb));
    // The panel and its text node are sized separately, so the test checks that the text does not
    // stick out.
    EXPECT_LE(tr, r) << "the text ends inside its panel: " << c.text.size();
    EXPECT_LE(tb, b) << c.text.size();
  }
  ui::fmx::set_node_text(ui->loadedScene(SharedUiPanel::PanelJestNapi), main_form::kBtnSubDown, std::wstring(100, L'x').c_str());
  ui->layout(200, 300, 1);
  float l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui->loadedScene(SharedUiPanel::PanelJestNapi), main_form::kSubtitleNotice, &l, &t, &r, &b));
  // The text alone would need far more than the window's 200 units, so the notice takes 200 - 16 =
  // 184 and keeps 8 free on each side.
  EXPECT_NEAR(r - l, 184, 0.5f);
  EXPECT_NEAR(b - t, 30, 0.5f);
  EXPECT_NEAR(l, 8, 0.5f);
  EXPECT_NEAR(t, 180, 0.5f);
}

// Every node's place in every scene the forms lay out, with the message box's place: what a
// pass leaves for drawing and hit tests.
std::vector<std::string> Places(const tl::SharedFmxUi& ui) {
  std::vector<std::string> places;
  // A std::function so that the lambda can call itself for the children; it captures its own
  // variable by reference.
  std::function<void(const ui::fmx::detail::Node&)> add = [&](const ui::fmx::detail::Node& node) {
    char line[256];
    // Six significant digits, so smaller differences between two layouts do not count as a change.
    // Longer lines are cut to the buffer.
    std::snprintf(line, sizeof line, "%s %g,%g %gx%g [%g %g %g %g]", node.name.c_str(), node.position_x,
                  node.position_y, node.width, node.height, node.rect.left, node.rect.top, node.rect.right,
                  node.rect.bottom);
    places.push_back(line);
    for (const auto& child : node.children) add(*child);
  };
  std::vector<ui::fmx::Scene*> scenes = ui.scenes();
  // The logo's scene is not in the list of panels, so it is added by hand.
  scenes.push_back(ui.logoScene());
  for (const ui::fmx::Scene* scene : scenes) {
    // A form that waits for its first use has no scene yet and is left out.
    if (scene != nullptr && scene->root) add(*scene->root);
  }
  places.push_back("message " + std::to_string(ui.messageScale()) + " " + std::to_string(ui.messageOffsetX()) + " " +
                   std::to_string(ui.messageOffsetY()));
  return places;
}

// A pass lays a still window out only when the size or a scene's layout revision moved (a
// time label placed anew after every layout, and rounded by it, is no new place). Either
// way the forms must stand as a full layout leaves them: a change the pass missed shows as a
// stale control. Each change is made twice, as the frame pass makes it, with a pass after
// each; then the window is still again.
TEST_F(SharedFmxUiTest, APassLaysOutWhatChangedAndLeavesTheFormsAsAFullLayoutWould) {
  struct Size {
    float width = 1280, height = 720;
  };
  using ui::fmx::Scene;
  const struct {
    const char* what;
    std::function<void(tl::SharedFmxUi&, Size&)> change;
  } cases[] = {
      {"nothing", [](tl::SharedFmxUi&, Size&) {}},
      {"the window resized", [](tl::SharedFmxUi&, Size& size) { size = {900, 506}; }},
      {"a notice's text",
       [](tl::SharedFmxUi& ui, Size&) {
         ui::fmx::set_node_text(ui.loadedScene(SharedUiPanel::PanelJestNapi), main_form::kBtnSubDown, std::wstring(40, L'x').c_str());
       }},
      {"a notice's font",
       [](tl::SharedFmxUi& ui, Size&) { ui::fmx::set_node_font_size(ui.loadedScene(SharedUiPanel::PanelJestNapi), main_form::kBtnSubDown, 30); }},
      {"the playlist shown", [](tl::SharedFmxUi& ui, Size&) { ui.setVisible(SharedUiPanel::PanelList, true); }},
      {"a playlist column hidden",
       [](tl::SharedFmxUi& ui, Size&) {
         ui::fmx::set_node_visible(ui.loadedScene(SharedUiPanel::PanelList), main_form::kPlaylistCheckColumn, false);
       }},
      {"the position slider moved", [](tl::SharedFmxUi& ui, Size&) { ui::fmx::set_slider_ratio(ui.bottomMenuScene(), 0.75); }},
      {"a control resized between passes",
       [](tl::SharedFmxUi& ui, Size&) { ui::fmx::set_node_size(ui.bottomMenuScene(), main_form::kBtPlay, 41.4f, 30.2f); }},
      {"the status line shown", [](tl::SharedFmxUi& ui, Size&) { ui.setStatusText(L"Zapisano listę odtwarzania"); }},
      {"the time label placed between layouts",
       [](tl::SharedFmxUi& ui, Size&) {
         ui::fmx::set_node_text(ui.bottomMenuScene(), main_form::kLabelTime, L"12:34");
         ui::fmx::set_node_position(ui.bottomMenuScene(), main_form::kLabelTime, 100.3f, 10.6f);
       }},
  };
  // Declared outside the loop, as is the interface, so changes add up: after the resize the later
  // cases run at 900 x 506, with the earlier texts and panels still in place.
  Size size;
  for (const auto& c : cases) {
    // A few passes let the effects of the case before settle; after them a further pass must find
    // nothing to do.
    for (int pass = 0; pass < 3; ++pass) ui->layoutIfMoved(size.width, size.height, 1);
    EXPECT_FALSE(ui->layoutIfMoved(size.width, size.height, 1)) << c.what << ": a still window laid out again";
    for (int twice = 0; twice < 2; ++twice) {
      c.change(*ui, size);
      ui->layoutIfMoved(size.width, size.height, 1);
    }
    EXPECT_FALSE(ui->layoutIfMoved(size.width, size.height, 1)) << c.what << ": laid out again once settled";
    // Taken before the full layout, which would repair whatever the passes missed.
    const std::vector<std::string> passed = Places(*ui);
    ui->layout(size.width, size.height, 1);
    const std::vector<std::string> full = Places(*ui);
    // The lists are compared entry by entry, so they need the same length first.
    ASSERT_EQ(passed.size(), full.size()) << c.what;
    std::vector<std::string> stale;
    for (size_t i = 0; i < full.size(); ++i) {
      if (passed[i] != full[i]) stale.push_back(passed[i] + " instead of " + full[i]);
    }
    EXPECT_THAT(stale, IsEmpty()) << c.what;
  }
}

// ---- Message box, status line, URL dialog ----

TEST_F(SharedFmxUiTest, TheMessageBoxIsCentredAndShrunkForItsWindow) {
  const float w = ui->messageScene()->client_width;
  const float h = ui->messageScene()->client_height;
  ASSERT_EQ(w, 560);
  ASSERT_EQ(h, 260);
  // The scale is the smallest of 1, width / 592 and height / 292. For 400 x 300 that is 400 / 592,
  // about 0.676; for 500 x 240 the height decides with about 0.822. A larger window never enlarges
  // the box.
  const struct {
    float width, height, scale;
  } cases[] = {{1280, 720, 1}, {400, 300, 400.0f / 592}, {592, 292, 1}, {500, 240, 240.0f / 292}};
  for (const auto& c : cases) {
    ui->layout(c.width, c.height, 1);
    ui->showMessage(L"Nie można otworzyć pliku.", false);
    EXPECT_NEAR(ui->messageScale(), c.scale, 1e-5) << c.width;
    EXPECT_NEAR(ui->messageOffsetX(), (c.width - c.scale * w) / 2, 1e-3) << c.width;
    EXPECT_NEAR(ui->messageOffsetY(), (c.height - c.scale * h) / 2, 1e-3) << c.width;
    // The free margin shrinks together with the box: at 400 x 300 it is 16 * 0.676, about 10.8
    // units.
    EXPECT_GE(ui->messageOffsetX(), 16 * c.scale - 1e-3) << "16 units stay free on each side";
  }
  // In the settings window the box is centred on the settings form's design size.
  SDL_Window* settings = MakeWindow(50, 50, 640, 480);
  ui->bindFormWindow(SharedUiPanel::SettingsForm, settings);
  ui->setSettingsVisible(true);
  ui->showMessage(L"x", true);
  EXPECT_EQ(ui->messageScale(), 1);
  // (640 - 560) / 2 = 40 across and (480 - 260) / 2 = 110 down.
  EXPECT_EQ(ui->messageOffsetX(), 40);
  EXPECT_EQ(ui->messageOffsetY(), 110);
}

TEST_F(SharedFmxUiTest, AConfirmationAsksTakNieAndAPlainMessageSaysOk) {
  // Reads both button texts and whether the second button is shown, so one comparison covers the
  // state of the box.
  const auto texts = [&] {
    std::wstring accept, cancel;
    ui::fmx::get_node_text(ui->messageScene(), message_form::kConfirmAccept, &accept);
    ui::fmx::get_node_text(ui->messageScene(), message_form::kConfirmCancel, &cancel);
    return std::make_tuple(accept, cancel, Shown(ui->messageScene(), message_form::kConfirmCancel));
  };
  ui->showMessage(L"Usunąć?", true);
  // No text lookup is set yet, so the built-in Polish words are used.
  EXPECT_EQ(texts(), std::make_tuple(std::wstring(L"Tak"), std::wstring(L"Nie"), true));
  ui->setTextLookup([](const player::platform::KeyedText& t) {
    return std::string(t.key) == "ConfirmYes" ? std::wstring(L"Yes") : std::wstring(L"No");
  });
  // The box is shown anew before the check, since it takes its button texts when it is shown.
  ui->showMessage(L"Delete?", true);
  EXPECT_EQ(texts(), std::make_tuple(std::wstring(L"Yes"), std::wstring(L"No"), true));
  ui->showMessage(L"Done.", false);
  // The lookup gives Yes or No for whatever key it gets, so OK cannot have come from it.
  EXPECT_EQ(std::get<0>(texts()), L"OK");
  EXPECT_FALSE(std::get<2>(texts()));
  // Hiding and showing the panel by its general switch keeps the kind of message that was last
  // set.
  ui->setVisible(SharedUiPanel::GenericMessage, false);
  ui->setVisible(SharedUiPanel::GenericMessage, true);
  EXPECT_FALSE(std::get<2>(texts())) << "shown again as it was";
  ui->closeMessage();
  EXPECT_FALSE(ui->messageVisible());
}

TEST_F(SharedFmxUiTest, TheBufferingNoticeWaits650MsAndNotWhileTheMessageBoxIsOpen) {
  ui::fmx::Scene* line = ui->osdTextScene();
  // This first call starts the wait at the injected time. The result tells whether the notice was
  // shown or taken away by the call, so it is false here.
  EXPECT_FALSE(ui->updateBufferingNotice(true, true));
  now += 649;
  EXPECT_FALSE(ui->updateBufferingNotice(true, true));
  EXPECT_FALSE(ui->visible(SharedUiPanel::PanelOSDText));
  // The limit is inclusive: 649 ms are too few and 650 are enough.
  now += 1;
  EXPECT_TRUE(ui->updateBufferingNotice(true, true));
  EXPECT_EQ(ui->statusText(), L"Czekam na dane\u2026");
  EXPECT_TRUE(Shown(line, main_form::kOsdTextPanel));
  // The wait is over, so the call takes the notice down and reports that change.
  EXPECT_TRUE(ui->updateBufferingNotice(false, true));
  EXPECT_FALSE(Shown(line, main_form::kOsdTextPanel));

  ui->showMessage(L"Błąd", false);
  EXPECT_FALSE(ui->updateBufferingNotice(true, true));
  now += 2000;
  // The wait has long passed 650 ms, but the open message box holds the notice back.
  EXPECT_FALSE(ui->updateBufferingNotice(true, true));
  EXPECT_FALSE(Shown(line, main_form::kOsdTextPanel));
  ui->closeMessage();
  // It appears with the first call after the box closes, so the time spent under the box counted
  // towards the wait.
  EXPECT_TRUE(ui->updateBufferingNotice(true, true));
  EXPECT_TRUE(Shown(line, main_form::kOsdTextPanel));

  // A status text replaces the notice, and the end of waiting leaves that text alone.
  ui->setStatusText(L"Pauza");
  EXPECT_FALSE(ui->updateBufferingNotice(false, true));
  EXPECT_EQ(ui->statusText(), L"Pauza");
}

TEST_F(SharedFmxUiTest, AnEmptyStatusTextHidesTheLine) {
  ui->setStatusText(L"Pauza");
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelOSDText));
  float l = 0, t = 0, r = 0, b = 0;
  ui::fmx::get_node_bounds(ui->osdTextScene(), main_form::kOsdTextPanel, &l, &t, &r, &b);
  // The text is short, so the panel keeps at least its smallest size of 130 x 38.
  EXPECT_GE(r - l, 130 - 0.5f);
  EXPECT_GE(b - t, 38 - 0.5f);
  ui->setStatusText(L"");
  EXPECT_FALSE(ui->visible(SharedUiPanel::PanelOSDText));
  // An empty text also ends the notice's own state, so no old wait is left over to bring the line
  // back.
  EXPECT_EQ(ui->bufferingNotice().state(), player_core::BufferingNotice::Idle);
}

TEST_F(SharedFmxUiTest, TheUrlHistoryEnablesItsClearButtonOnlyWithEntries) {
  const auto clearEnabled = [&] {
    bool on = false;
    EXPECT_TRUE(ui::fmx::get_node_enabled(ui->urlScene(), url_form::kBtClearHistory, &on));
    return on;
  };
  ui->refreshUrlHistory({});
  EXPECT_FALSE(clearEnabled());
  ui->refreshUrlHistory({L"http://127.0.0.1/a.m3u"});
  EXPECT_TRUE(clearEnabled());
  // A value the call would not give by chance, so the -1 below has to come from the grid, which
  // selects no row after a refresh.
  int row = 7;
  EXPECT_TRUE(ui::fmx::get_string_grid_row(ui->urlScene(), url_form::kUrlHistory, &row));
  EXPECT_EQ(row, -1);
  ui->clearUrlHistory();
  EXPECT_FALSE(clearEnabled());
  ui->setUrlStatus(L"Niepoprawny adres", true);
  uint32_t color = 0;
  ASSERT_TRUE(ui::fmx::get_node_text_color(ui->urlScene(), url_form::kLStatus, &color));
  EXPECT_EQ(color, 0xFFFF5A5Au);
  ui->setUrlStatus(L"", false);
  ui::fmx::get_node_text_color(ui->urlScene(), url_form::kLStatus, &color);
  // A status that is not an error gets the ordinary colour back, even when its text is empty.
  EXPECT_EQ(color, 0xFF9B9B9Bu);
}

// ---- Overlay panels ----

TEST_F(SharedFmxUiTest, HidesThePointerOnlyInFullScreenWithNothingOpen) {
  SDL_WarpMouseInWindow(main, 640, 300);
  // The pointer's arrival comes back from the X server as an event, so the test pumps until SDL
  // knows it, with a time limit.
  const auto deadline = std::chrono::steady_clock::now() + kHangBound;
  while (SDL_GetMouseFocus() != main && std::chrono::steady_clock::now() < deadline) {
    SDL_PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(SDL_GetMouseFocus(), main);
  player_core::OsdState state;
  state.pointer_inside = true;
  // The pointer last moved two seconds ago, long enough to count as idle. With playback running
  // and both bars hidden, nothing but the window mode keeps it visible at first.
  state.pointer_moved_ms = now - 2000;
  ui->setPlaybackPausedOrStopped(false);
  ui->SetPanelVisible(player_core::OsdPanel::Top, false);
  ui->SetPanelVisible(player_core::OsdPanel::Bottom, false);
  const auto hidden = [&] {
    // The update runs before the query each time, so the answer reflects the conditions set just
    // before. SDL_QUERY asks for the state without changing it.
    ui->updatePlaybackCursor(state, false);
    return SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE;
  };
  EXPECT_FALSE(hidden()) << "a window that is not full screen";
  SDL_SetWindowFullscreen(main, SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_TRUE(hidden());
  ui->updatePlaybackCursor(state, true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "forced";
  const struct {
    const char* what;
    std::function<void(bool)> set;
  } blockers[] = {
      {"playlist", [&](bool on) { ui->setVisible(SharedUiPanel::PanelList, on); }},
      {"external modal", [&](bool on) { ui->setExternalModal(on); }},
      {"message box", [&](bool on) { on ? ui->showMessage(L"x", false) : ui->closeMessage(); }},
      {"capture", [&](bool on) { ui->setDismissPending(on); }},
      {"paused", [&](bool on) { ui->setPlaybackPausedOrStopped(on); }},
  };
  // Each condition is switched on alone and off again. The pointer must come back and then vanish,
  // which proves that this condition and no leftover of another one kept it.
  for (const auto& blocker : blockers) {
    blocker.set(true);
    EXPECT_FALSE(hidden()) << blocker.what;
    blocker.set(false);
    EXPECT_TRUE(hidden()) << blocker.what;
  }
  SDL_SetWindowFullscreen(main, 0);
  EXPECT_FALSE(hidden());
}

TEST_F(SharedFmxUiTest, ATouchScreenWakesThePanelsAndATrackpadDoesNot) {
  // A reference to the fixture's device table, so that a change here alters what the interface is
  // told about the next finger.
  int& deviceType = devices.touchType;
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.windowID = SDL_GetWindowID(main);
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.5f;
  player_core::OsdState state;
  // In SDL the values 1 and 2 stand for indirect devices such as trackpads, and 0 for a touch
  // screen. Fingers on the first two must not wake the panels.
  for (const int type : {2, 1}) {
    deviceType = type;
    ui->wakePanelsForTouch(state, finger);
    EXPECT_EQ(state.top_wake_until_ms, 0u) << type;
  }
  deviceType = 0;
  finger.tfinger.x = 1.0f;  // outside [0, 1)
  ui->wakePanelsForTouch(state, finger);
  EXPECT_EQ(state.top_wake_until_ms, 0u);
  finger.tfinger.x = 0.25f;
  ui->wakePanelsForTouch(state, finger);
  // A finger at a quarter of the width is inside the window, so the panel stays awake for one
  // second: from 10000 to 11000 on the injected clock.
  EXPECT_EQ(state.top_wake_until_ms, now + 1000);

  // A fresh state, as the one above has already been woken by the finger.
  player_core::OsdState mouse;
  SDL_Event press = Button(main, true, 100, 100);
  ui->wakePanelsForTouch(mouse, press);
  EXPECT_EQ(mouse.bottom_wake_until_ms, 0u) << "a real mouse";
  // SDL marks mouse events that it makes from touches with this id. The same press now counts as a
  // touch.
  press.button.which = SDL_TOUCH_MOUSEID;
  ui->wakePanelsForTouch(mouse, press);
  EXPECT_EQ(mouse.bottom_wake_until_ms, now + 1000);
}

TEST_F(SharedFmxUiTest, AnswersTheOverlayLogicAboutItsLayers) {
  player_core::OsdRect rect;
  // Without a rectangle to fill the answer is false, although the top bar is shown at start.
  EXPECT_FALSE(ui->GetLayerRect(player_core::OsdPanel::Top, nullptr));
  ASSERT_TRUE(ui->GetLayerRect(player_core::OsdPanel::Bottom, &rect));
  EXPECT_NEAR(rect.bottom, 720, 0.5f);
  const SDL_FPoint play = Centre(ui->bottomMenuScene(), main_form::kBtPlay);
  EXPECT_TRUE(ui->IsLayerInteractiveAt(player_core::OsdInteractiveLayer::BottomMenu, play.x, play.y));
  const SDL_FPoint seek = Centre(ui->bottomMenuScene(), "SliderPos");
  EXPECT_EQ(ui->CursorForLayer(player_core::OsdInteractiveLayer::BottomMenu, seek.x, seek.y), 4) << "the hand";
  ui->showMessage(L"x", false);
  // The message box blocks the main window, so the same point that answered before is no longer
  // interactive and gets the default cursor.
  EXPECT_FALSE(ui->IsLayerInteractiveAt(player_core::OsdInteractiveLayer::BottomMenu, play.x, play.y));
  EXPECT_EQ(ui->CursorForLayer(player_core::OsdInteractiveLayer::BottomMenu, seek.x, seek.y), 0);
  ui->closeMessage();
  // A layer value given by number gets false even over the play button, where the bottom menu
  // would answer.
  EXPECT_FALSE(ui->IsLayerInteractiveAt(static_cast<player_core::OsdInteractiveLayer>(10), play.x, play.y));
  EXPECT_EQ(ui->NowMs(), now);
}

TEST_F(SharedFmxUiTest, ThePlaylistCoversTheTimePanelWhereTheyMeet) {
  ui->setVisible(SharedUiPanel::PanelOSDTime, true);
  ui->setVisible(SharedUiPanel::PanelList, true);
  ui->layout(1280, 720, 1);
  float l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui->loadedScene(SharedUiPanel::PanelList), main_form::kListPanel, &l, &t, &r, &b));
  // The time panel moved onto the list: the list takes the pointer there.
  ui::fmx::set_node_position(ui->osdTimeScene(), main_form::kOsdTimePanel, l + 20, t + 20);
  // The hit test uses laid-out rectangles, so the moved panel's scene needs a layout before the
  // new place counts.
  ui::fmx::layout_scene(ui->osdTimeScene(), 1280, 720, 1);
  const SDL_FPoint time = Centre(ui->osdTimeScene(), main_form::kOsdTimePanel);
  using Layer = player_core::OsdInteractiveLayer;
  EXPECT_FALSE(ui->IsLayerInteractiveAt(Layer::OsdTime, time.x, time.y));
  EXPECT_EQ(ui->CursorForLayer(Layer::OsdTime, time.x, time.y), 0);
  EXPECT_NE(ui->sceneAt(time.x, time.y, 0, 0), ui->osdTimeScene());
  // Nothing but the list is changed, so what follows shows that the list was what covered the
  // panel.
  ui->setVisible(SharedUiPanel::PanelList, false);
  EXPECT_TRUE(ui->IsLayerInteractiveAt(Layer::OsdTime, time.x, time.y));
  EXPECT_EQ(ui->sceneAt(time.x, time.y, 0, 0), ui->osdTimeScene());
}

// The forms of the asset folder `assets` in a hidden 320 × 240 window of a private display,
// laid out, handed to `use`.
void WithFormsOf(const test::TempDir& assets, const std::function<void(tl::SharedFmxUi&)>& use) {
  // Objects go in reverse order of their making, so the display ends before its home folder is
  // removed. SDL has already quit by then.
  TempDir home;
  UsePrivateHome(home);
  PrivateXvfb xvfb(320, 240);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("TolvaneX", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
  {
    // An inner block, so that the interface ends before its window is destroyed. The services come
    // first in it because the interface uses them until its own end.
    AssetFormServices services;
    const auto path = [&](std::string_view file) {
      return vlc_lib::platform::Utf8ToWide((assets.path() / file).string().c_str());
    };
    tl::SharedFmxUi ui(services, window, path(fn::kMainFormFile), path(fn::kUrlFormFile));
    ui.layout(320, 240, 1);
    use(ui);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}

TEST(SharedFmxUiForms, FormsWithoutTheNodesItAddressesStillLoad) {
  test::TempDir assets;
  for (const std::string_view file : {fn::kMainFormFile, fn::kUrlFormFile, fn::kMessageFormFile,
                                      fn::kSetupFormFile, fn::kPasswordFormFile}) {
    std::string bytes = AssetBytes(file);
    for (const std::string name : {"btnOnline", "PanelOSDTimeSet", "ConfirmCancel"}) {
      // The search goes on 8 characters further. The prefix has 7, so a name found at 100 now
      // starts at 107 and the search resumes at 108; from 100 it would find the same name forever.
      for (size_t at = bytes.find(name + ":"); at != std::string::npos; at = bytes.find(name + ":", at + 8)) {
        bytes.replace(at, name.size(), "Renamed" + name);  // the old name now starts 7 further on
      }
    }
    std::filesystem::create_directories((assets.path() / file).parent_path());
    std::ofstream(assets.path() / file, std::ios::binary) << bytes;
  }
  WithFormsOf(assets, [&](tl::SharedFmxUi& ui) {
    // A confirmation needs the cancel button, and hiding the time panel needs its setup panel.
    // Both were renamed above, so these calls have to cope with nodes that are not there.
    ui.showMessage(L"x", true);
    EXPECT_TRUE(ui.messageVisible());
    ui.setVisible(SharedUiPanel::PanelOSDTime, false);
  });
}

// A form left to its first use whose file was damaged or taken away since the start: the user
// is told once, the panel stays away and the program goes on, the other forms with it.
TEST(SharedFmxUiForms, AFormThatCannotBeReadAtItsFirstUseIsToldAndTheRestGoesOn) {
  test::TempDir assets;
  for (const std::string_view file : {fn::kMainFormFile, fn::kUrlFormFile, fn::kMessageFormFile,
                                      fn::kSetupFormFile, fn::kPasswordFormFile}) {
    std::filesystem::create_directories((assets.path() / file).parent_path());
    // A complete set is written first, so that the interface starts normally and the damage comes
    // later.
    std::ofstream(assets.path() / file, std::ios::binary) << AssetBytes(file);
  }
  WithFormsOf(assets, [&](tl::SharedFmxUi& ui) {
    std::vector<std::wstring> told;
    // Collects what the user would be told, so that the wording and the number of notices can be
    // checked.
    ui.setNotice([&](const std::wstring& text) { told.push_back(text); });
    const struct {
      std::string_view file;
      SharedUiPanel panel;
      std::function<void()> use;
      const wchar_t* root;
    } cases[] = {
        {fn::kSetupFormFile, SharedUiPanel::SettingsForm, [&] { ui.setSettingsVisible(true); }, L"frmSetup"},
        {fn::kMessageFormFile, SharedUiPanel::GenericMessage, [&] { ui.showMessage(L"x", false); }, L"GenericMessage"},
        {fn::kMainFormFile, SharedUiPanel::PanelColorControl,
         [&] { ui.setVisible(SharedUiPanel::PanelColorControl, true); }, L"PanelColorControl"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.file));
      // Overwrites the file after the interface was built. The temporary stream closes at the end
      // of the statement, so the new content is on disk before the form is asked for. The colour
      // panel is read from the main form's file and so can fail long after the bars were loaded
      // from it.
      std::ofstream(assets.path() / c.file, std::ios::binary) << "object Broken: TForm\n";  // not the form
      told.clear();
      ASSERT_NO_THROW(c.use());
      EXPECT_FALSE(ui.visible(c.panel));
      // The failed load leaves no scene behind, not even an empty one.
      EXPECT_EQ(ui.scene(c.panel), nullptr);
      EXPECT_EQ(told, std::vector<std::wstring>{std::wstring(L"Nie można wczytać formularza programu: ") + c.root});
      // A second attempt fails as quietly as the first but must not tell the user again.
      ASSERT_NO_THROW(c.use());
      EXPECT_EQ(told.size(), 1u) << "told once";
    }
    EXPECT_FALSE(ui.messageVisible());
    // The forms read at start go on: the status line still shows.
    ui.setStatusText(L"Pauza");
    EXPECT_TRUE(ui.visible(SharedUiPanel::PanelOSDText));
  });
}

TEST_F(SharedFmxUiTest, HoverShowsTheHiddenTextPanelFaintlyWithItsHint) {
  ui->setStatusText(L"Pauza");  // places the line, then hides it again
  ui->setStatusText(L"");
  // A hidden panel keeps its last rectangle, which is how the test and the hover find it.
  const SDL_FPoint centre = Centre(ui->osdTextScene(), main_form::kOsdTextPanel);
  player_core::OsdState state;
  state.pointer_inside = true;
  state.pointer_x = static_cast<int32_t>(centre.x);
  state.pointer_y = static_cast<int32_t>(centre.y);
  ui->updateOsdHover(state, false, L"Ustawienia OSD");
  EXPECT_TRUE(state.osd_text_hover);
  // The hint becomes the line's text, as the status text was empty.
  EXPECT_EQ(ui->statusText(), L"Ustawienia OSD");
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelOSDText));
  state.pointer_x = 5;
  state.pointer_y = 5;
  // Away from the panel the hover ends, and the line hides again because nothing else had shown
  // it.
  ui->updateOsdHover(state, false, L"Ustawienia OSD");
  EXPECT_FALSE(state.osd_text_hover);
  EXPECT_FALSE(ui->visible(SharedUiPanel::PanelOSDText));
  // A time panel in mode 1 stays up at full strength, never as a hover.
  state.osd_time_mode = 1;
  // The pointer is still at (5, 5), away from the text panel, and it is the mode that brings the
  // time panel up.
  ui->updateOsdHover(state, false, L"Ustawienia OSD");
  EXPECT_TRUE(ui->visible(SharedUiPanel::PanelOSDTime));
  EXPECT_FALSE(state.osd_time_hover);
}

}  // namespace
}  // namespace test
