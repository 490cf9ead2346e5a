// The form objects, popup menus and menu items the application root addresses by name, per
// form file and root object. The root is not written yet; it looks these names up, and
// tests/assets checks every list against the committed form files.
#pragma once

#include <string_view>

namespace tl::app::form_names {

// fmx/UnitMain.fmx, root "PanelTopMenu": the drawn window buttons the root hides in favour of
// the native ones, the flat always-on-top button it moves to the right and the space it keeps
// free for the native buttons.
inline constexpr std::string_view kTopPanel = "PanelTopMenu";
inline constexpr std::string_view kTopPanelNodes[] = {"BtClose", "BtMinimalize", "btAlwaysOnTop",
                                                      "btAlwaysOnTopFlat", "MacWindowControlsSpace"};
// Root "PanelBottomMenu": the slider the seek hint follows, the repeat button it saves.
inline constexpr std::string_view kBottomPanel = "PanelBottomMenu";
inline constexpr std::string_view kBottomPanelNodes[] = {"SliderPos", "BtRepeat"};

// The popup menus the native menu bar mirrors, and the items it takes from them.
inline constexpr std::string_view kMainFormMenus[] = {"MenuOpen", "MenuTXT", "PopupMenu", "PopupMenuAudioTrack"};
inline constexpr std::string_view kMainFormMenuItems[] = {
    "MScreenMode",  "MSoundMode",    "MAutoResume",     "MPlayList",     "MFullScreen",   "MNarrator",
    "MColorControl", "MSizeUp",      "MSizeDown",       "MHeadphone",    "MHeadphone2",   "MCloseNormal",
    "MCloseForce",  "MCloseHibernate", "MCloseSuspend", "MCloseLogout",  "MCloseMonitor", "MCloseTolvane",
    "MFSnapShot",   "MFFlipHorizontal", "MFFlipVertical", "MFFlip90",     "MAspOrg",       "MAsp16x9",
    "MAsp4x3",      "MAspManual",    "MOSDTime1",       "MOSDTime2",     "MOSDTime3",     "MOSDTime4"};

// fmx/UnitSetup.fmx, root "frmSetup": the voice-over tab the root opens from the notice.
inline constexpr std::string_view kSetupForm = "frmSetup";
inline constexpr std::string_view kSetupFormNodes[] = {"TabRozoziZI"};

}  // namespace tl::app::form_names
