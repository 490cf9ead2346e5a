// The scenes the form user interface loads from the committed assets folder: every root object
// with its form file and default design size, as the shared form UI loads them, and the
// services that read the files from the source tree.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "form/scene.h"
#include "tests/form/fake_form_services.h"

namespace test {

struct FormScene {
  std::string_view file;  // relative to the assets folder
  std::string_view root;
  float design_width;
  float design_height;
};

// The logo and the seventeen panels, in the panel order of the form UI (logo first).
inline constexpr std::string_view kMainForm = "fmx/UnitMain.fmx";
inline constexpr std::string_view kUrlForm = "fmx/UnitOpenURL.fmx";
inline constexpr std::string_view kMessageForm = "forms/GenericMessage.fmx";
inline constexpr std::string_view kSetupForm = "fmx/UnitSetup.fmx";
inline constexpr std::string_view kPasswordForm = "fmx/UnitPassword.fmx";
inline constexpr FormScene kFormScenes[] = {
    {kMainForm, "ImageTOLLogo", 1280, 720},      {kPasswordForm, "PasswordDlg", 309, 130},
    {kMainForm, "PanelOSDTime", 1280, 720},      {kMainForm, "PanelSpeedSize", 1280, 720},
    {kMainForm, "PanelOSDTextColor", 1280, 720}, {kMessageForm, "GenericMessage", 560, 260},
    {kSetupForm, "frmSetup", 640, 480},          {kUrlForm, "OpenUrlDialog", 600, 268},
    {kMainForm, "PanelSetNapisy", 1280, 720},    {kMainForm, "PanelColorControl", 1280, 720},
    {kMainForm, "PanelSliderVolume", 1280, 720}, {kMainForm, "PanelTopMenu", 1280, 720},
    {kMainForm, "PanelBottomMenu", 1280, 720},   {kMainForm, "SliderPosHint", 1280, 720},
    {kMainForm, "PanelList", 1280, 720},         {kMainForm, "PanelJestNapi", 1280, 720},
    {kMainForm, "PanelJestLektor", 1280, 720},   {kMainForm, "PanelOSDText", 1280, 720},
};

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
