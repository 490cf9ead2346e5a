// HostActionServices: what the core's form-action routing asks of the root: the volume is
// never blocked here, the skip buttons' step from the settings, whether the list panel shows.
// Main thread.
#pragma once

#include "core/fmx_action_services.h"

namespace player_core {
struct PlayerState;
}

namespace tl {
class SharedFmxUi;
}

namespace tl::app {

class HostActionServices final : public player_core::FmxActionServices {
 public:
  // Both borrowed; they outlive this object.
  HostActionServices(tl::SharedFmxUi& ui, player_core::PlayerState& state) : ui_(ui), state_(state) {}

  bool IsSpdifVolumeControlBlocked() const override { return false; }
  // "SkipBackTime" seconds × 1000, a step below 2 counting as 1.
  int SkipStepMilliseconds() const override;
  bool IsListPanelVisible() const override;

 private:
  tl::SharedFmxUi& ui_;
  player_core::PlayerState& state_;
};

}  // namespace tl::app
