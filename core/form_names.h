// The form objects and menu items the player core addresses by name, per form file and root
// object. A missing name makes the form setters do nothing, so tests/assets checks every list
// against the committed form files.
#pragma once

#include <string_view>

namespace player_core::form_names {

// fmx/UnitMain.fmx, one list per root object (the panel's scene).
inline constexpr std::string_view kTopPanel = "PanelTopMenu";
inline constexpr std::string_view kTopPanelNodes[] = {"LabelFileName", "BtMinimalize", "BtClose",
                                                      "btAlwaysOnTop", "btAlwaysOnTopFlat"};
inline constexpr std::string_view kBottomPanel = "PanelBottomMenu";
inline constexpr std::string_view kBottomPanelNodes[] = {
    "PanelBottomMenuMid", "btSetSub", "LabelTime", "btPause",  "BtPlay",   "BtBack", "BtStep",
    "btNext",             "BtFullScreen", "SliderPos", "BtRepeat", "BtVolume"};
inline constexpr std::string_view kVolumePanel = "PanelSliderVolume";
inline constexpr std::string_view kVolumePanelNodes[] = {"SliderVolume", "SliderVolumeAI"};
inline constexpr std::string_view kColorPanel = "PanelColorControl";
inline constexpr std::string_view kColorPanelNodes[] = {"SliderBright", "SliderContrast", "SliderSaturation",
                                                        "btColorControlReset"};
inline constexpr std::string_view kSubtitlePanel = "PanelSetNapisy";
inline constexpr std::string_view kSubtitlePanelNodes[] = {
    "NapisyWielkosc",        "NapisyPoziom",          "NapisyObwodka",        "ColorPanelSubtitle",
    "SubFontType1isPresset", "SubFontType2isPresset", "SubFontType3isPresset"};
inline constexpr std::string_view kOsdTimePanel = "PanelOSDTime";
inline constexpr std::string_view kOsdTimePanelNodes[] = {"OSDTime", "BtnSetupTime", "BtnColorTime",
                                                          "PanelOSDTimeColorPanel"};
inline constexpr std::string_view kOsdTextPanel = "PanelOSDText";
inline constexpr std::string_view kOsdTextPanelNodes[] = {"PanelOSDTextSet", "BtnSetupText", "BtnColorText"};
inline constexpr std::string_view kOsdTextColorPanel = "PanelOSDTextColor";
inline constexpr std::string_view kOsdTextColorPanelNodes[] = {"PanelOSDTextColorPanel"};
inline constexpr std::string_view kSpeedSizePanel = "PanelSpeedSize";
inline constexpr std::string_view kSpeedSizePanelNodes[] = {"BtSizeUp", "BtSizeDown", "btShowPlayList",
                                                            "btShowRadio", "btShowSearchMovie"};
inline constexpr std::string_view kSubtitleNotice = "PanelJestNapi";
inline constexpr std::string_view kSubtitleNoticeNodes[] = {"btnSubDown"};
inline constexpr std::string_view kVoiceOverNotice = "PanelJestLektor";
inline constexpr std::string_view kVoiceOverNoticeNodes[] = {"btnNarratorDown"};
inline constexpr std::string_view kListPanel = "PanelList";
inline constexpr std::string_view kListPanelNodes[] = {
    "PanelList",       "PlayListOSD",    "PlaylistGlyphColumn", "PlaylistCheckColumn", "PlaylistTitleColumn",
    "PlaylistToolbar", "PlaylistRemove", "PlaylistClear",       "PlaylistSave",        "PlaylistToolbarSeparator",
    "PlaylistPrev",    "PlaylistPlay",   "PlaylistNext"};

// Popup menus of the main form file named by the action routing.
inline constexpr std::string_view kMainFormMenus[] = {"OSDTimeMenu"};

// Menu items of the main form file: every fixed command identifier, and the submenus the menu
// model fills or filters.
inline constexpr std::string_view kMainFormMenuItems[] = {
    "PlaylistAddFiles", "PlaylistAddList",   "PlaylistAddFolder", "PlaylistAddFolderRecursive",
    "MColorControl",    "MSizeUp",           "MSizeDown",         "MSPDIF",
    "MSPDIF2",          "MHDMIPassthrough",  "MHDMIPassthrough2", "MHeadphone",
    "MHeadphone2",      "MBinaural",         "MBinaural2",        "MTXTOn",
    "MTXTSearch",       "MTxtNapisy24",      "MTXTOpenSubSearch", "MTxtNapi",
    "MSendNapi",        "MOpenVideo",        "MOpenAudio",        "MOpenAudioCD",
    "MOpenURL",         "MAutoResume",       "MVisualPluginOff",  "MCloseNormal",
    "MCloseForce",      "MCloseHibernate",   "MCloseSuspend",     "MCloseLogout",
    "MCloseMonitor",    "MCloseTolvane",     "MFSnapShot",        "MFFlipHorizontal",
    "MFFlipVertical",   "MFFlip90",          "MFullScreen",       "MPlayList",
    "MSetup",           "MNarrator",         "MClose",            "MAspOrg",
    "MAsp16x9",         "MAsp4x3",           "MAspManual",        "MOSDTime1",
    "MOSDTime2",        "MOSDTime3",         "MOSDTime4",         "MNapiprojekt",
    "MCloseSystem"};

// fmx/UnitPassword.fmx, root "PasswordDlg": the password dialog presenter's objects.
inline constexpr std::string_view kPasswordForm = "PasswordDlg";
inline constexpr std::string_view kPasswordFormNodes[] = {"PasswordDlg", "Password", "RetypePass", "LRetypePass",
                                                          "PassOK",      "BtOK",     "BtCancel"};

// fmx/UnitSetup.fmx, root "frmSetup": the controls the settings-form actions route.
inline constexpr std::string_view kSetupForm = "frmSetup";
inline constexpr std::string_view kSetupFormNodes[] = {"btnGoRemote", "UrlForum", "btnLicenses"};

}  // namespace player_core::form_names
