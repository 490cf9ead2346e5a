// The scenes the form user interface loads from the committed assets folder: every root object
// with its form file and default design size, as the shared form UI loads them, and the
// services that read the files from the source tree.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "form/scene.h"
#include "host/shared_ui_panels.h"
#include "tests/form/fake_form_services.h"

namespace test {

struct FormScene {
  std::string_view file;  // relative to the assets folder
  std::string_view root;
  float design_width = 0;
  float design_height = 0;
};

inline constexpr std::string_view kMainForm = tl::form_names::kMainFormFile;
inline constexpr std::string_view kUrlForm = tl::form_names::kUrlFormFile;
inline constexpr std::string_view kMessageForm = tl::form_names::kMessageFormFile;
inline constexpr std::string_view kSetupForm = tl::form_names::kSetupFormFile;
inline constexpr std::string_view kPasswordForm = tl::form_names::kPasswordFormFile;
// The logo and the seventeen panels, in the panel order of the form UI (logo first), as the
// form UI's panel table has them.
inline constexpr auto kFormScenes = [] {
  const auto scene = [](const tl::PanelForm& form) {
    return FormScene{form.file, form.root, form.designWidth, form.designHeight};
  };
  std::array<FormScene, 1 + tl::kSharedUiPanelCount> rows{};
  rows[0] = scene(tl::kLogoForm);
  for (size_t i = 0; i < tl::kSharedUiPanelOrder.size(); ++i) {
    rows[i + 1] = scene(tl::PanelRow(tl::kSharedUiPanelOrder[i]).form);
  }
  return rows;
}();

// The committed assets folder.
std::filesystem::path AssetsFolder();
// Every ".fmx" file below the assets folder, relative to it, sorted.
std::vector<std::string> AssetFormFiles();
// The bytes of a file below the assets folder; empty when missing.
std::string AssetBytes(std::string_view relative);

// Fake text services (fixed-width text) over the committed assets folder: paths given to
// read_file are read from the disk and PNG pictures are decoded for real.
class AssetFormServices : public FakeFormServices {
 public:
  bool read_file(const std::wstring& path, std::string& out) override;
  bool decode_image(const uint8_t* bytes, size_t size, ui::fmx::detail::Bitmap& out) override;
};

// The wide path the form UI would hand to the loader for a file of the assets folder.
std::wstring AssetPath(std::string_view relative);

// Loads a scene as the form UI does; null when the file or the root is missing.
SceneHandle LoadAssetScene(ui::fmx::Services& services, const FormScene& scene);
SceneHandle LoadAssetScene(ui::fmx::Services& services, std::string_view file, std::string_view root);

// The row of kFormScenes for a root object name; null for an unknown one.
const FormScene* FindFormScene(std::string_view root);

}  // namespace test
