// The player's state written into a panel loaded at its first use, as the start and the
// passes since wrote it into the panels loaded then: the picture sliders and the subtitle
// style from the settings record, the playlist's rows and toolbar, the settings form from the
// record and, after their translation, the live values of the settings form's voice-over tab
// and of the volume popup.
#pragma once

#include <functional>
#include <utility>

#include "host/late_scene_settings.h"

namespace player_core {
struct PlayerState;
}
namespace player::platform {
class SettingsServices;
}

namespace tl {

class LateSceneRecord final : public LateSceneSettings {
 public:
  // Writes the live values into the settings form (kSettingsRecord) or the volume popup
  // (kVolumeLevels) just read.
  using LiveValues = std::function<void(LateFill fill, ui::fmx::Scene& scene)>;
  // state and services: borrowed, outlive this object.
  LateSceneRecord(const player_core::PlayerState& state, const player::platform::SettingsServices& services,
                  LiveValues liveValues = {})
      : state_(state), services_(services), liveValues_(std::move(liveValues)) {}
  void Apply(LateFill fill, ui::fmx::Scene& scene) const override;
  void ApplyLive(LateFill fill, ui::fmx::Scene& scene) const override;

 private:
  const player_core::PlayerState& state_;
  const player::platform::SettingsServices& services_;
  LiveValues liveValues_;
};

}  // namespace tl
