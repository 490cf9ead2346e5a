// The form UI as the overlay-panel logic's host, and the pointer, hover and touch handling the
// root calls around that logic.
#include <SDL.h>

#include "core/osd_controller.h"
#include "core/playlist_panel_logic.h"
#include "form/fmx.h"
#include "form/main_form_names.h"
#include "host/shared_fmx_ui.h"
#include "host/shared_ui_nodes.h"
#include "platform/sdl_compat.h"

namespace tl {

namespace main_form = ui::fmx::main_form;
using player_core::OsdInteractiveLayer;
using player_core::OsdPanel;
using player_core::OsdRect;
using ui::fmx::Scene;

namespace {

// Values other than Top and Bottom all land on the speed and size panel, so a value added to
// OsdPanel needs a case here to reach a panel of its own.
SharedUiPanel PanelOf(OsdPanel panel) {
  switch (panel) {
    case OsdPanel::Top: return SharedUiPanel::PanelTopMenu;
    case OsdPanel::Bottom: return SharedUiPanel::PanelBottomMenu;
    default: return SharedUiPanel::PanelSpeedSize;
  }
}

struct LayerRow {
  OsdInteractiveLayer layer;
  SharedUiPanel panel;
  bool wholeRect;  // the panel's rectangle counts as a hit, not only its controls
};

// Rows are found by value, so their order does not rank the layers. A layer left out of the table
// is never interactive and always gets cursor 0.
constexpr LayerRow kLayers[] = {
    {OsdInteractiveLayer::SubtitleNotice, SharedUiPanel::PanelJestNapi, false},
    {OsdInteractiveLayer::VoiceOverNotice, SharedUiPanel::PanelJestLektor, false},
    {OsdInteractiveLayer::ColorControl, SharedUiPanel::PanelColorControl, false},
    {OsdInteractiveLayer::VolumeSlider, SharedUiPanel::PanelSliderVolume, false},
    {OsdInteractiveLayer::OsdText, SharedUiPanel::PanelOSDText, true},
    {OsdInteractiveLayer::OsdTextColor, SharedUiPanel::PanelOSDTextColor, true},
    {OsdInteractiveLayer::OsdTime, SharedUiPanel::PanelOSDTime, true},
    {OsdInteractiveLayer::SpeedSize, SharedUiPanel::PanelSpeedSize, true},
    {OsdInteractiveLayer::TopMenu, SharedUiPanel::PanelTopMenu, false},
    {OsdInteractiveLayer::BottomMenu, SharedUiPanel::PanelBottomMenu, false},
};

// The result points into the constant table, so callers may keep it. Null means the layer has no
// row, and callers must test for it before using the panel.
const LayerRow* RowOf(OsdInteractiveLayer layer) {
  for (const LayerRow& row : kLayers) {
    if (row.layer == layer) return &row;
  }
  return nullptr;
}

// The null test has to come first, because the bounds call takes the addresses of the rectangle's
// own fields. An empty handle gives false.
bool RootRectOf(const ui::fmx::NodeHandle& root, OsdRect* out) {
  return out != nullptr && ui::fmx::get_node_bounds(root, &out->left, &out->top, &out->right, &out->bottom);
}

}  // namespace

uint64_t SharedFmxUi::NowMs() const { return devices_.NowMs(); }

bool SharedFmxUi::HasScene(OsdPanel panel) const { return scene(PanelOf(panel)) != nullptr; }

bool SharedFmxUi::GetLayerRect(OsdPanel panel, OsdRect* out) const {
  return RootRectOf(rootNode(PanelOf(panel)), out);
}

bool SharedFmxUi::GetSceneBounds(OsdPanel panel, OsdRect* out) const { return GetLayerRect(panel, out); }

bool SharedFmxUi::GetSpeedSizeNodeBounds(OsdRect* out) const {
  return RootRectOf(rootNode(SharedUiPanel::PanelSpeedSize), out);
}

bool SharedFmxUi::IsPlaybackPausedOrStopped() const { return playbackPausedOrStopped_; }

// The settings form is shown through a flag rather than its root object, so the flag is tested
// here in place of a node's visibility.
bool SharedFmxUi::IsColorVisible() const {
  return visible(SharedUiPanel::PanelColorControl) || visible(SharedUiPanel::PanelSetNapisy) || settingsVisible_;
}

bool SharedFmxUi::IsVolumeVisible() const {
  return visible(SharedUiPanel::PanelSliderVolume) || dialogVisible();
}

bool SharedFmxUi::IsPanelVisible(OsdPanel panel) const { return visible(PanelOf(panel)); }

void SharedFmxUi::SetPanelVisible(OsdPanel panel, bool show) {
  const SharedUiPanel own = PanelOf(panel);
  Scene* target = scene(own);
  // Capture is dropped while the panel is still shown, so a hidden panel does not go on holding
  // the pointer. The speed and size panel is left out and keeps its capture when hidden.
  if (own != SharedUiPanel::PanelSpeedSize && !show) ui::fmx::cancel_capture(target);
  ui::fmx::set_node_visible(rootNode(own), show);
  applyInputEffects();
}

// The scene is returned even when its panel is hidden, so a non-null result alone does not mean
// the layer can be hit. The flag is written on every path, including the one for an unknown layer.
Scene* SharedFmxUi::layerScene(OsdInteractiveLayer layer, bool* shown) const {
  const LayerRow* row = RowOf(layer);
  *shown = false;
  if (row == nullptr) return nullptr;
  Scene* own = scene(row->panel);
  *shown = own != nullptr && visible(row->panel);
  return own;
}

// A layer under a modal form never reacts. For the rest, a point counts if it lies on a control
// or, for wholeRect rows, anywhere in the panel: an empty spot of PanelOSDText is a hit, while an
// empty spot of PanelTopMenu is not.
bool SharedFmxUi::IsLayerInteractiveAt(OsdInteractiveLayer layer, float x, float y) const {
  if (externalModal_ || formModalVisible()) return false;
  const LayerRow* row = RowOf(layer);
  bool shown = false;
  Scene* own = layerScene(layer, &shown);
  if (row == nullptr || own == nullptr || !shown) return false;
  // The playlist is drawn above the time panel (draw order 6 against 3), so where it covers that
  // panel the point must not reach through. This has to precede the wholeRect test, which would
  // accept the point.
  if (layer == OsdInteractiveLayer::OsdTime &&
      player_core::PlaylistOccludesOsdTime(playlistScene(), visible(SharedUiPanel::PanelList), x, y)) {
    return false;
  }
  if (row->wholeRect && point_inside_node(rootNode(row->panel), x, y)) return true;
  return ui::fmx::is_interactive_at(own, x, y);
}

int32_t SharedFmxUi::CursorForLayer(OsdInteractiveLayer layer, float x, float y) const {
  if (externalModal_ || formModalVisible()) return 0;
  bool shown = false;
  Scene* own = layerScene(layer, &shown);
  if (own == nullptr || !shown || !IsLayerInteractiveAt(layer, x, y)) return 0;
  const int kind = ui::fmx::cursor_for_point(own, x, y);
  // Kinds 1 to 4 pass unchanged and everything else becomes 0, so a kind of 5 or -1 gives the same
  // result as no hit.
  return kind >= 1 && kind <= 4 ? kind : 0;
}

void SharedFmxUi::updatePlaybackCursor(const player_core::OsdState& state, bool forceShown) const {
  // One failed condition is enough to show the cursor. Without mouse focus on the main window it
  // is shown, so it does not stay hidden after the pointer moves to another window.
  const bool hide = !forceShown && SDL_GetMouseFocus() == mainWindow_ && !externalModal_ && !formModalVisible() &&
                    !hasPointerCapture() && !visible(SharedUiPanel::PanelList) &&
                    player_core::OsdController::ShouldAutoHideCursor(state, *this,
                                                                     sdlcompat::IsFullscreen(mainWindow_));
  // SDL is called only when the wanted state differs from the present one, so repeated passes cost
  // no further calls.
  const bool shownNow = sdlcompat::CursorVisible();
  if (hide && shownNow) sdlcompat::HideCursor();
  if (!hide && !shownNow) sdlcompat::ShowCursor();
}

void SharedFmxUi::updateOsdHover(player_core::OsdState& state, bool statusShowing, const wchar_t* hoverText) {
  Scene* time = osdTimeScene();
  const ui::fmx::NodeHandle& textPanel = rootNode(SharedUiPanel::PanelOSDText);
  const ui::fmx::NodeHandle& timePanel = rootNode(SharedUiPanel::PanelOSDTime);
  const ui::fmx::NodeHandle& timeSet = passNodes_->osdTimeSet.in(time);
  const bool mayReact = state.pointer_inside && !externalModal_ && !formModalVisible() && !settingsVisible_;
  const float x = static_cast<float>(state.pointer_x);
  const float y = static_cast<float>(state.pointer_y);
  const bool overText = mayReact && point_inside_node(textPanel, x, y);

  // Clearing the flag here keeps the last branch from hiding the panel once the status text ends.
  if (statusShowing || bufferingNotice_.state() == player_core::BufferingNotice::Shown ||
      state.osd_text_settings_open) {
    // The status text or the open settings keep the panel at full strength.
    state.osd_text_hover = false;
    ui::fmx::set_node_opacity(textPanel, 1);
  } else if (overText) {
    // The flag remembers that hovering put the panel up, which lets a later pass notice that the
    // pointer has left. The hover text must not be null, since a std::wstring is built from it.
    state.osd_text_hover = true;
    ui::fmx::set_node_visible(passNodes_->osdTextSet.in(osdTextScene()), false);
    showStatusLine(std::wstring(hoverText), 0.3f);
  } else if (state.osd_text_hover) {
    state.osd_text_hover = false;
    ui::fmx::cancel_capture(osdTextScene());
    ui::fmx::set_node_visible(textPanel, false);
    applyInputEffects();
  }

  // An open settings part or a non-zero mode keeps the time panel up without the pointer. In mode
  // 0 with the settings closed, a pointer over the panel gives hover and opacity 0.3; in mode 1
  // the same pointer gives no hover and opacity 1.
  const bool pinned = NodeVisible(timeSet) || state.osd_time_mode != 0;
  const bool over = mayReact &&
                    !player_core::PlaylistOccludesOsdTime(playlistScene(), visible(SharedUiPanel::PanelList), x, y) &&
                    point_inside_node(timePanel, x, y);
  state.osd_time_hover = over && !pinned;
  ui::fmx::set_node_visible(timePanel, pinned || over);
  // Nothing holds the panel up any more, so its colour part is closed as well and will not still
  // be open when the panel next appears.
  if (state.osd_time_mode == 0 && !NodeVisible(timeSet) && !over) {
    ui::fmx::set_node_visible(timeSet, false);
    ui::fmx::set_node_visible(passNodes_->osdTimeColor.in(time), false);
  }
  applyInputEffects();
  ui::fmx::set_node_opacity(timePanel, state.osd_time_hover ? 0.3f : 1.0f);
}

void SharedFmxUi::wakePanelsForTouch(player_core::OsdState& state, const SDL_Event& event) {
  if (sdlcompat::WindowFromEvent(event) != mainWindow_) return;
  bool touch = false;
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      const int type = devices_.TouchDeviceType(event.tfinger.touchId);
      const float x = event.tfinger.x;
      const float y = event.tfinger.y;
      // SDL gives finger positions as fractions of the window, hence the range from 0 up to but
      // not including 1.
      touch = type == 0 && x >= 0 && x < 1 && y >= 0 && y < 1;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const float x = static_cast<float>(event.button.x);
      const float y = static_cast<float>(event.button.y);
      // SDL also reports touches as mouse buttons under a reserved mouse id, and a real mouse's
      // buttons do not pass this test. Positions here are compared in layout units: with a width
      // of 1280, x = 1279 counts and 1280 does not.
      touch = event.button.which == sdlcompat::TouchMouseId() && x >= 0 && x < layoutWidth_ && y >= 0 &&
              y < layoutHeight_;
      break;
    }
    default:
      break;
  }
  if (touch) player_core::OsdController::WakePanelsForTouch(state, NowMs());
}

}  // namespace tl
