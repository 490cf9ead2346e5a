// Layout of the form UI's scenes for the main window: what the form files cannot say (the
// message box's place and scale, the playlist panel's share of the window and its resize, the
// notices' width, the status line's size, dragging the on-screen panels).
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/playlist_panel_logic.h"
#include "form/fmx.h"
#include "form/main_form_names.h"
#include "host/shared_fmx_ui.h"
#include "host/shared_ui_nodes.h"

namespace tl {

namespace main_form = ui::fmx::main_form;
using player_core::PlaylistPanelBounds;
using ui::fmx::Scene;

namespace {

constexpr float kPlaylistDefaultWidth = 255;

float Width(const PlaylistPanelBounds& r) { return r.right - r.left; }
float Height(const PlaylistPanelBounds& r) { return r.bottom - r.top; }

void LayoutAt(Scene* scene, float width, float height) {
  if (scene != nullptr) ui::fmx::layout_scene(scene, width, height, 1);
}

void LayoutAtDesignSize(Scene* scene) {
  if (scene != nullptr) ui::fmx::layout_scene(scene, scene->client_width, scene->client_height, 1);
}

bool RootRect(Scene* scene, PlaylistPanelBounds* out) {
  return scene != nullptr && scene->root != nullptr && NodeRect(scene, scene->root->name.c_str(), out);
}

}  // namespace

void SharedFmxUi::layout(float width, float height, float scale) {
  if (!(width > 0) || !(height > 0) || !(scale > 0)) {
    throw std::runtime_error("SDL nie zwrócił poprawnego rozmiaru powierzchni FMX");
  }
  layoutWidth = width;
  layoutHeight = height;
  layoutMessage();
  if (settingsScene) ui::fmx::layout_scene(settingsScene.get(), 640, 480, 1);
  LayoutAtDesignSize(messageScene.get());
  for (Scene* scene : {logoScene.get(), topMenuScene.get(), bottomMenuScene.get(), volumeScene.get(),
                       colorScene.get(), subtitleSettingsScene.get(), seekHintScene.get(), playlistScene.get(),
                       lectorNoticeScene.get(), subtitleNoticeScene.get(), osdTextScene.get(), osdTimeScene.get(),
                       speedSizeScene.get(), osdTextColorScene.get()}) {
    LayoutAt(scene, width, height);
  }
  LayoutAtDesignSize(passwordScene.get());
  if (!playlistResizing) layoutPlaylistPanel();
  relayoutPlaylistColumns();
  layoutSubtitleNotice();
  LayoutAtDesignSize(urlScene.get());
  if (!statusText.empty()) layoutStatusText();
}

void SharedFmxUi::relayoutPlaylistColumns() {
  const bool narrow = NodeVisible(playlistScene.get(), main_form::kPlaylistGlyphColumn) &&
                      NodeVisible(playlistScene.get(), main_form::kPlaylistCheckColumn);
  player_core::ApplyPlaylistPanelLayout(playlistScene.get(), 1, narrow);
}

void SharedFmxUi::layoutMessage() {
  float hostWidth = layoutWidth;
  float hostHeight = layoutHeight;
  SDL_Window* window = messageHostWindow();
  const auto designOf = [&](Scene* form) {
    if (form != nullptr) {
      hostWidth = form->client_width;
      hostHeight = form->client_height;
    }
  };
  if (window == settingsWindow) designOf(settingsScene.get());
  if (window == urlWindow) designOf(urlScene.get());
  if (window == passwordWindow) designOf(passwordScene.get());
  if (!messageScene) return;
  const float w = messageScene->client_width;
  const float h = messageScene->client_height;
  messageScale = std::min({1.0f, hostWidth / (w + 32), hostHeight / (h + 32)});
  messageOffsetX = (hostWidth - messageScale * w) / 2;
  messageOffsetY = (hostHeight - messageScale * h) / 2;
}

float SharedFmxUi::bottomLimit() const {
  PlaylistPanelBounds bar;
  const float barTop = RootRect(bottomMenuScene.get(), &bar) ? bar.top : 0.0f;
  return std::max(1.0f, barTop - 20);
}

void SharedFmxUi::layoutPlaylistPanel() {
  Scene* list = playlistScene.get();
  PlaylistPanelBounds root, bar, node;
  if (!RootRect(list, &root) || !RootRect(bottomMenuScene.get(), &bar)) return;
  if (!(layoutWidth > 0) || !(layoutHeight > 0) || !NodeRect(list, main_form::kListPanel, &node)) return;
  const float top = std::max(0.0f, root.top);
  const float limit = bottomLimit();
  const auto pass = [&](float right) {
    return player_core::ApplyPlaylistPanelSizeRatios({0, top, right, limit}, playlistWidthRatio,
                                                     playlistHeightRatio, kPlaylistDefaultWidth, layoutWidth,
                                                     layoutHeight, limit, 1);
  };
  const auto first = pass(layoutWidth);
  const float margin = std::clamp(layoutWidth - Width(first.bounds) - 12, 12.0f, 51.0f);
  const auto second = pass(layoutWidth - margin);
  ui::fmx::set_node_size(list, main_form::kListPanel, Width(second.bounds), Height(second.bounds));
  ui::fmx::set_node_position(list, main_form::kListPanel, second.bounds.left, second.bounds.top);
  LayoutAt(list, layoutWidth, layoutHeight);
}

void SharedFmxUi::layoutSubtitleNotice() {
  if (!(layoutWidth > 0) || !(layoutHeight > 0)) return;
  struct Notice {
    Scene* scene;
    const char* panel;
    const char* button;
    float bottomGap;
  };
  const Notice notices[] = {{subtitleNoticeScene.get(), main_form::kSubtitleNotice, main_form::kBtnSubDown, 120},
                            {lectorNoticeScene.get(), main_form::kVoiceOverNotice, main_form::kBtnNarratorDown, 156}};
  for (const Notice& notice : notices) {
    float textWidth = 0;
    if (!ui::fmx::get_node_natural_text_size(notice.scene, notice.button, &textWidth, nullptr)) continue;
    const float width = std::min(std::max(std::ceil(textWidth + 16), 80.0f), std::max(layoutWidth - 16, 1.0f));
    ui::fmx::set_node_size(notice.scene, notice.panel, width, 30);
    ui::fmx::set_node_position(notice.scene, notice.panel, 8, std::max(layoutHeight - notice.bottomGap, 0.0f));
    LayoutAt(notice.scene, layoutWidth, layoutHeight);
  }
}

void SharedFmxUi::layoutStatusText() {
  Scene* text = osdTextScene.get();
  if (text == nullptr || statusText.empty() || !(layoutWidth > 0)) return;
  float tw = 0, th = 0;
  if (!ui::fmx::get_node_text_size(text, main_form::kOSDText, &tw, &th)) return;
  const float set = NodeVisible(text, main_form::kPanelOSDTextSet) ? 29.0f : 0.0f;
  ui::fmx::set_node_size(text, main_form::kPanelOSDTextSet, set, 54);
  const float width = std::min(std::max(std::ceil(tw + 16 + set), 130.0f), std::max(layoutWidth - 16, 1.0f));
  const float height = std::max(std::ceil(th + 8), 38.0f);
  ui::fmx::set_node_size(text, main_form::kOsdTextPanel, width, height);
  ui::fmx::set_node_size(text, main_form::kOSDText, std::max(tw, 1.0f), std::max(th, 1.0f));
  LayoutAt(text, layoutWidth, layoutHeight);
}

void SharedFmxUi::setPlaylistPanelSizeRatios(float widthRatio, float heightRatio) {
  playlistWidthRatio = widthRatio;
  playlistHeightRatio = heightRatio;
  layoutPlaylistPanel();
}

void SharedFmxUi::setPlaylistPanelSizeChangedCallback(SizeChangedCallback callback) {
  playlistSizeChanged = std::move(callback);
}

bool SharedFmxUi::beginPlaylistPanelResize(float x, float y) {
  if (externalModal || formModalVisible() || !NodeVisible(playlistScene.get(), main_form::kListPanel)) return false;
  PlaylistPanelBounds r;
  if (!NodeRect(playlistScene.get(), main_form::kListPanel, &r)) return false;
  const int handle = player_core::HitTestPlaylistResizeHandle(r, x, y, 1);
  if (handle == 0) return false;
  playlistResizing = true;
  playlistResizeCorner = handle == 2;
  resizePressX = x;
  resizePressY = y;
  resizeStartWidth = Width(r);
  resizeStartHeight = Height(r);
  resizeStartRight = r.right;
  resizeStartTop = r.top;
  return true;
}

void SharedFmxUi::updatePlaylistPanelResize(float x, float y) {
  if (!playlistResizing || !(layoutWidth > 0) || !(layoutHeight > 0)) return;
  const PlaylistPanelBounds start{resizeStartRight - resizeStartWidth, resizeStartTop, resizeStartRight,
                                  resizeStartTop + resizeStartHeight};
  const auto geometry =
      player_core::ResizePlaylistPanelBounds(start, resizePressX, resizePressY, x, y, layoutWidth, layoutHeight,
                                             bottomLimit(), 1, playlistResizeCorner);
  Scene* list = playlistScene.get();
  ui::fmx::set_node_size(list, main_form::kListPanel, Width(geometry.bounds), Height(geometry.bounds));
  ui::fmx::set_node_position(list, main_form::kListPanel, geometry.bounds.left, geometry.bounds.top);
  LayoutAt(list, layoutWidth, layoutHeight);
  relayoutPlaylistColumns();
}

void SharedFmxUi::endPlaylistPanelResize() {
  if (!playlistResizing) return;
  playlistResizing = false;
  PlaylistPanelBounds r;
  if (!NodeRect(playlistScene.get(), main_form::kListPanel, &r) || !(layoutWidth > 0) || !(layoutHeight > 0)) return;
  const auto measured = player_core::MeasurePlaylistPanelRatios(r, layoutWidth, layoutHeight);
  const float oldWidth = std::exchange(playlistWidthRatio, measured.width_ratio);
  const float oldHeight = std::exchange(playlistHeightRatio, measured.height_ratio);
  const bool changed = std::fabs(measured.width_ratio - oldWidth) > 0.0001f ||
                       std::fabs(measured.height_ratio - oldHeight) > 0.0001f;
  if (changed && playlistSizeChanged) playlistSizeChanged(playlistWidthRatio, playlistHeightRatio);
}

bool SharedFmxUi::beginOsdPanelDrag(float x, float y) {
  if (externalModal || formModalVisible()) return false;
  struct Candidate {
    SharedUiPanel panel;
    Scene* scene;
    const char* node;
    const char* set;
    const char* color;
    const char* setup;
  };
  const Candidate candidates[] = {
      {SharedUiPanel::PanelOSDTime, osdTimeScene.get(), main_form::kOsdTimePanel, main_form::kPanelOSDTimeSet,
       main_form::kBtnColorTime, main_form::kBtnSetupTime},
      {SharedUiPanel::PanelOSDText, osdTextScene.get(), main_form::kOsdTextPanel, main_form::kPanelOSDTextSet,
       main_form::kBtnColorText, main_form::kBtnSetupText}};
  for (const Candidate& c : candidates) {
    const bool time = c.panel == SharedUiPanel::PanelOSDTime;
    if (!NodeVisible(c.scene, c.node)) continue;
    if (time && player_core::PlaylistOccludesOsdTime(playlistScene.get(), visible(SharedUiPanel::PanelList), x, y)) {
      continue;
    }
    PlaylistPanelBounds r;
    if (!NodeRect(c.scene, c.node, &r) || !point_inside_node(c.scene, c.node, x, y)) continue;
    if (NodeVisible(c.scene, c.set) &&
        (point_inside_node(c.scene, c.color, x, y) || point_inside_node(c.scene, c.setup, x, y))) {
      continue;
    }
    if (time && NodeVisible(c.scene, main_form::kPanelOSDTimeColor) &&
        point_inside_node(c.scene, main_form::kPanelOSDTimeColor, x, y)) {
      continue;
    }
    osdDragActive = true;
    osdDragPanel = c.panel;
    osdDragOffsetX = x - r.left;
    osdDragOffsetY = y - r.top;
    return true;
  }
  return false;
}

void SharedFmxUi::moveOsdPanel(float x, float y) {
  if (!osdDragActive || !(layoutWidth > 0) || !(layoutHeight > 0)) return;
  const bool time = osdDragPanel == SharedUiPanel::PanelOSDTime;
  Scene* target = time ? osdTimeScene.get() : osdTextScene.get();
  const char* node = time ? main_form::kOsdTimePanel : main_form::kOsdTextPanel;
  PlaylistPanelBounds r;
  if (!NodeRect(target, node, &r)) {
    osdDragActive = false;
    return;
  }
  const float left = std::clamp(x - osdDragOffsetX, 0.0f, std::max(0.0f, layoutWidth - Width(r)));
  const float top = std::clamp(y - osdDragOffsetY, 0.0f, std::max(0.0f, layoutHeight - Height(r)));
  ui::fmx::set_node_position(target, node, left, top);
  LayoutAt(target, layoutWidth, layoutHeight);
}

}  // namespace tl
