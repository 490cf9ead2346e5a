// What a form loaded at its first use needs to come in the language of the moment, as the
// forms loaded at start-up are.
#pragma once

#include "host/shared_ui_panels.h"

namespace ui::fmx {
struct Scene;
}

namespace tl {

class LateSceneLanguage {
 public:
  virtual ~LateSceneLanguage() = default;
  // Translates `scene`, the form of `row` just read. Main thread.
  virtual void Apply(const SharedUiPanelRow& row, ui::fmx::Scene& scene) const = 0;
};

}  // namespace tl
