/*
 * Decides when the sliding panels show and moves them over time, keeping everything in the
 * caller's OsdState. Input events set wake deadlines; UpdateVisibility and
 * SetSpeedSizePanelTargetVisible turn those, the pointer and the playback state into a target per
 * panel; the Advance functions then move each offset towards its target. Setting targets can only
 * switch a panel on, while the Advance functions also switch it off once it is out of view, so
 * both must keep running. BufferingNotice is a separate small state machine.
 */
#include "core/osd_controller.h"

#include <algorithm>
#include <cmath>

namespace player_core {
namespace {

constexpr uint64_t kWakeMs = 1000;
// A late frame counts as at most this much time, so a stall cannot make a panel jump: the bottom
// panel covers at most 50/110 of its travel by elapsed time.
constexpr uint64_t kMaxStepMs = 50;

// The distance the panel travels when it slides in or out.
float Extent(const OsdHost& host, OsdPanel panel) {
  if (!host.HasScene(panel)) return 0.0f;
  OsdRect rect;
  if (host.GetLayerRect(panel, &rect)) {
    const float size = panel == OsdPanel::SpeedSize ? rect.right - rect.left : rect.bottom - rect.top;
    // The extra 2 units carry the panel just past its own size. A layer without a positive size
    // falls through to the content bounds, then to a fixed guess.
    if (size > 0.0f) return size + 2.0f;
  }
  if (panel == OsdPanel::SpeedSize) {
    return host.GetSpeedSizeNodeBounds(&rect) ? std::max(rect.right - rect.left, 0.0f) + 2.0f : 50.0f;
  }
  if (host.GetSceneBounds(panel, &rect)) return std::max(rect.bottom - rect.top, 0.0f) + 2.0f;
  return panel == OsdPanel::Top ? 80.0f : 100.0f;
}

// Time for the full travel whatever its length, so a larger panel moves faster.
float SlideDurationMs(OsdPanel panel) {
  switch (panel) {
    case OsdPanel::Top: return 80.0f;
    case OsdPanel::Bottom: return 110.0f;
    case OsdPanel::SpeedSize: return 90.0f;
  }
  return 80.0f;
}

// The top panel slides up out of view (negative offsets), the others down or sideways.
bool HidesToNegative(OsdPanel panel) { return panel == OsdPanel::Top; }

// Still on screen while a hidden target has not yet slid out completely.
bool NotYetSlidOut(OsdPanel panel, float offset, float extent) {
  return HidesToNegative(panel) ? offset > -extent : extent > offset;
}

void StoreTarget(OsdPanelMotion& motion, bool target, uint64_t now_ms) {
  // An unchanged target must not restart the clock: targets are stored again and again, and
  // resetting last_step_ms each time would leave the next step almost no elapsed time.
  if (motion.target_visible == target) return;
  motion.target_visible = target;
  motion.last_step_ms = now_ms;
}

bool PointerOver(const OsdState& state, const OsdHost& host, OsdPanel panel) {
  if (!state.pointer_inside) return false;
  OsdRect bounds;
  // The bounds are used without the slide offset, and their edges count as inside.
  if (!host.GetSceneBounds(panel, &bounds)) return false;
  const auto x = static_cast<float>(state.pointer_x);
  const auto y = static_cast<float>(state.pointer_y);
  return x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom;
}

// Moves the offset linearly towards 0 or the hidden place, then tells the host whether the panel
// is still to be seen. Without a scene the state is left alone.
void AdvancePanel(OsdState& state, OsdHost& host, OsdPanel panel) {
  if (!host.HasScene(panel)) return;
  const uint64_t now = host.NowMs();
  const float extent = Extent(host, panel);
  OsdPanelMotion& motion = state.panel(panel);
  const float destination = motion.target_visible ? 0.0f : (HidesToNegative(panel) ? -extent : extent);
  uint64_t dt = 0;
  // The first step, or a clock that has not advanced, gives 0 and avoids an unsigned wrap.
  if (motion.last_step_ms != 0 && now > motion.last_step_ms) dt = std::min(now - motion.last_step_ms, kMaxStepMs);
  motion.last_step_ms = now;

  bool visible = motion.target_visible;
  if (extent <= 0.0f) {
    motion.offset = 0.0f;
  } else {
    const float distance = destination - motion.offset;
    if (std::fabs(distance) <= 0.5f) {
      motion.offset = destination;
    } else {
      // At least 1 unit, so the slide goes on even when dt is 0. With an extent of 220 on the
      // bottom panel, 16 ms give 16 * 220 / 110 = 32 units; the last step is cut to the remaining
      // distance, so it cannot overshoot.
      const float step = std::max(static_cast<float>(dt) * extent / SlideDurationMs(panel), 1.0f);
      motion.offset += distance > 0.0f ? std::min(step, distance) : std::max(-step, distance);
    }
    if (!motion.target_visible) {
      // Within half a unit of the hidden place counts as gone: with an extent of 102 the bottom
      // panel goes off at an offset of 101.5.
      visible = HidesToNegative(panel) ? motion.offset > -(extent - 0.5f) : motion.offset < extent - 0.5f;
    }
  }
  host.SetPanelVisible(panel, visible);
}

}  // namespace

void OsdController::WakePanels(OsdState& state, bool top, bool bottom, uint64_t now_ms) {
  if (top) state.top_wake_until_ms = now_ms + kWakeMs;
  if (bottom) state.bottom_wake_until_ms = now_ms + kWakeMs;
}

void OsdController::WakePanelsForTouch(OsdState& state, uint64_t now_ms) {
  state.top_wake_until_ms = now_ms + kWakeMs;
  state.bottom_wake_until_ms = now_ms + kWakeMs;
  state.speed_size_wake_until_ms = now_ms + kWakeMs;
}

void OsdController::WakePanelsForPointer(OsdState& state, float y, float height, uint64_t now_ms) {
  // Written as a negation so that a NaN y is refused too. In a window less than 150 high the two
  // zones overlap and one move can wake both panels.
  if (!(y >= 0.0f) || y > height || height <= 0.0f) return;
  if (y < 50.0f) state.top_wake_until_ms = now_ms + kWakeMs;
  if (y > height - 100.0f) state.bottom_wake_until_ms = now_ms + kWakeMs;
}

bool OsdController::ShouldAutoHideCursor(const OsdState& state, const OsdHost& host, bool enabled) {
  if (!enabled || !state.pointer_inside) return false;
  const uint64_t now = host.NowMs();
  // The first test guards the unsigned subtraction against a move stamped later than `now`.
  if (now < state.pointer_moved_ms || now - state.pointer_moved_ms <= kWakeMs) return false;
  for (OsdPanel panel : {OsdPanel::Top, OsdPanel::Bottom, OsdPanel::SpeedSize}) {
    if (host.IsPanelVisible(panel)) return false;
  }
  return !host.IsPlaybackPausedOrStopped();
}

void OsdController::UpdateVisibility(OsdState& state, OsdHost& host) {
  const uint64_t now = host.NowMs();
  const bool forced = host.IsPlaybackPausedOrStopped() || host.IsColorVisible() || host.IsVolumeVisible();
  const bool top = forced || PointerOver(state, host, OsdPanel::Top) || now <= state.top_wake_until_ms;
  const bool bottom = forced || PointerOver(state, host, OsdPanel::Bottom) || now <= state.bottom_wake_until_ms;
  for (const auto& [panel, target] : {std::pair{OsdPanel::Top, top}, std::pair{OsdPanel::Bottom, bottom}}) {
    OsdPanelMotion& motion = state.panel(panel);
    StoreTarget(motion, target, now);
    if (target || NotYetSlidOut(panel, motion.offset, Extent(host, panel))) host.SetPanelVisible(panel, true);
  }
}

// Also called on every speed and size animation step with the remembered request, so an expired
// touch wake turns the target off without a new event.
void OsdController::SetSpeedSizePanelTargetVisible(OsdState& state, OsdHost& host, bool requested) {
  const uint64_t now = host.NowMs();
  state.speed_size_requested = requested;
  const bool shown = requested || (state.speed_size_wake_until_ms != 0 && now <= state.speed_size_wake_until_ms);
  OsdPanelMotion& motion = state.panel(OsdPanel::SpeedSize);
  float extent = Extent(host, OsdPanel::SpeedSize);
  // Without a scene the extent is 0; 50 still gives the panel a place to slide in from.
  if (extent <= 0.0f) extent = 50.0f;
  // A panel that sits in its shown place but is not on screen first moves out of view,
  // so that it slides in.
  if (shown && !host.IsPanelVisible(OsdPanel::SpeedSize) && motion.offset <= 0.5f) motion.offset = extent;
  StoreTarget(motion, shown, now);
  if (shown || extent > motion.offset) host.SetPanelVisible(OsdPanel::SpeedSize, true);
}

void OsdController::AdvanceTopPanelAnimation(OsdState& state, OsdHost& host) {
  AdvancePanel(state, host, OsdPanel::Top);
}

void OsdController::AdvanceBottomPanelAnimation(OsdState& state, OsdHost& host) {
  AdvancePanel(state, host, OsdPanel::Bottom);
}

void OsdController::AdvanceSpeedSizePanelAnimation(OsdState& state, OsdHost& host) {
  // The target is refreshed before the step, so this step already moves in the right direction.
  SetSpeedSizePanelTargetVisible(state, host, state.speed_size_requested);
  AdvancePanel(state, host, OsdPanel::SpeedSize);
}

float OsdController::GetTopPanelDrawOffsetY(const OsdState& state) {
  return std::min(state.panel(OsdPanel::Top).offset, 0.0f);
}

float OsdController::GetBottomPanelDrawOffsetY(const OsdState& state) {
  return std::max(state.panel(OsdPanel::Bottom).offset, 0.0f);
}

float OsdController::GetSpeedSizePanelDrawOffsetX(const OsdState& state) {
  return std::max(state.panel(OsdPanel::SpeedSize).offset, 0.0f);
}

int32_t OsdController::CursorForLayers(const OsdState& state, const OsdHost& host, float x, float y) {
  for (int32_t i = 0; i <= 9; ++i) {
    const auto layer = static_cast<OsdInteractiveLayer>(i);
    float lx = x;
    float ly = y;
    // Sliding panels are drawn shifted, so the shift is taken off the point: with an offset of 30,
    // x = 500 is tested as 470.
    if (layer == OsdInteractiveLayer::SpeedSize) lx -= GetSpeedSizePanelDrawOffsetX(state);
    if (layer == OsdInteractiveLayer::TopMenu) ly -= GetTopPanelDrawOffsetY(state);
    if (layer == OsdInteractiveLayer::BottomMenu) ly -= GetBottomPanelDrawOffsetY(state);
    if (host.IsLayerInteractiveAt(layer, lx, ly)) return host.CursorForLayer(layer, lx, ly);
  }
  return 0;
}

void OsdController::SetTextExpiration(OsdState& state, uint32_t duration_ms, uint64_t now_ms) {
  state.text_expiry_ms = now_ms + duration_ms;
}

// Show and Hide are each returned once, on the change. While not allowed the notice keeps waiting
// with its clock running, so it may appear as soon as it is allowed: buffering from 1000 shows at
// 1650 at the earliest.
BufferingNotice::Result BufferingNotice::Update(uint64_t now_ms, bool buffering, bool allowed) {
  if (!buffering) {
    const bool was_shown = state_ == Shown;
    state_ = Idle;
    return was_shown ? Hide : Nothing;
  }
  if (state_ == Idle) {
    since_ms_ = now_ms;
    state_ = Waiting;
  }
  if (state_ == Waiting && allowed && now_ms >= since_ms_ && now_ms - since_ms_ >= 650) {
    state_ = Shown;
    return Show;
  }
  return Nothing;
}

void BufferingNotice::Supersede() {
  // Nothing to supersede when idle, so the next buffering still gets its notice. A superseded
  // notice ends without a Hide.
  if (state_ != Idle) state_ = Superseded;
}

}  // namespace player_core
