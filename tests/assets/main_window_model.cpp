/*
 * Keeps each panel of the main form as its own scene, found by root name, and places the panels
 * for a window size. A layout stores the size, lets the form's own rules run on every scene, then
 * overrides the playlist panel, the notices and the status line. Each override sets sizes in its
 * scene and lays that scene out again, so the children follow. The window size is zero until the
 * first layout; a status text set earlier is kept and measured again then.
 */
#include "tests/assets/main_window_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/playlist_panel_logic.h"
#include "form/layout.h"
#include "form/node_access.h"
#include "tests/assets/asset_scenes.h"

namespace test {
namespace {

// Each name is both the object loaded as a scene's root and the key it is found by, so a panel in
// kDrawOrder needs an entry here. The order matters only for loading.
constexpr std::string_view kMainRoots[] = {
    "ImageTOLLogo",      "PanelTopMenu", "PanelBottomMenu", "PanelSliderVolume", "PanelColorControl",
    "PanelSetNapisy",    "SliderPosHint", "PanelList",      "PanelJestNapi",     "PanelJestLektor",
    "PanelOSDText",      "PanelOSDTime", "PanelSpeedSize",  "PanelOSDTextColor"};

// Hidden by the form UI's constructor: (root of the scene, node).
constexpr std::pair<std::string_view, std::string_view> kHiddenAtStart[] = {
    {"PanelOSDTime", "PanelOSDTime"},         {"PanelSpeedSize", "PanelSpeedSize"},
    {"PanelOSDTextColor", "PanelOSDTextColor"}, {"PanelOSDTime", "PanelOSDTimeColor"},
    {"PanelOSDTime", "PanelOSDTimeSet"},      {"PanelColorControl", "PanelColorControl"},
    {"PanelSetNapisy", "PanelSetNapisy"},     {"SliderPosHint", "SliderPosHint"},
    {"PanelList", "PanelList"},               {"PanelJestNapi", "PanelJestNapi"},
    {"PanelJestLektor", "PanelJestLektor"},   {"PanelOSDText", "PanelOSDText"},
    {"PanelOSDText", "PanelOSDTextSet"},      {"PanelSliderVolume", "PanelSliderVolume"},
};

bool Bounds(ui::fmx::Scene* scene, const char* name, float& l, float& t, float& r, float& b) {
  return ui::fmx::get_node_bounds(scene, name, &l, &t, &r, &b);
}

}  // namespace

MainWindowModel::MainWindowModel(ui::fmx::Services& services) {
  for (const std::string_view root : kMainRoots) {
    SceneHandle scene = LoadAssetScene(services, kMainForm, root);
    // One panel that does not load ends the construction, so a finished model has a scene for
    // every root above.
    if (!scene) throw std::runtime_error("cannot load " + std::string(root));
    scenes_.emplace(std::string(root), std::move(scene));
  }
  for (const auto& [root, node] : kHiddenAtStart) {
    ui::fmx::set_node_visible(this->scene(root), std::string(node).c_str(), false);
  }
}

// The model keeps ownership of the scene; an unknown name gives null.
ui::fmx::Scene* MainWindowModel::scene(std::string_view root) const {
  const auto found = scenes_.find(root);
  return found == scenes_.end() ? nullptr : found->second.get();
}

void MainWindowModel::show(std::string_view root, bool visible) {
  ui::fmx::set_node_visible(scene(root), std::string(root).c_str(), visible);
}

bool MainWindowModel::visible(std::string_view root) const {
  bool shown = false;
  return ui::fmx::get_node_visible(scene(root), std::string(root).c_str(), &shown) && shown;
}

void MainWindowModel::layout(float width, float height) {
  width_ = width;
  height_ = height;
  // Has to come first: the playlist placement reads the bounds this pass gives the panel and the
  // bottom menu.
  for (const auto& [root, scene] : scenes_) ui::fmx::layout_scene(scene.get(), width, height, 1);
  layoutPlaylistPanel();
  bool glyphs = false;
  bool checks = false;
  ui::fmx::get_node_visible(scene("PanelList"), "PlaylistGlyphColumn", &glyphs);
  ui::fmx::get_node_visible(scene("PanelList"), "PlaylistCheckColumn", &checks);
  player_core::ApplyPlaylistPanelLayout(scene("PanelList"), 1, glyphs && checks);
  layoutNotices();
  if (!status_.empty()) layoutStatusText();
}

void MainWindowModel::setStatusText(const std::wstring& text) {
  status_ = text;
  ui::fmx::set_node_opacity(scene("PanelOSDText"), "PanelOSDText", 1);
  // The text goes in before the sizing, which measures it from the node. An empty text skips the
  // sizing and just hides the panel.
  ui::fmx::set_node_text(scene("PanelOSDText"), "OSDText", text.c_str());
  if (!text.empty()) layoutStatusText();
  show("PanelOSDText", !text.empty());
}

void MainWindowModel::layoutPlaylistPanel() {
  ui::fmx::Scene* list = scene("PanelList");
  float l, t, r, b, bl, bt, br, bb;
  if (!Bounds(list, "PanelList", l, t, r, b) ||
      !Bounds(scene("PanelBottomMenu"), "PanelBottomMenu", bl, bt, br, bb)) {
    return;
  }
  const float top = std::max(0.0f, t);
  // The list ends 20 units above the bottom menu: with the menu's top at 700 the limit is 680.
  const float limit = std::max(1.0f, bt - 20);
  const auto first = player_core::ApplyPlaylistPanelSizeRatios({0, top, width_, limit}, 0, 0, 255, width_,
                                                               height_, limit, 1);
  // The first pass only finds the width the panel wants; the second runs with this margin taken
  // off the right. In a window 1280 wide, a first width of 400 gives 868, cut to 51, while 1240
  // gives 28.
  const float margin = std::clamp(width_ - (first.bounds.right - first.bounds.left) - 12, 12.0f, 51.0f);
  const auto second = player_core::ApplyPlaylistPanelSizeRatios({0, top, width_ - margin, limit}, 0, 0, 255,
                                                                width_, height_, limit, 1);
  ui::fmx::set_node_size(list, "PanelList", second.bounds.right - second.bounds.left,
                         second.bounds.bottom - second.bounds.top);
  ui::fmx::set_node_position(list, "PanelList", second.bounds.left, second.bounds.top);
  ui::fmx::layout_scene(list, width_, height_, 1);
}

void MainWindowModel::layoutNotices() {
  const struct {
    const char* panel;
    const char* button;
    float from_bottom;
  } notices[] = {{"PanelJestNapi", "btnSubDown", 120}, {"PanelJestLektor", "btnNarratorDown", 156}};
  for (const auto& notice : notices) {
    ui::fmx::Scene* s = scene(notice.panel);
    float text_width = 0;
    if (!ui::fmx::get_node_natural_text_size(s, notice.button, &text_width, nullptr)) continue;
    // The window's limit is applied last and so beats the minimum of 80: a text 50 wide gives 80,
    // but 74 in a window 90 wide.
    const float width = std::min(std::max(std::ceil(text_width + 16), 80.0f), std::max(width_ - 16, 1.0f));
    ui::fmx::set_node_size(s, notice.panel, width, 30);
    // The distances differ by 36 and a notice is 30 high, which leaves 6 between them; in a window
    // 720 high their tops are at 600 and 564.
    ui::fmx::set_node_position(s, notice.panel, 8, std::max(height_ - notice.from_bottom, 0.0f));
    ui::fmx::layout_scene(s, width_, height_, 1);
  }
}

void MainWindowModel::layoutStatusText() {
  ui::fmx::Scene* s = scene("PanelOSDText");
  float tw = 0;
  float th = 0;
  if (!ui::fmx::get_node_text_size(s, "OSDText", &tw, &th)) return;
  bool set_visible = false;
  ui::fmx::get_node_visible(s, "PanelOSDTextSet", &set_visible);
  // A hidden PanelOSDTextSet takes no room, so the panel closes up around the text.
  const float set_width = set_visible ? 29 : 0;
  ui::fmx::set_node_size(s, "PanelOSDTextSet", set_width, 54);
  // A text 200.3 wide gives 217, or 246 with PanelOSDTextSet shown. As with the notices, a narrow
  // window overrides the minimum; the height below has no upper limit.
  const float width = std::min(std::max(std::ceil(tw + 16 + set_width), 130.0f), std::max(width_ - 16, 1.0f));
  const float height = std::max(std::ceil(th + 8), 38.0f);
  ui::fmx::set_node_size(s, "PanelOSDText", width, height);
  ui::fmx::set_node_size(s, "OSDText", std::max(tw, 1.0f), std::max(th, 1.0f));
  ui::fmx::layout_scene(s, width_, height_, 1);
}

}  // namespace test
