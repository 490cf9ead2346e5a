// The panel fixture form (tests/core/fixtures/PlaybackPanels.fmx) loaded with the form
// runtime's fake services: every character of a text is font size / 2 pixels wide.
#pragma once

#include <string>

#include "form/layout.h"
#include "tests/form/fake_form_services.h"
#include "tests/support/temp_dir.h"

namespace test {

class PlaybackPanelsForm {
 public:
  explicit PlaybackPanelsForm(float scale = 1.0f)
      : scene_(LoadForm(services_, ReadAll(std::string(TL_SOURCE_DIR) + "/tests/core/fixtures/PlaybackPanels.fmx"),
                        "frmPanels")) {
    if (scene_) ui::fmx::layout_scene(scene_.get(), 600 * scale, 120 * scale, scale);
  }
  ui::fmx::Scene* scene() const { return scene_.get(); }

 private:
  FakeFormServices services_;
  SceneHandle scene_;
};

}  // namespace test
