/*
 * Carries out the on-screen display's panel actions by changing scene nodes, panel visibility and
 * the shared OsdState. ApplySdlPanelAction handles one effect by its type and returns false for a
 * type or popup kind it does not know, so the caller can tell that nothing was done. The other
 * public functions are direct toggles. Most toggles read the present visibility and invert it,
 * while the text settings and the time label keep their state in OsdState.
 */
#include "host/sdl_panel_actions.h"

#include <cstdint>

#include "core/osd_controller.h"
#include "core/player_state.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "host/shared_fmx_ui.h"

namespace tl {
namespace {

using player_core::FmxActionEffectType;
namespace main_form = ui::fmx::main_form;

constexpr uint32_t kDefaultColor = 0xFFFFFFFF;

// The colour of a colour panel node (white when it has none) onto a text node.
void CopyColor(ui::fmx::Scene* from, const char* panel, ui::fmx::Scene* to, const char* text) {
  // Set beforehand so that a panel without a colour still leaves a defined value to pass on.
  uint32_t color = kDefaultColor;
  ui::fmx::get_node_color(from, panel, &color);
  ui::fmx::set_node_text_color(to, text, color);
}

// Kinds without a panel here return before panel is read, so it is never used unset.
bool TogglePopupPanel(SharedFmxUi& ui, player_core::PopupPanelKind kind) {
  SharedUiPanel panel;
  switch (kind) {
    case player_core::PopupPanelKind::ColorControl: panel = SharedUiPanel::PanelColorControl; break;
    case player_core::PopupPanelKind::Volume: panel = SharedUiPanel::PanelSliderVolume; break;
    case player_core::PopupPanelKind::SubtitleSettings: panel = SharedUiPanel::PanelSetNapisy; break;
    default: return false;
  }
  ui.setVisible(panel, !ui.visible(panel));
  return true;
}

}  // namespace

bool ApplySdlPanelAction(SharedFmxUi& ui, player_core::PlayerState& state,
                         const player_core::FmxActionEffect& effect) {
  player_core::OsdState& osd = state.osd;
  ui::fmx::Scene* textScene = ui.scene(SharedUiPanel::PanelOSDText);
  ui::fmx::Scene* timeScene = ui.scene(SharedUiPanel::PanelOSDTime);
  switch (effect.type) {
    case FmxActionEffectType::OsdTextColorChanged:
      CopyColor(ui.loadedScene(SharedUiPanel::PanelOSDTextColor), main_form::kPanelOSDTextColorPanel, textScene,
                main_form::kOSDText);
      return true;
    case FmxActionEffectType::OsdTimeColorChanged:
      // Both nodes are in the time scene, unlike the text colour, whose picker is a panel with a
      // scene of its own.
      CopyColor(timeScene, main_form::kPanelOSDTimeColorPanel, timeScene, main_form::kOSDTime);
      return true;
    case FmxActionEffectType::WakePanels:
      // The effect's number serves as a second flag: 0 is false, anything else true.
      player_core::OsdController::WakePanels(osd, effect.flag, effect.number != 0, ui.NowMs());
      return true;
    case FmxActionEffectType::TogglePopupPanel:
      return TogglePopupPanel(ui, effect.popup);
    default:
      return false;
  }
}

void CycleTimeLabel(SharedFmxUi&, player_core::PlayerState& state) {
  // Steps through 0, 1, 2 and back: from 2, (2 + 1) % 3 gives 0.
  state.osd.label_time_mode = (state.osd.label_time_mode + 1) % 3;
}

void ToggleOsdTextSettings(SharedFmxUi& ui, player_core::PlayerState& state) {
  player_core::OsdState& osd = state.osd;
  // The flag in the state decides and the node follows it, so a node shown or hidden elsewhere is
  // brought back in line by the next toggle.
  osd.osd_text_settings_open = !osd.osd_text_settings_open;
  ui::fmx::set_node_visible(ui.scene(SharedUiPanel::PanelOSDText), main_form::kPanelOSDTextSet,
                            osd.osd_text_settings_open);
}

void ToggleOsdTextColorPanel(SharedFmxUi& ui, player_core::PlayerState&) {
  ui.setVisible(SharedUiPanel::PanelOSDTextColor, !ui.visible(SharedUiPanel::PanelOSDTextColor));
}

void ToggleOsdTimeColorPanel(SharedFmxUi& ui, player_core::PlayerState&) {
  ui::fmx::Scene* timeScene = ui.scene(SharedUiPanel::PanelOSDTime);
  // Starts as false, so if the node's visibility cannot be read, the toggle shows it.
  bool visible = false;
  ui::fmx::get_node_visible(timeScene, main_form::kPanelOSDTimeColor, &visible);
  ui::fmx::set_node_visible(timeScene, main_form::kPanelOSDTimeColor, !visible);
}

}  // namespace tl
