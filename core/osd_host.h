// What the on-screen panel controller needs of the form user interface (implemented by
// tl::SharedFmxUi). Borrowed for one call; main thread only.
#pragma once

#include <cstdint>

#include "core/osd_state.h"

namespace player_core {

// The layers under the pointer, in the order the cursor search tries them.
enum class OsdInteractiveLayer : int32_t {
  SubtitleNotice = 0,   // "PanelJestNapi"
  VoiceOverNotice = 1,  // "PanelJestLektor"
  ColorControl = 2,     // "PanelColorControl"
  VolumeSlider = 3,     // "PanelSliderVolume"
  OsdText = 4,          // "PanelOSDText"
  OsdTextColor = 5,     // "PanelOSDTextColor"
  OsdTime = 6,          // "PanelOSDTime"
  SpeedSize = 7,        // "PanelSpeedSize"
  TopMenu = 8,          // "PanelTopMenu"
  BottomMenu = 9,       // "PanelBottomMenu"
};

struct OsdRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
};

class OsdHost {
 public:
  virtual ~OsdHost() = default;

  // The millisecond tick counter.
  virtual uint64_t NowMs() const = 0;
  virtual bool HasScene(OsdPanel panel) const = 0;
  // The panel's laid-out rectangle in the window.
  virtual bool GetLayerRect(OsdPanel panel, OsdRect* out) const = 0;
  // The bounds of the panel's scene content.
  virtual bool GetSceneBounds(OsdPanel panel, OsdRect* out) const = 0;
  virtual bool GetSpeedSizeNodeBounds(OsdRect* out) const = 0;
  virtual bool IsPlaybackPausedOrStopped() const = 0;
  // The colour panel is open.
  virtual bool IsColorVisible() const = 0;
  // The volume slider is open.
  virtual bool IsVolumeVisible() const = 0;
  virtual bool IsPanelVisible(OsdPanel panel) const = 0;
  virtual void SetPanelVisible(OsdPanel panel, bool visible) = 0;
  virtual bool IsLayerInteractiveAt(OsdInteractiveLayer layer, float x, float y) const = 0;
  // The form runtime's cursor kind at the point: 0 default, 1 text, 2 "crSizeWE",
  // 3 "crSizeAll", 4 "crHandPoint".
  virtual int32_t CursorForLayer(OsdInteractiveLayer layer, float x, float y) const = 0;
};

}  // namespace player_core
