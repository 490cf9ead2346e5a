// What a form loaded at its first use needs of the settings record and of the player's state
// to show what the forms loaded at start-up show by then.
#pragma once

#include "host/shared_ui_panels.h"

namespace ui::fmx {
struct Scene;
}

namespace tl {

class LateSceneSettings {
 public:
  virtual ~LateSceneSettings() = default;
  // Writes the record's values into `scene`, a form just read that its row says `fill`s so,
  // before it is translated. Main thread.
  virtual void Apply(LateFill fill, ui::fmx::Scene& scene) const = 0;
  // Writes what the passes since the start wrote into the panel had it been loaded (the
  // voice-over tab's status, progress and account check, the volume popup's sliders), after
  // it is translated, as the passes wrote it after the start's translation. Main thread.
  virtual void ApplyLive(LateFill /*fill*/, ui::fmx::Scene& /*scene*/) const {}
};

}  // namespace tl
