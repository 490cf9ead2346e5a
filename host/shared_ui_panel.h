// tl::SharedUiPanel: the names of the form user interface's scenes and the order they are
// hit-tested in, apart from the interface that owns them so that small helpers can name a
// panel without it.
#pragma once

#include <array>
#include <cstdint>

namespace tl {

// One scene of the form user interface, named after the root object of its form file.
enum class SharedUiPanel : int32_t {
  OpenUrlDialog = 0,      // "OpenUrlDialog", URL window
  GenericMessage = 1,     // "GenericMessage", the window it was opened in
  PanelTopMenu = 2,       // main window from here on, unless said
  PanelBottomMenu = 3,
  PanelSliderVolume = 4,
  SettingsForm = 5,  // "frmSetup", settings window
  PanelColorControl = 6,
  PanelSetNapisy = 7,
  SliderPosHint = 8,
  PanelList = 9,
  PanelJestNapi = 10,
  PanelJestLektor = 11,
  PanelOSDText = 12,  // also the status line
  PanelOSDTime = 13,
  PanelSpeedSize = 14,
  PanelOSDTextColor = 15,
  PasswordDlg = 16,  // password window
};

inline constexpr int32_t kSharedUiPanelCount = 17;

// Front to back: decides which scene wins a hit test, whose capture or focused edit counts
// first, and the order pointer states are reset in.
inline constexpr std::array<SharedUiPanel, kSharedUiPanelCount> kSharedUiPanelOrder = {
    SharedUiPanel::PasswordDlg,       SharedUiPanel::PanelOSDTime,    SharedUiPanel::PanelSpeedSize,
    SharedUiPanel::PanelOSDTextColor, SharedUiPanel::GenericMessage,  SharedUiPanel::SettingsForm,
    SharedUiPanel::OpenUrlDialog,     SharedUiPanel::PanelSetNapisy,  SharedUiPanel::PanelColorControl,
    SharedUiPanel::PanelSliderVolume, SharedUiPanel::PanelTopMenu,    SharedUiPanel::PanelBottomMenu,
    SharedUiPanel::SliderPosHint,     SharedUiPanel::PanelList,       SharedUiPanel::PanelJestNapi,
    SharedUiPanel::PanelJestLektor,   SharedUiPanel::PanelOSDText};

}  // namespace tl
