// The panels of the form user interface, one row each: where a panel's scene comes from, which
// window shows it, when it is read, how it is drawn, shown and hidden, what the start does to
// it and what a panel read after the start is given. SharedFmxUi looks a panel up here rather
// than naming it in its code: adding a panel is adding a row (and its value to SharedUiPanel).
// tests/host walks the table against the committed forms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/form_names.h"
#include "host/shared_ui_panel.h"

namespace tl {

// A scene's form: its root object, its file (form_names', relative to the assets folder) and
// the design size the loader takes when the file gives none.
struct PanelForm {
  std::string_view root;  // a literal: data() is terminated
  std::string_view file;
  float designWidth = 0;
  float designHeight = 0;
};

enum class PanelWindow : uint8_t {
  kMain,    // the main window, laid out at its size
  kOwn,     // a form window of its own (bindFormWindow), laid out at the design size
  kOpener,  // the window it was opened in, else the main one (the message box), at the design size
};

enum class PanelLoad : uint8_t { kAtStart, kFirstUse };

// What moves a main-window layer while the overlay panels slide.
enum class PanelSlide : uint8_t { kNone, kTop, kBottom, kSide };

// How setVisible shows and hides the panel.
enum class PanelShow : uint8_t {
  kPlain,      // the root object shown or hidden, and hiddenWithRoot hidden with it
  kLetsGo,     // as kPlain; hidden, the scene lets go of the pointer first
  kExclusive,  // as kLetsGo; shown, every other exclusive panel is hidden first
  kModal,      // a form that blocks the main window: ends a panel drag; shown, every scene's
               // pointer is reset, hidden, every capture cancelled
  kMessage,    // the message box: shown, every scene's pointer is reset and its second button
               // shown for a confirmation; hidden, that confirmation forgotten
  kFlag,       // the settings form: its own flag rather than its root; otherwise as kModal,
               // and shown, it hides the URL dialog
};

// What the start does with the root object.
enum class RootAtStart : uint8_t { kHidden, kShown, kAsInForm };

// What a panel read after the start is given, besides what the start gives every panel (the
// rows' nodes, disabled controls and texts) and the translation, to show what it would show
// had it been read at start.
enum class LateFill : uint8_t {
  kNothing,
  kPictureSliders,  // the record's colour adjustment
  kSubtitleStyle,   // the record's subtitle look
  kPlaylistRows,    // the playlist's rows and toolbar
  kSettingsRecord,  // the record; after the translation, the voice-over tab's live values
  kVolumeLevels,    // after the translation, the volume and the voice-over's volume
  kUrlHistory,      // the history the dialog was given while it was not read
};

struct NodeText {
  std::string_view node;
  std::wstring_view text;
};

struct SharedUiPanelRow {
  SharedUiPanel panel;
  PanelForm form;
  PanelWindow window;
  PanelLoad load;
  int drawOrder;  // among the main window's layers, back to front; -1: the root draws it
  PanelSlide slide;
  PanelShow show;
  RootAtStart rootAtStart;
  std::span<const std::string_view> hiddenAtStart;    // further nodes the start hides
  std::span<const std::string_view> hiddenWithRoot;   // further nodes hidden with the panel
  std::span<const std::string_view> allowedControls;  // empty: the scene keeps every control
  std::span<const NodeText> textsAtStart;
  std::string_view languagePrefix;  // the translation file's section prefix; terminated
  LateFill lateFill;
};

namespace panel_rows {

namespace fn = form_names;
namespace main_form = ui::fmx::main_form;

inline constexpr PanelForm MainFormPanel(std::string_view root) { return {root, fn::kMainFormFile, 1280, 720}; }

inline constexpr std::string_view kOsdTimeHiddenAtStart[] = {main_form::kPanelOSDTimeColor,
                                                             main_form::kPanelOSDTimeSet};
inline constexpr std::string_view kOsdTimeHiddenWithRoot[] = {main_form::kPanelOSDTimeSet,
                                                              main_form::kPanelOSDTimeColor};
inline constexpr std::string_view kOsdTextHiddenAtStart[] = {main_form::kPanelOSDTextSet};
// The service's state is unknown until the form, once shown, has asked.
inline constexpr NodeText kSetupTextsAtStart[] = {{fn::setup_form::kBtnOnline, L"\u2014"}};

using enum PanelWindow;
using enum PanelLoad;
using enum PanelSlide;
using enum PanelShow;
using enum RootAtStart;
using enum LateFill;
using P = SharedUiPanel;

}  // namespace panel_rows

// By panel value.
inline constexpr std::array<SharedUiPanelRow, kSharedUiPanelCount> kSharedUiPanels = [] {
  using namespace panel_rows;
  constexpr std::string_view screen = "Screen";
  return std::array<SharedUiPanelRow, kSharedUiPanelCount>{{
      {P::OpenUrlDialog, {url_form::kOpenUrlDialog, fn::kUrlFormFile, 600, 268}, kOwn, kFirstUse, -1, kNone, kModal,
       kHidden, {}, {}, fn::kUrlDialogAllowed, {}, "OpenURL", kUrlHistory},
      {P::GenericMessage, {message_form::kGenericMessage, fn::kMessageFormFile, 560, 260}, kOpener, kFirstUse, -1,
       kNone, kMessage, kHidden, {}, {}, fn::kMessageBoxAllowed, {}, "GenericMessage", kNothing},
      {P::PanelTopMenu, MainFormPanel(main_form::kTopPanel), kMain, kAtStart, 0, kTop, kLetsGo, kShown, {}, {},
       fn::kTopBarAllowed, {}, screen, kNothing},
      {P::PanelBottomMenu, MainFormPanel(main_form::kBottomPanel), kMain, kAtStart, 1, kBottom, kLetsGo, kShown, {},
       {}, fn::kBottomBarAllowed, {}, screen, kNothing},
      {P::PanelSliderVolume, MainFormPanel(main_form::kVolumePanel), kMain, kFirstUse, 2, kNone, kLetsGo, kHidden, {},
       {}, fn::kVolumePopupAllowed, {}, screen, kVolumeLevels},
      {P::SettingsForm, {fn::setup_form::kSetupForm, fn::kSetupFormFile, 640, 480}, kOwn, kFirstUse, -1, kNone, kFlag,
       kAsInForm, {}, {}, fn::kSetupFormAllowed, kSetupTextsAtStart, "Setup", kSettingsRecord},
      {P::PanelColorControl, MainFormPanel(main_form::kColorPanel), kMain, kFirstUse, 10, kNone, kExclusive, kHidden,
       {}, {}, {}, {}, screen, kPictureSliders},
      {P::PanelSetNapisy, MainFormPanel(main_form::kSubtitlePanel), kMain, kFirstUse, 11, kNone, kExclusive, kHidden,
       {}, {}, {}, {}, screen, kSubtitleStyle},
      {P::SliderPosHint, MainFormPanel(main_form::kSeekHint), kMain, kFirstUse, -1, kNone, kPlain, kHidden, {}, {}, {},
       {}, screen, kNothing},
      {P::PanelList, MainFormPanel(main_form::kListPanel), kMain, kFirstUse, 6, kNone, kLetsGo, kHidden, {}, {}, {},
       {}, screen, kPlaylistRows},
      {P::PanelJestNapi, MainFormPanel(main_form::kSubtitleNotice), kMain, kFirstUse, 7, kNone, kLetsGo, kHidden, {},
       {}, fn::kSubtitleNoticeAllowed, {}, screen, kNothing},
      {P::PanelJestLektor, MainFormPanel(main_form::kVoiceOverNotice), kMain, kFirstUse, 8, kNone, kLetsGo, kHidden,
       {}, {}, fn::kVoiceOverNoticeAllowed, {}, screen, kNothing},
      {P::PanelOSDText, MainFormPanel(main_form::kOsdTextPanel), kMain, kAtStart, 9, kNone, kLetsGo, kHidden,
       kOsdTextHiddenAtStart, {}, {}, {}, screen, kNothing},
      {P::PanelOSDTime, MainFormPanel(main_form::kOsdTimePanel), kMain, kAtStart, 3, kNone, kPlain, kHidden,
       kOsdTimeHiddenAtStart, kOsdTimeHiddenWithRoot, {}, {}, screen, kNothing},
      {P::PanelSpeedSize, MainFormPanel(main_form::kSpeedSizePanel), kMain, kAtStart, 4, kSide, kPlain, kHidden, {},
       {}, {}, {}, screen, kNothing},
      {P::PanelOSDTextColor, MainFormPanel(main_form::kOsdTextColorPanel), kMain, kFirstUse, 5, kNone, kPlain, kHidden,
       {}, {}, {}, {}, screen, kNothing},
      {P::PasswordDlg, {player_core::password_form::kPasswordForm, fn::kPasswordFormFile, 309, 130}, kOwn, kFirstUse,
       -1, kNone, kModal, kHidden, {}, {}, {}, {}, "Password", kNothing},
  }};
}();

// The logo, drawn under the panels while nothing plays; no panel of its own.
inline constexpr PanelForm kLogoForm = panel_rows::MainFormPanel(ui::fmx::main_form::kLogo);

constexpr const SharedUiPanelRow& PanelRow(SharedUiPanel panel) {
  return kSharedUiPanels[static_cast<size_t>(panel)];
}

constexpr bool IsPanel(SharedUiPanel panel) {
  return static_cast<int32_t>(panel) >= 0 && static_cast<int32_t>(panel) < kSharedUiPanelCount;
}

// The main window's layers back to front: the rows with a draw order, by it.
inline constexpr auto kMainLayers = [] {
  constexpr size_t count = [] {
    size_t n = 0;
    for (const SharedUiPanelRow& row : kSharedUiPanels) n += row.drawOrder >= 0 ? 1 : 0;
    return n;
  }();
  std::array<SharedUiPanel, count> layers{};
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    if (row.drawOrder >= 0) layers[static_cast<size_t>(row.drawOrder)] = row.panel;
  }
  return layers;
}();

namespace panel_rows {
constexpr bool RowsInPanelOrder() {
  for (size_t i = 0; i < kSharedUiPanels.size(); ++i) {
    if (static_cast<size_t>(kSharedUiPanels[i].panel) != i) return false;
  }
  return true;
}
// Each draw order is taken once and none is left out.
constexpr bool DrawOrdersDistinct() {
  std::array<int, kSharedUiPanelCount> taken{};
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    if (row.drawOrder < 0) continue;
    if (static_cast<size_t>(row.drawOrder) >= kMainLayers.size() || taken[static_cast<size_t>(row.drawOrder)]++ != 0) {
      return false;
    }
  }
  return true;
}
constexpr bool OnlyMainPanelsAreLayers() {
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    if (row.drawOrder >= 0 && row.window != PanelWindow::kMain) return false;
    if (row.slide != PanelSlide::kNone && row.drawOrder < 0) return false;
  }
  return true;
}
}  // namespace panel_rows
static_assert(panel_rows::RowsInPanelOrder(), "the panel table is in panel order");
static_assert(panel_rows::DrawOrdersDistinct(), "each main-window layer has a draw order of its own");
static_assert(panel_rows::OnlyMainPanelsAreLayers(), "only main-window panels are its layers and slide");

}  // namespace tl
