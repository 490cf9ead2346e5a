// The player's state written into a panel loaded at its first use, as the start and the
// passes since wrote it into the panels loaded then: the picture sliders and the subtitle
// style from the settings record, the playlist's rows and toolbar.
#pragma once

#include "host/late_scene_settings.h"

namespace player_core {
struct PlayerState;
}

namespace tl {

class LateSceneRecord final : public LateSceneSettings {
 public:
  // state: borrowed, outlives this object.
  explicit LateSceneRecord(const player_core::PlayerState& state) : state_(state) {}
  void Apply(SharedUiPanel panel, ui::fmx::Scene& scene) const override;

 private:
  const player_core::PlayerState& state_;
};

}  // namespace tl
