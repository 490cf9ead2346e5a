// Layout of the form UI's scenes for the main window: what the form files cannot say (the
// message box's place and scale, the playlist panel's share of the window and its resize, the
// notices' width, the status line's size, dragging the on-screen panels).
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/playlist_panel_logic.h"
#include "form/fingerprint.h"
#include "form/fmx.h"
#include "form/main_form_names.h"
#include "host/shared_fmx_ui.h"
#include "host/shared_ui_nodes.h"

namespace tl {

namespace main_form = ui::fmx::main_form;
using player_core::PlaylistPanelBounds;
using ui::fmx::Scene;

namespace {

// Default width handed to ApplyPlaylistPanelSizeRatios in both passes of layoutPlaylistPanel, next
// to the stored ratios.
constexpr float kPlaylistDefaultWidth = 255;

float Width(const PlaylistPanelBounds& r) { return r.right - r.left; }
float Height(const PlaylistPanelBounds& r) { return r.bottom - r.top; }

// A null scene is skipped, so callers can pass a scene that is not there without checking first.
void LayoutAt(Scene* scene, float width, float height) {
  if (scene != nullptr) ui::fmx::layout_scene(scene, width, height, 1);
}

// The scene's own client size is the layout area, so the main window's size has no effect on it.
void LayoutAtDesignSize(Scene* scene) {
  if (scene != nullptr) ui::fmx::layout_scene(scene, scene->client_width, scene->client_height, 1);
}

// The checks run left to right, so the root's name is read only once the scene and its root are
// known to exist. On false, out must not be used.
bool RootRect(Scene* scene, PlaylistPanelBounds* out) {
  return scene != nullptr && scene->root != nullptr && NodeRect(scene, scene->root->name.c_str(), out);
}

}  // namespace

// Keeps the size in members first, because the helpers called below read layoutWidth_ and
// layoutHeight_, not the arguments. The scale is checked but takes no part in the placement.
void SharedFmxUi::layout(float width, float height, float scale) {
  // Written as a negated "greater than" so that NaN is refused too; "<= 0" would let it through.
  // The throw comes before any member changes, so the previous size stays in force.
  if (!(width > 0) || !(height > 0) || !(scale > 0)) {
    throw std::runtime_error("SDL nie zwrócił poprawnego rozmiaru powierzchni FMX");
  }
  layoutWidth_ = width;
  layoutHeight_ = height;
  layoutMessage();
  // The main window's panels at its size; a form of its own window, and the message box, at
  // its design size.
  LayoutAt(logoScene_.get(), width, height);
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    if (row.window == PanelWindow::kMain) {
      LayoutAt(scene(row.panel), width, height);
    } else {
      LayoutAtDesignSize(scene(row.panel));
    }
  }
  // Comes after the panel loop because it measures the roots of the playlist and bottom menu
  // scenes. During a resize it is left out: the stored ratios still describe the size from before
  // the drag and would snap the panel back under the pointer.
  if (!playlistResizing_) layoutPlaylistPanel();
  relayoutPlaylistColumns();
  layoutSubtitleNotice();
  if (!statusText_.empty()) layoutStatusText();
}

// Condenses what layout() depends on into one value, which layoutIfMoved compares with the last
// one. A new input read by layout() or its helpers has to be added here as well, or a change in it
// alone will not trigger a layout.
uint64_t SharedFmxUi::layoutInputs(float width, float height, float scale) const {
  ui::fmx::Fingerprint print;
  print.add(width);
  print.add(height);
  print.add(scale);
  print.add(messageHostWindow());
  // The message box is placed by the design size of the form whose window hosts it, so the form
  // windows count as inputs too.
  for (SDL_Window* window : formWindows_) print.add(window);
  print.add(playlistResizing_);
  print.add(playlistWidthRatio_);
  print.add(playlistHeightRatio_);
  print.add(statusText_);
  // The notices are as wide as their buttons' texts (layoutSubtitleNotice).
  for (const ui::fmx::NodeHandle* button : {&passNodes_->subtitleNoticeButton.in(subtitleNoticeScene()),
                                             &passNodes_->narratorNoticeButton.in(
                                                 scene(SharedUiPanel::PanelJestLektor))}) {
    print.add(ui::fmx::node_text(*button));
  }
  // Every scene the layout lays out: the panels' and the logo's, which has no panel of its
  // own. Asked every pass: no list is built.
  const auto addScene = [&print](const Scene* scene) {
    // The pointer goes in even when it is null, so a scene that appears or goes away changes the
    // value; the revision covers changes inside a scene that stays.
    print.add(scene);
    if (scene != nullptr) print.add(scene->layout_revision);
  };
  for (const auto& [panel, scene] : panels()) addScene(scene);
  addScene(logoScene_.get());
  return print.value();
}

// Returns true when a layout was done. The new value is stored only after layout() returns, so if
// that throws, the old one stays and the next call with changed inputs tries again.
bool SharedFmxUi::layoutIfMoved(float width, float height, float scale) {
  if (laidOutInputs_ == layoutInputs(width, height, scale)) return false;
  layout(width, height, scale);
  // What this layout placed by itself (the playlist panel, the notices, the status line)
  // moved the layout revisions: taken after it, so that it counts as laid out.
  laidOutInputs_ = layoutInputs(width, height, scale);
  return true;
}

void SharedFmxUi::relayoutPlaylistColumns() {
  // Both columns have to be visible for the narrow layout; one alone leaves it off.
  const bool narrow = NodeVisible(playlistScene(), main_form::kPlaylistGlyphColumn) &&
                      NodeVisible(playlistScene(), main_form::kPlaylistCheckColumn);
  player_core::ApplyPlaylistPanelLayout(playlistScene(), 1, narrow);
}

void SharedFmxUi::layoutMessage() {
  float hostWidth = layoutWidth_;
  float hostHeight = layoutHeight_;
  SDL_Window* window = messageHostWindow();
  // Drawn in a form window, it is placed in that form's design size.
  for (const SharedUiPanelRow& row : kSharedUiPanels) {
    Scene* form = scene(row.panel);
    // If no form with its own window matches, the host size stays that of the main window set
    // above.
    if (row.window == PanelWindow::kOwn && form != nullptr && window == formWindow(row.panel)) {
      hostWidth = form->client_width;
      hostHeight = form->client_height;
    }
  }
  const Scene* box = scene(SharedUiPanel::GenericMessage);
  if (box == nullptr) return;
  const float w = box->client_width;
  const float h = box->client_height;
  // Shrinks the box to leave 16 units free on each side, scaled with it, and never enlarges it. A
  // 368 by 168 box in a 200 by 600 host gets min(1, 200/400, 600/200) = 0.5, so it is drawn 184 by
  // 84 at offset 8, 258.
  messageScale_ = std::min({1.0f, hostWidth / (w + 32), hostHeight / (h + 32)});
  messageOffsetX_ = (hostWidth - messageScale_ * w) / 2;
  messageOffsetY_ = (hostHeight - messageScale_ * h) / 2;
}

// Lowest edge the playlist panel may reach: 20 units above the bottom bar, so a bar at 500 gives
// 480. Without a measurable bar the sum is -20 and the result is 1, which keeps the limit
// positive.
float SharedFmxUi::bottomLimit() const {
  PlaylistPanelBounds bar;
  const float barTop = RootRect(bottomMenuScene(), &bar) ? bar.top : 0.0f;
  return std::max(1.0f, barTop - 20);
}

void SharedFmxUi::layoutPlaylistPanel() {
  Scene* list = playlistScene();
  PlaylistPanelBounds root, bar, node;
  if (!RootRect(list, &root) || !RootRect(bottomMenuScene(), &bar)) return;
  // The node rectangle is not used further; the call only makes sure that the list panel can be
  // measured before it is resized.
  if (!(layoutWidth_ > 0) || !(layoutHeight_ > 0) || !NodeRect(list, main_form::kListPanel, &node)) return;
  const float top = std::max(0.0f, root.top);
  const float limit = bottomLimit();
  const auto pass = [&](float right) {
    return player_core::ApplyPlaylistPanelSizeRatios({0, top, right, limit}, playlistWidthRatio_,
                                                     playlistHeightRatio_, kPlaylistDefaultWidth, layoutWidth_,
                                                     layoutHeight_, limit, 1);
  };
  // The right margin depends on the panel's width, which is known only after the ratios are
  // applied. The first pass, against the full window width, finds that width; the second places
  // the panel with the margin taken off.
  const auto first = pass(layoutWidth_);
  // With a 255 wide panel, a 1000 wide window leaves 733, cut to 51, so the right edge is at 949.
  // A 300 wide window leaves 33, so the edge is at 267 and 12 units remain on the left.
  const float margin = std::clamp(layoutWidth_ - Width(first.bounds) - 12, 12.0f, 51.0f);
  const auto second = pass(layoutWidth_ - margin);
  ui::fmx::set_node_size(list, main_form::kListPanel, Width(second.bounds), Height(second.bounds));
  ui::fmx::set_node_position(list, main_form::kListPanel, second.bounds.left, second.bounds.top);
  // Laid out here and not left to layout(), since setPlaylistPanelSizeRatios also calls this
  // method on its own.
  LayoutAt(list, layoutWidth_, layoutHeight_);
}

void SharedFmxUi::layoutSubtitleNotice() {
  if (!(layoutWidth_ > 0) || !(layoutHeight_ > 0)) return;
  struct Notice {
    Scene* scene;
    const char* panel;
    const char* button;
    float bottomGap;
  };
  // The gap runs from the window's bottom to the notice's top. In a 600 high window the tops are
  // 480 and 444; at 30 high the upper notice ends at 474, so both can show with 6 units between
  // them.
  const Notice notices[] = {{subtitleNoticeScene(), main_form::kSubtitleNotice, main_form::kBtnSubDown, 120},
                            {scene(SharedUiPanel::PanelJestLektor), main_form::kVoiceOverNotice,
                             main_form::kBtnNarratorDown, 156}};
  for (const Notice& notice : notices) {
    float textWidth = 0;
    if (!ui::fmx::get_node_natural_text_size(notice.scene, notice.button, &textWidth, nullptr)) continue;
    // The outer minimum lets the window win over the 80 unit floor. A text 150.2 wide gives 167,
    // one of 50 gives 80, and in a 60 wide window the notice is held to 44.
    const float width = std::min(std::max(std::ceil(textWidth + 16), 80.0f), std::max(layoutWidth_ - 16, 1.0f));
    ui::fmx::set_node_size(notice.scene, notice.panel, width, 30);
    ui::fmx::set_node_position(notice.scene, notice.panel, 8, std::max(layoutHeight_ - notice.bottomGap, 0.0f));
    LayoutAt(notice.scene, layoutWidth_, layoutHeight_);
  }
}

void SharedFmxUi::layoutStatusText() {
  Scene* text = osdTextScene();
  if (text == nullptr || statusText_.empty() || !(layoutWidth_ > 0)) return;
  float tw = 0, th = 0;
  // An earlier long text may have left wrapping on, and the width measured then would be that of
  // the wrapped lines. It is turned off so that the first measurement is of unwrapped text.
  ui::fmx::set_node_word_wrap(text, main_form::kOSDText, false);
  if (!ui::fmx::get_node_text_size(text, main_form::kOSDText, &tw, &th)) return;
  const float set = NodeVisible(text, main_form::kPanelOSDTextSet) ? 29.0f : 0.0f;
  ui::fmx::set_node_size(text, main_form::kPanelOSDTextSet, set, 54);
  const float room = std::max(layoutWidth_ - 16, 1.0f);
  // In a 400 wide window the room is 384. A 500 wide text with the 29 unit set panel needs 545, so
  // it is wrapped at 384 - 16 - 29 = 339, and the panel comes out exactly 384 wide.
  if (std::ceil(tw + 16 + set) > room) {
    // Wider than the window: wrapped into as many lines as it takes, never cut at the edge.
    const float textWidth = std::max(room - 16 - set, 1.0f);
    ui::fmx::set_node_word_wrap(text, main_form::kOSDText, true);
    ui::fmx::set_node_size(text, main_form::kOSDText, textWidth, std::max(th, 1.0f));
    if (!ui::fmx::get_node_text_size(text, main_form::kOSDText, &tw, &th)) return;
    tw = std::min(tw, textWidth);
  }
  // The room is applied last, so a window too narrow for the 130 unit minimum still gets a panel
  // that fits.
  const float width = std::min(std::max(std::ceil(tw + 16 + set), 130.0f), room);
  const float height = std::max(std::ceil(th + 8), 38.0f);
  ui::fmx::set_node_size(text, main_form::kOsdTextPanel, width, height);
  ui::fmx::set_node_size(text, main_form::kOSDText, std::max(tw, 1.0f), std::max(th, 1.0f));
  LayoutAt(text, layoutWidth_, layoutHeight_);
}

// Does not call the size-changed callback, which is kept for the user's own resize. If the panel
// cannot be measured yet, the ratios stay stored for the next layout().
void SharedFmxUi::setPlaylistPanelSizeRatios(float widthRatio, float heightRatio) {
  playlistWidthRatio_ = widthRatio;
  playlistHeightRatio_ = heightRatio;
  layoutPlaylistPanel();
}

void SharedFmxUi::setPlaylistPanelSizeChangedCallback(SizeChangedCallback callback) {
  playlistSizeChanged_ = std::move(callback);
}

bool SharedFmxUi::beginPlaylistPanelResize(float x, float y) {
  if (externalModal_ || formModalVisible() || !NodeVisible(playlistScene(), main_form::kListPanel)) return false;
  PlaylistPanelBounds r;
  if (!NodeRect(playlistScene(), main_form::kListPanel, &r)) return false;
  const int handle = player_core::HitTestPlaylistResizeHandle(r, x, y, 1);
  // Zero means that no handle was hit, and 2 is the corner; any other handle resizes with the
  // corner flag off.
  if (handle == 0) return false;
  playlistResizing_ = true;
  playlistResizeCorner_ = handle == 2;
  resizePressX_ = x;
  resizePressY_ = y;
  // The starting rectangle is kept so that each update works from the press point and not from the
  // previous step; rounding and limits then do not add up over the drag.
  resizeStartWidth_ = Width(r);
  resizeStartHeight_ = Height(r);
  resizeStartRight_ = r.right;
  resizeStartTop_ = r.top;
  return true;
}

void SharedFmxUi::updatePlaylistPanelResize(float x, float y) {
  if (!playlistResizing_ || !(layoutWidth_ > 0) || !(layoutHeight_ > 0)) return;
  const PlaylistPanelBounds start{resizeStartRight_ - resizeStartWidth_, resizeStartTop_, resizeStartRight_,
                                  resizeStartTop_ + resizeStartHeight_};
  const auto geometry =
      player_core::ResizePlaylistPanelBounds(start, resizePressX_, resizePressY_, x, y, layoutWidth_, layoutHeight_,
                                             bottomLimit(), 1, playlistResizeCorner_);
  Scene* list = playlistScene();
  ui::fmx::set_node_size(list, main_form::kListPanel, Width(geometry.bounds), Height(geometry.bounds));
  ui::fmx::set_node_position(list, main_form::kListPanel, geometry.bounds.left, geometry.bounds.top);
  LayoutAt(list, layoutWidth_, layoutHeight_);
  // layout() may not run between two moves, so the columns are fitted to the new width here.
  relayoutPlaylistColumns();
}

void SharedFmxUi::endPlaylistPanelResize() {
  if (!playlistResizing_) return;
  // Cleared before the measurement, so the resize ends even when the early return below is taken.
  playlistResizing_ = false;
  PlaylistPanelBounds r;
  if (!NodeRect(playlistScene(), main_form::kListPanel, &r) || !(layoutWidth_ > 0) || !(layoutHeight_ > 0)) return;
  const auto measured = player_core::MeasurePlaylistPanelRatios(r, layoutWidth_, layoutHeight_);
  const float oldWidth = std::exchange(playlistWidthRatio_, measured.width_ratio);
  const float oldHeight = std::exchange(playlistHeightRatio_, measured.height_ratio);
  // The new ratios are stored in any case; only the callback has a threshold. Going from 0.25 to
  // 0.25005 is not reported, going to 0.2502 is.
  const bool changed = std::fabs(measured.width_ratio - oldWidth) > 0.0001f ||
                       std::fabs(measured.height_ratio - oldHeight) > 0.0001f;
  if (changed && playlistSizeChanged_) playlistSizeChanged_(playlistWidthRatio_, playlistHeightRatio_);
}

// Tries the time panel first, then the text panel, and the first one that accepts the point is
// dragged. A refusal moves on to the next candidate, so a text panel at the same point can still
// be picked up.
bool SharedFmxUi::beginOsdPanelDrag(float x, float y) {
  if (externalModal_ || formModalVisible()) return false;
  struct Candidate {
    SharedUiPanel panel;
    Scene* scene;
    const char* node;
    const char* set;
    const char* color;
    const char* setup;
  };
  const Candidate candidates[] = {
      {SharedUiPanel::PanelOSDTime, osdTimeScene(), main_form::kOsdTimePanel, main_form::kPanelOSDTimeSet,
       main_form::kBtnColorTime, main_form::kBtnSetupTime},
      {SharedUiPanel::PanelOSDText, osdTextScene(), main_form::kOsdTextPanel, main_form::kPanelOSDTextSet,
       main_form::kBtnColorText, main_form::kBtnSetupText}};
  for (const Candidate& c : candidates) {
    const bool time = c.panel == SharedUiPanel::PanelOSDTime;
    if (!NodeVisible(c.scene, c.node)) continue;
    if (time && player_core::PlaylistOccludesOsdTime(playlistScene(), visible(SharedUiPanel::PanelList), x, y)) {
      continue;
    }
    PlaylistPanelBounds r;
    if (!NodeRect(c.scene, c.node, &r) || !point_inside_node(c.scene, c.node, x, y)) continue;
    // A press on the colour or setup button is left to that button, but only while the set panel
    // holding them is shown.
    if (NodeVisible(c.scene, c.set) &&
        (point_inside_node(c.scene, c.color, x, y) || point_inside_node(c.scene, c.setup, x, y))) {
      continue;
    }
    if (time && NodeVisible(c.scene, main_form::kPanelOSDTimeColor) &&
        point_inside_node(c.scene, main_form::kPanelOSDTimeColor, x, y)) {
      continue;
    }
    osdDragActive_ = true;
    osdDragPanel_ = c.panel;
    // Keeps the grabbed point under the pointer: a press at 130, 60 on a panel at 100, 50 stores
    // 30, 10, which moveOsdPanel subtracts from each new position.
    osdDragOffsetX_ = x - r.left;
    osdDragOffsetY_ = y - r.top;
    return true;
  }
  return false;
}

void SharedFmxUi::moveOsdPanel(float x, float y) {
  if (!osdDragActive_ || !(layoutWidth_ > 0) || !(layoutHeight_ > 0)) return;
  const bool time = osdDragPanel_ == SharedUiPanel::PanelOSDTime;
  Scene* target = time ? osdTimeScene() : osdTextScene();
  const char* node = time ? main_form::kOsdTimePanel : main_form::kOsdTextPanel;
  PlaylistPanelBounds r;
  if (!NodeRect(target, node, &r)) {
    // A panel that can no longer be measured ends the drag, so later moves are ignored.
    osdDragActive_ = false;
    return;
  }
  // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
  // does not allow. A 200 wide panel in an 800 wide window can go from 0 to 600; one wider than
  // the window stays at 0.
  const float left = std::clamp(x - osdDragOffsetX_, 0.0f, std::max(0.0f, layoutWidth_ - Width(r)));
  const float top = std::clamp(y - osdDragOffsetY_, 0.0f, std::max(0.0f, layoutHeight_ - Height(r)));
  ui::fmx::set_node_position(target, node, left, top);
  LayoutAt(target, layoutWidth_, layoutHeight_);
}

}  // namespace tl
