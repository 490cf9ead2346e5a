// The fixture forms of the settings tests, loaded through the form runtime's test
// services: "frmSetup" (tests/settings/fixtures/Setup.fmx) with every control the
// settings store addresses, and the three main-window panels of Screen.fmx.
#pragma once

#include <string>

#include "form/fmx_loader.h"
#include "tests/form/fake_form_services.h"
#include "tests/support/temp_dir.h"

namespace test {

inline std::string SettingsFixture(const std::string& name) {
  return ReadAll(std::string(TL_SOURCE_DIR) + "/tests/settings/fixtures/" + name);
}

struct SettingsForms {
  SettingsForms() {
    services.files[L"/forms/Setup.fmx"] = SettingsFixture("Setup.fmx");
    services.files[L"/forms/Screen.fmx"] = SettingsFixture("Screen.fmx");
    setup.reset(ui::fmx::load_scene_from_fmx(services, L"/forms/Setup.fmx", "frmSetup", 500, 700));
    top.reset(ui::fmx::load_scene_from_fmx(services, L"/forms/Screen.fmx", "PanelTopMenu", 640, 40));
    bottom.reset(ui::fmx::load_scene_from_fmx(services, L"/forms/Screen.fmx", "PanelBottomMenu", 640, 40));
    color.reset(ui::fmx::load_scene_from_fmx(services, L"/forms/Screen.fmx", "PanelColorControl", 640, 200));
  }

  FakeFormServices services;
  SceneHandle setup{nullptr, &ui::fmx::destroy_scene};
  SceneHandle top{nullptr, &ui::fmx::destroy_scene};
  SceneHandle bottom{nullptr, &ui::fmx::destroy_scene};
  SceneHandle color{nullptr, &ui::fmx::destroy_scene};
};

}  // namespace test
