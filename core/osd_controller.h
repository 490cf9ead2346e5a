// The three sliding overlay panels (top menu, bottom playback panel, speed and size):
// when each should show, one slide step per frame pass, the draw offsets, and when the
// pointer may be hidden. Static functions over the overlay state; main thread only.
#pragma once

#include <cstdint>

#include "core/osd_host.h"
#include "core/osd_state.h"

namespace player_core {

class OsdController {
 public:
  // Each chosen panel stays awake until now + 1000 ms.
  static void WakePanels(OsdState& state, bool top, bool bottom, uint64_t now_ms);
  // All three panels.
  static void WakePanelsForTouch(OsdState& state, uint64_t now_ms);
  // y < 50 wakes the top panel, y > height - 100 the bottom one; nothing outside 0..height.
  static void WakePanelsForPointer(OsdState& state, float y, float height, uint64_t now_ms);
  // The pointer has been still over the window for more than 1000 ms while playing with
  // no panel visible.
  static bool ShouldAutoHideCursor(const OsdState& state, const OsdHost& host, bool enabled);
  // Targets of the top and bottom panels; a hidden target keeps the panel visible until
  // it has slid out.
  static void UpdateVisibility(OsdState& state, OsdHost& host);
  static void SetSpeedSizePanelTargetVisible(OsdState& state, OsdHost& host, bool requested);
  // One slide step each (80, 110 and 90 ms for a full slide; at most 50 ms per step).
  static void AdvanceTopPanelAnimation(OsdState& state, OsdHost& host);
  static void AdvanceBottomPanelAnimation(OsdState& state, OsdHost& host);
  static void AdvanceSpeedSizePanelAnimation(OsdState& state, OsdHost& host);
  // At most 0.
  static float GetTopPanelDrawOffsetY(const OsdState& state);
  // At least 0.
  static float GetBottomPanelDrawOffsetY(const OsdState& state);
  // At least 0.
  static float GetSpeedSizePanelDrawOffsetX(const OsdState& state);
  // The cursor of the first interactive layer under the point, 0 when none.
  static int32_t CursorForLayers(const OsdState& state, const OsdHost& host, float x, float y);
  static void SetTextExpiration(OsdState& state, uint32_t duration_ms, uint64_t now_ms);
};

// Delays the buffering notice: shown only after 650 ms of buffering.
class BufferingNotice {
 public:
  enum State : int32_t { Idle = 0, Waiting = 1, Shown = 2, Superseded = 3 };
  enum Result : int32_t { Nothing = 0, Show = 1, Hide = 2 };

  Result Update(uint64_t now_ms, bool buffering, bool allowed);
  // The notice is not shown again until buffering ends.
  void Supersede();

  int32_t state() const { return state_; }
  uint64_t since_ms() const { return since_ms_; }

 private:
  int32_t state_ = Idle;
  uint64_t since_ms_ = 0;  // when the waiting began
};

}  // namespace player_core
