// What form action routing asks of the root. Borrowed for one call; main thread only.
#pragma once

namespace player_core {

class FmxActionServices {
 public:
  virtual ~FmxActionServices() = default;

  // The volume slider must leave the volume alone: the output device controls it.
  virtual bool IsSpdifVolumeControlBlocked() const = 0;
  // The step of the skip buttons, milliseconds, positive.
  virtual int SkipStepMilliseconds() const = 0;
  // "PanelList" is shown.
  virtual bool IsListPanelVisible() const = 0;
};

}  // namespace player_core
