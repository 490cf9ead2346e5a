// The overlay-panel state: the first member of the player state, so both have one
// address. Written and read by the on-screen panel controller, the form user interface
// and the root. Clock values are the millisecond tick counter. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace player_core {

enum class OsdPanel : int32_t {
  Top = 0,        // "PanelTopMenu"
  Bottom = 1,     // "PanelBottomMenu"
  SpeedSize = 2,  // "PanelSpeedSize"
};

// Slide state of one panel.
struct OsdPanelMotion {
  uint64_t last_step_ms = 0;  // previous animation step or target change; 0 before the first
  // How far the panel is pushed out of view: the top panel moves to negative offsets, the
  // others to positive ones; 0 is fully shown.
  float offset = 0.0f;
  bool target_visible = false;
};

struct OsdState {
  uint64_t pointer_moved_ms = 0;
  int32_t pointer_x = 0;  // in the units of the panel rectangles
  int32_t pointer_y = 0;
  bool pointer_inside = false;
  uint64_t top_wake_until_ms = 0;
  uint64_t bottom_wake_until_ms = 0;
  uint64_t speed_size_wake_until_ms = 0;
  bool speed_size_requested = false;
  std::array<OsdPanelMotion, 3> panels{};  // indexed by OsdPanel
  uint64_t text_expiry_ms = 0;             // nothing reads it
  bool osd_text_settings_open = false;     // "PanelOSDTextSet" is open
  bool osd_text_hover = false;             // the OSD text panel shows faint, as a hover
  bool osd_time_hover = false;
  int32_t label_time_mode = 0;  // 0 time/length, 1 time/remaining, 2 clock
  int32_t osd_time_mode = 0;    // 0 off, 1 clock, 2 playback time, 3 remaining time

  OsdPanelMotion& panel(OsdPanel p) { return panels[static_cast<std::size_t>(p)]; }
  const OsdPanelMotion& panel(OsdPanel p) const { return panels[static_cast<std::size_t>(p)]; }
};

}  // namespace player_core
