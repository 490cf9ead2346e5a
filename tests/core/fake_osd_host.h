// A scripted form user interface for the overlay-panel controller: an injected clock,
// panel rectangles that can be made unmeasurable, and a record of visibility calls.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/osd_host.h"

namespace test {

// Queries answer from public fields that a test sets beforehand, so the controller under test sees
// exactly the scene the test describes. The two recording vectors keep calls in the order they
// were made.
class FakeOsdHost : public player_core::OsdHost {
 public:
  using OsdPanel = player_core::OsdPanel;
  using OsdRect = player_core::OsdRect;

  uint64_t NowMs() const override { return now_ms; }
  bool HasScene(OsdPanel p) const override { return has_scene[Index(p)]; }
  bool GetLayerRect(OsdPanel p, OsdRect* out) const override { return Give(layer_rect[Index(p)], out); }
  bool GetSceneBounds(OsdPanel p, OsdRect* out) const override { return Give(scene_bounds[Index(p)], out); }
  bool GetSpeedSizeNodeBounds(OsdRect* out) const override { return Give(speed_size_node, out); }
  bool IsPlaybackPausedOrStopped() const override { return paused; }
  bool IsColorVisible() const override { return color_visible; }
  bool IsVolumeVisible() const override { return volume_visible; }
  bool IsPanelVisible(OsdPanel p) const override { return visible[Index(p)]; }
  // Recorded even when the panel already has that visibility, so redundant calls show up in a
  // test.
  void SetPanelVisible(OsdPanel p, bool v) override {
    visible[Index(p)] = v;
    visibility_calls.push_back({p, v});
  }
  // With no function set the answer is false; calling an empty std::function would throw.
  bool IsLayerInteractiveAt(player_core::OsdInteractiveLayer layer, float x, float y) const override {
    return interactive && interactive(layer, x, y);
  }
  int32_t CursorForLayer(player_core::OsdInteractiveLayer layer, float x, float y) const override {
    cursor_points.push_back({layer, x, y});
    // Gives each layer its own cursor number, e.g. 10 for layer value 0 and 12 for value 2, so the
    // result shows which layer was asked.
    return 10 + static_cast<int32_t>(layer);
  }

  // The arrays hold three entries and operator[] does not check, so panel values must stay within
  // 0..2.
  static size_t Index(OsdPanel p) { return static_cast<size_t>(p); }

  // Time stands still until a test changes this.
  uint64_t now_ms = 1000;
  std::array<bool, 3> has_scene{true, true, true};
  std::array<std::optional<OsdRect>, 3> layer_rect{};
  std::array<std::optional<OsdRect>, 3> scene_bounds{};
  std::optional<OsdRect> speed_size_node;
  bool paused = false;
  bool color_visible = false;
  bool volume_visible = false;
  std::array<bool, 3> visible{false, false, false};
  std::function<bool(player_core::OsdInteractiveLayer, float, float)> interactive;

  struct VisibilityCall {
    OsdPanel panel;
    bool visible;
  };
  std::vector<VisibilityCall> visibility_calls;
  struct CursorPoint {
    player_core::OsdInteractiveLayer layer;
    float x, y;
  };
  // Mutable because CursorForLayer is const yet records its points.
  mutable std::vector<CursorPoint> cursor_points;

 private:
  // An empty optional means unmeasurable: the answer is false and *out keeps its old contents.
  static bool Give(const std::optional<OsdRect>& rect, OsdRect* out) {
    if (!rect) return false;
    *out = *rect;
    return true;
  }
};

}  // namespace test
